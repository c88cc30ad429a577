#pragma once
// Runs stelvor-config as a process, as a user or a script does.

#include "support/ConsoleText.h"

#include <QProcess>
#include <QString>
#include <QStringList>

struct ToolRun {
    int exitCode = -1;
    QString out;
    QString err;

    // Standard error's lines, without the empty last one.
    QStringList errLines() const { return err.split(QLatin1Char('\n'), Qt::SkipEmptyParts); }
    QStringList outLines() const { return out.split(QLatin1Char('\n'), Qt::SkipEmptyParts); }
};

// Runs the program with the arguments in the given working directory (the
// test's own when empty) and waits for it to end.
inline ToolRun RunTool(const QStringList& arguments, const QString& workingDirectory = {})
{
    QProcess process;
    if (!workingDirectory.isEmpty())
        process.setWorkingDirectory(workingDirectory);
    process.start(QStringLiteral(STELVOR_CONFIG), arguments);
    ToolRun run;
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    run.out = ConsoleText(process.readAllStandardOutput());
    run.err = ConsoleText(process.readAllStandardError());
    return run;
}
