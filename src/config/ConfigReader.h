#pragma once
// Reading a configuration file back into the value record it was composed
// from.
//
// Accepted: what the wizard writes, and the same after a hand edit: CR LF or
// LF line ends, a last line without a line end, the lines in any order. Every
// line is a label directly followed by its value, and every value must be one
// the wizard could have written; anything else is a problem on its line. For
// every file the wizard writes, composing the record read from it gives the
// same bytes again.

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
};

using TConfigProblems = std::vector<TConfigProblem>;

// A line that opens with a label: its number in the file and its value.
struct TConfigLine {
    int Number = 0;
    ConfigLabel Label = lblModelName;
    AnsiString Value;
};

struct TConfigReading {
    // The record, meaningful only when there are no errors.
    TConfigValues Values;
    // The model name decoded, as the window decodes it.
    TModelInfo Model;
    // The line of each label, 0 where the file has none.
    std::array<int, kConfigLabelCount> LineOf {};
    // Every error, and, from the checks beyond reading, the warnings.
    TConfigProblems Problems;

    bool HasErrors() const;
};

// Splits the bytes into labelled lines. A line that does not open with a
// label, or that holds a NUL or a stray CR, is a problem.
std::vector<TConfigLine> SplitConfigLines(std::string_view bytes, TConfigProblems& problems);

// Reads labelled lines into the record: every value, and every combination
// of lines, as the wizard could write them.
TConfigReading InterpretConfigLines(const std::vector<TConfigLine>& lines);

// Both of the above.
TConfigReading ReadConfiguration(std::string_view bytes);

// The label as a user names it: "Time Zone:" in quotes.
AnsiString QuotedLabel(int label);

// A value as messages quote it: in quotes, control characters escaped, a
// long value shortened.
AnsiString QuotedValue(std::string_view value);
