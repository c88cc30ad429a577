#pragma once
// Reading a configuration file back into the value record it was composed
// from.
//
// Accepted: what the wizard writes, and the same after a hand edit: CR LF or
// LF line ends, a last line without a line end, blank lines at the end, the
// lines in any order, and the text saved as UTF-8 (with or without a byte
// order mark) by an editor. Every line is a label directly followed by its
// value, and every value must be one the wizard could have written; anything
// else is a problem on its line. For every file the wizard writes, composing
// the record read from it gives the same bytes again, unless its 8-bit text
// happens to be valid UTF-8 as well, which no real name does.

#include "config/ConfigValues.h"
#include "config/OptionLists.h"
#include "model/ModelInfo.h"
#include "text/AnsiText.h"

#include <array>
#include <string_view>
#include <vector>

struct TConfigProblem {
    enum TSeverity { Error, Warning };
    TSeverity Severity = Error;
    // The 1-based line it is on; 0 when it is about a line the file lacks.
    int Line = 0;
    // The label of the setting it is about (-1 for none), and of a second
    // setting that the same problem concerns (-1 for none).
    int Label = -1;
    int OtherLabel = -1;
    AnsiString Message;
    // A consequence of other lines (a line missing, a combination), told
    // after every line's own faults.
    bool KnockOn = false;
    // A setting of a network page that the unit's model does not have: the
    // setting is written but not used.
    bool Unused = false;
};

// The order problems are told in: each line's own faults by line, then the
// knock-on ones by line.
bool ProblemBefore(const TConfigProblem& a, const TConfigProblem& b);

using TConfigProblems = std::vector<TConfigProblem>;

// A line that opens with a label: its number in the file and its value.
struct TConfigLine {
    int Number = 0;
    ConfigLabel Label = lblModelName;
    AnsiString Value;
};

// How the file's text was stored.
enum class TConfigEncoding {
    Ansi, // 8-bit Windows-1252, as the wizard writes it
    Utf8, // UTF-8 with characters beyond ASCII
    Utf8Bom, // UTF-8 behind a byte order mark
    Utf16, // UTF-16, which is not read
};

// The file's text in the 8-bit code page, line for line as stored.
struct TConfigText8 {
    TConfigEncoding Encoding = TConfigEncoding::Ansi;
    // The first line that told the encoding: its first line beyond ASCII,
    // or 1 for a byte order mark.
    int EncodingLine = 0;
    // False when the bytes are no text that can be read: then Text is empty.
    bool Readable = true;
    AnsiString Text;
};

// Finds how the bytes were stored and gives their 8-bit text. A UTF-16 file
// is one error and no text, and so is a byte order mark before text that is
// not UTF-8; a UTF-8 character that the code page cannot hold
// is an error on its line.
TConfigText8 DecodeConfigBytes(std::string_view bytes, TConfigProblems& problems);

struct TConfigReading {
    // The record, meaningful only when there are no errors.
    TConfigValues Values;
    // The model name decoded, as the window decodes it.
    TModelInfo Model;
    // The line of each label, 0 where the file has none.
    std::array<int, kConfigLabelCount> LineOf {};
    // Every error, and, from the checks beyond reading, the warnings.
    TConfigProblems Problems;
    // How the file was stored.
    TConfigEncoding Encoding = TConfigEncoding::Ansi;
    int EncodingLine = 0;

    bool HasErrors() const;
};

// Splits 8-bit text into labelled lines. A line that does not open with a
// label (with "did you mean" for a label in another case or a near
// spelling), that holds a NUL or a stray CR, or a blank line before the
// last labelled one, is a problem.
std::vector<TConfigLine> SplitConfigLines(std::string_view bytes, TConfigProblems& problems);

// Reads labelled lines into the record: every value, and every combination
// of lines, as the wizard could write them.
TConfigReading InterpretConfigLines(const std::vector<TConfigLine>& lines);

// The label a text would be but for its case, its blanks or a slip of a
// letter or two, or -1.
int LabelMeant(std::string_view text);

// All of the above, from the file's bytes.
TConfigReading ReadConfiguration(std::string_view bytes);

// The label as a user names it: "Time Zone:" in quotes.
AnsiString QuotedLabel(int label);

// A value as messages quote it: in quotes, control characters escaped, a
// long value shortened.
AnsiString QuotedValue(std::string_view value);
