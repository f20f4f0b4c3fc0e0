#include <ostream>

#include "cli/commands.h"

namespace tarvik::cli {

int RunApply(const Args&, std::ostream&, std::ostream& err) {
  err << "tarvik-ds: apply is not built yet\n";
  return 1;
}

}  // namespace tarvik::cli
