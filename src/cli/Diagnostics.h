#pragma once
// Reading files and reporting problems the way compilers do, so that editors
// and CI logs turn them into links: "FILE:LINE: error: message".

#include "config/ConfigReader.h"
#include "text/TextFile.h"

#include <optional>
#include <ostream>
#include <string>

// The whole file, or nothing with the reason in `why`: only a regular file
// of at most `limit` bytes is read (see ReadFileWithin).
std::optional<std::string> ReadWholeFile(const std::string& path, std::string& why, qint64 limit = kMaxInputFileSize);

// An 8-bit message as the terminal's text, control characters escaped.
std::string ForTerminal(const AnsiString& text);

// "FILE:LINE: error: message"; a problem about a missing line is put on
// line 1. With `strict`, warnings are reported as errors.
void PrintProblem(std::ostream& err, const std::string& file, const TConfigProblem& problem, bool strict = false);

// "FILE: error: message", for a file as a whole.
void PrintFileError(std::ostream& err, const std::string& file, const std::string& message);

// Prints every problem; returns the number counted as errors.
int PrintProblems(std::ostream& err, const std::string& file, const TConfigProblems& problems, bool strict = false);
