#pragma once
// Reading files and reporting problems the way compilers do, so that editors
// and CI logs turn them into links: "FILE:LINE: error: message".

#include "config/ConfigReader.h"
#include "text/TextFile.h"

#include <QString>

#include <optional>
#include <ostream>
#include <string>

// The whole file, or nothing with the reason in `why`: only a regular file
// of at most `limit` bytes is read (see ReadFileWithin).
std::optional<std::string> ReadWholeFile(const std::string& path, std::string& why, qint64 limit = kMaxInputFileSize);

// An 8-bit message as the terminal's text, control characters escaped.
std::string ForTerminal(const AnsiString& text);

// A path or a message in the terminal's encoding, as every line printed
// shows it: control characters escaped.
std::string ShownPath(const std::string& path);

// "FILE:LINE: error: message"; a problem about a missing line is put on
// line 1. With `strict`, warnings are reported as errors.
void PrintProblem(std::ostream& err, const std::string& file, const TConfigProblem& problem, bool strict = false);

// "FILE:LINE: error: message" for a message in wide text.
void PrintLineError(std::ostream& err, const std::string& file, int line, const QString& message);

// "FILE: error: message", for a file as a whole; "FILE: warning: ..." and
// "FILE: note: ..." likewise. The path and the message are shown with
// control characters escaped.
void PrintFileError(std::ostream& err, const std::string& file, const std::string& message);
void PrintFileWarning(std::ostream& err, const std::string& file, const std::string& message);
void PrintFileNote(std::ostream& err, const std::string& file, const std::string& message);

// Prints every problem; returns the number counted as errors.
int PrintProblems(std::ostream& err, const std::string& file, const TConfigProblems& problems, bool strict = false);
