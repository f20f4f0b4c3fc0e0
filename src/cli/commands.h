#pragma once
// The sub-commands of tarvik-ds. Each takes its own arguments (after the command name),
// prints to out and err, and returns the process exit code.

#include <iosfwd>
#include <string>
#include <vector>

namespace tarvik::cli {

using Args = std::vector<std::string>;

int RunDump(const Args& args, std::ostream& out, std::ostream& err);     // dump.cpp
int RunRewrite(const Args& args, std::ostream& out, std::ostream& err);  // dump.cpp
int RunDemo(const Args& args, std::ostream& out, std::ostream& err);     // demo.cpp
int RunApply(const Args& args, std::ostream& out, std::ostream& err);    // apply.cpp
int RunDumpCar(const std::string& file, std::ostream& out, std::ostream& err);  // dump_car.cpp

}  // namespace tarvik::cli
