#pragma once
// stelvor-config: checks, explains and makes configuration files from the
// command line, with the same reading and composing as the wizard.

#include <functional>
#include <ostream>

// Runs the program as its command line says; the result is its exit code:
// 0 all is well, 1 a file has errors, 2 the command line is wrong.
int RunConfigTool(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

// The program with the commands `addCommands` adds: its name, help, version
// and exit codes. The helper behind "record" runs with that one command.
struct TToolContext;
namespace CLI {
class App;
}
int RunToolWith(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
                const std::function<void(CLI::App&, TToolContext&)>& addCommands);
