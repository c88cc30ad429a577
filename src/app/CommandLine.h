#pragma once
// The wizard's command line: an optional configuration file to open at
// start, --help and --version.

#include <QString>
#include <QStringList>

struct TWizardCommandLine {
    // The file to open once the window is shown; empty for none.
    QString File;
    // Set when the program is to end at once with this exit code (after
    // --help, --version or a wrong command line) without showing a window.
    bool Quit = false;
    int ExitCode = 0;
};

// Reads the arguments (the program's name first), printing help, the
// version or what is wrong.
TWizardCommandLine ParseWizardCommandLine(const QStringList& arguments);
