#include <ostream>

#include "cli/commands.h"

namespace tarvik::cli {

int RunDump(const Args&, std::ostream&, std::ostream& err) {
  err << "tarvik-ds: dump is not built yet\n";
  return 1;
}

int RunRewrite(const Args&, std::ostream&, std::ostream& err) {
  err << "tarvik-ds: rewrite is not built yet\n";
  return 1;
}

}  // namespace tarvik::cli
