#include "cli/Diagnostics.h"

#include <QString>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

std::optional<std::string> ReadWholeFile(const std::string& path, std::string& why)
{
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) {
        why = std::strerror(errno);
        return std::nullopt;
    }
    std::string bytes;
    char buffer[65536];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0)
        bytes.append(buffer, got);
    if (std::ferror(file.get())) {
        why = std::strerror(errno);
        return std::nullopt;
    }
    return bytes;
}

std::string ForTerminal(const AnsiString& text) { return FromAnsi(text).toLocal8Bit().toStdString(); }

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
