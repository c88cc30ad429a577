#pragma once
// The wizard program's start: its command line, the window, and the file the
// command line names, opened once the window is shown.

#include <functional>

// Runs the wizard program; the result is its exit code (0, or 2 for a wrong
// command line). `beforeWindow`, when given, runs once the application
// exists and before the command line is read; --help and --version are
// answered without the window's application, and without it.
int RunWizard(int argc, char** argv, const std::function<void()>& beforeWindow = {});
