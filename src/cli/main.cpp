// tarvik-ds: the data-set tool for modders and scripts.

#include <iostream>

#include "cli/commands.h"
#include "platform/command_line.h"
#include "startup/model_blocks.h"

int main(int argc, char** argv) {
  tarvik::UseLargeBlocksForModels();
  return tarvik::cli::RunTarvikDs(tarvik::ProgramArguments(argc, argv), std::cout, std::cerr);
}
