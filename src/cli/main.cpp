// tarvik-ds: the data-set tool for modders and scripts.

#include <iostream>

#include "cli/commands.h"

int main(int argc, char** argv) {
  return tarvik::cli::RunTarvikDs(tarvik::cli::Args(argv + 1, argv + argc), std::cout, std::cerr);
}
