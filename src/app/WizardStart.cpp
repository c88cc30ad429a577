#include "app/WizardStart.h"

#include "app/CommandLine.h"
#include "app/Entry.h"
#include "forms/Application.h"
#include "ui/TForm1.h"

#include <QCoreApplication>
#include <QTimer>

int RunWizard(int argc, char** argv, const std::function<void()>& beforeWindow)
{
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
