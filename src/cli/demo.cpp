#include <ostream>

#include "cli/commands.h"

namespace tarvik::cli {

int RunDemo(const Args&, std::ostream&, std::ostream& err) {
  err << "tarvik-ds: demo is not built yet\n";
  return 1;
}

}  // namespace tarvik::cli
