/*
 * Formats what the commands report about files and writes it to the stream they pass. Paths,
 * messages and problems go through the escaping conversions of the text library before they are
 * printed. Problems with a line and remarks on a whole file have separate printers, and
 * PrintProblems combines the first kind with a count that callers turn into an exit status.
 */
#include "cli/Diagnostics.h"

#include "text/ShownText.h"

#include <QString>

std::optional<std::string> ReadWholeFile(const std::string& path, std::string& why, qint64 limit)
{
    return ReadFileWithin(path, why, limit);
}

// Widened first, so that 8-bit messages go through the same conversion as QString ones.
std::string ForTerminal(const AnsiString& text) { return ForTerminal(FromAnsi(text)); }

std::string ShownPath(const std::string& path) { return LocalForTerminal(path); }

void PrintProblem(std::ostream& err, const std::string& file, const TConfigProblem& problem, bool strict)
{
    // PrintProblems counts by this same condition; change both together, or the count will not
    // match the labels printed.
    const bool error = strict || problem.Severity == TConfigProblem::Error;
    err << ShownPath(file) << ':' << (problem.Line > 0 ? problem.Line : 1) << ": " << (error ? "error" : "warning")
        << ": " << ForTerminal(problem.Message) << '\n';
}

void PrintLineError(std::ostream& err, const std::string& file, int line, const QString& message)
{
    err << ShownPath(file) << ':' << (line > 0 ? line : 1) << ": error: " << ForTerminal(message) << '\n';
}

namespace {

// Shared by the three printers for a whole file, which differ just in the word for kind. The
// message is taken to be in the local encoding, as the path is.
void PrintAboutFile(std::ostream& err, const std::string& file, const char* kind, const std::string& message)
{
    err << ShownPath(file) << ": " << kind << ": " << LocalForTerminal(message) << '\n';
}

} // namespace

void PrintFileError(std::ostream& err, const std::string& file, const std::string& message)
{
    PrintAboutFile(err, file, "error", message);
}

void PrintFileWarning(std::ostream& err, const std::string& file, const std::string& message)
{
    PrintAboutFile(err, file, "warning", message);
}

void PrintFileNote(std::ostream& err, const std::string& file, const std::string& message)
{
    PrintAboutFile(err, file, "note", message);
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
