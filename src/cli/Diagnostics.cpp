#include "cli/Diagnostics.h"

#include "text/ShownText.h"

#include <QString>

std::optional<std::string> ReadWholeFile(const std::string& path, std::string& why, qint64 limit)
{
    return ReadFileWithin(path, why, limit);
}

std::string ForTerminal(const AnsiString& text) { return EscapeControls(FromAnsi(text)).toLocal8Bit().toStdString(); }

void PrintProblem(std::ostream& err, const std::string& file, const TConfigProblem& problem, bool strict)
{
    const bool error = strict || problem.Severity == TConfigProblem::Error;
    err << file << ':' << (problem.Line > 0 ? problem.Line : 1) << ": " << (error ? "error" : "warning") << ": "
        << ForTerminal(problem.Message) << '\n';
}

void PrintFileError(std::ostream& err, const std::string& file, const std::string& message)
{
    err << file << ": error: " << message << '\n';
}

int PrintProblems(std::ostream& err, const std::string& file, const TConfigProblems& problems, bool strict)
{
    int errors = 0;
    for (const TConfigProblem& problem : problems) {
        PrintProblem(err, file, problem, strict);
        if (strict || problem.Severity == TConfigProblem::Error)
            ++errors;
    }
    return errors;
}
