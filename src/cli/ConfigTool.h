#pragma once
// stelvor-config: checks, explains and makes configuration files from the
// command line, with the same reading and composing as the wizard.

#include <ostream>

// Runs the program as its command line says; the result is its exit code:
// 0 all is well, 1 a file has errors, 2 the command line is wrong.
int RunConfigTool(int argc, const char* const* argv, std::ostream& out, std::ostream& err);
