#include "app/WizardStart.h"

#include "app/CommandLine.h"
#include "app/Entry.h"
#include "forms/Application.h"
#include "ui/TForm1.h"

#include <QCoreApplication>
#include <QTimer>

#include <string_view>

namespace {

// --help and --version need no window: they are answered before the window
// system is reached, so that they work with no display at all.
bool AsksForHelpOrVersion(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument(argv[i]);
        if (argument == "--")
            return false;
        if (argument == "-h" || argument == "--help" || argument == "--version")
            return true;
    }
    return false;
}

} // namespace

int RunWizard(int argc, char** argv, const std::function<void()>& beforeWindow)
{
    if (AsksForHelpOrVersion(argc, argv)) {
        const QCoreApplication core(argc, argv);
        return ParseWizardCommandLine(QCoreApplication::arguments()).ExitCode;
    }
    int exitCode = 0;
    const int result = RunApplication(argc, argv, [&exitCode, &beforeWindow] {
        if (beforeWindow)
            beforeWindow();
        const TWizardCommandLine commandLine = ParseWizardCommandLine(QCoreApplication::arguments());
        if (commandLine.Quit) {
            exitCode = commandLine.ExitCode;
            return;
        }
        Application->CreateForm(Form1);
        // Opened once the window is shown, so that a box about the file has
        // the window behind it.
        if (!commandLine.File.isEmpty())
            QTimer::singleShot(0, Form1, [file = commandLine.File] { Form1->OpenConfigurationFile(file); });
    });
    return exitCode != 0 ? exitCode : result;
}
