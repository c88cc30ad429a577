/*
 * Turns the argument list into a TWizardCommandLine and prints what the user asked for or got
 * wrong. Help is answered first, then the version, then errors, and each of these returns with
 * Quit set, so that the caller opens no window. Only a wrong command line gives exit code 2.
 * Otherwise File holds the one positional argument, or stays empty.
 */
#include "app/CommandLine.h"

#include <QCommandLineParser>

#include <cstdio>

#ifndef STELVOR_VERSION
// Must be a string literal, since the version message joins it to its neighbours at compile time.
#define STELVOR_VERSION "unknown"
#endif

namespace {

void Print(std::FILE* stream, const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

} // namespace

TWizardCommandLine ParseWizardCommandLine(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Prepares the configuration file (TavikEVSEConfig) of a DC Stelvor charger: type the model "
        "name, walk through the setting pages, save.\n"
        "Save writes TavikEVSEConfig in the working directory, or, after a file was opened, back to "
        "that file. Ctrl+O in the window, or dropping a file on it, opens a file too, after asking before "
        "unsaved settings are discarded; the window's title names the file. Ctrl+Shift+S on the last "
        "page saves under another name, which Save then writes to."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help and exit."));
    const QCommandLineOption version(QStringLiteral("version"), QStringLiteral("Show the version and exit."));
    parser.addOption(help);
    parser.addOption(version);
    parser.addPositionalArgument(QStringLiteral("FILE"),
                                 QStringLiteral("A configuration file to open at start (optional)."),
                                 QStringLiteral("[FILE]"));

    TWizardCommandLine result;
    // Unlike process(), parse() neither prints nor exits: it returns false, for an unknown option
    // say, and errorText() then tells why.
    const bool parsed = parser.parse(arguments);
    if (parsed && parser.isSet(help)) {
        Print(stdout,
              parser.helpText()
                  + QStringLiteral("\nExample: stelvor-wizard /media/usb/TavikEVSEConfig\n"
                                   "Exit status: 0 when the window was closed, 2 for a wrong command line.\n"));
        result.Quit = true;
        return result;
    }
    if (parsed && parser.isSet(version)) {
        Print(stdout, QStringLiteral("stelvor-wizard " STELVOR_VERSION "\n"));
        result.Quit = true;
        return result;
    }
    const QStringList files = parser.positionalArguments();
    QString error = parsed ? QString() : parser.errorText();
    // The parser takes any number of positional arguments, so the limit is kept here: two files
    // give "2 were given" and exit code 2.
    if (parsed && files.size() > 1)
        error = QStringLiteral("Only one file can be opened; %1 were given.").arg(files.size());
    if (!error.isEmpty()) {
        Print(stderr, QStringLiteral("stelvor-wizard: %1\nRun 'stelvor-wizard --help' for its use.\n").arg(error));
        result.Quit = true;
        result.ExitCode = 2;
        return result;
    }
    if (!files.isEmpty())
        result.File = files.constFirst();
    return result;
}
