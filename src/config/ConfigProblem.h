#pragma once
// A problem found in a configuration file, and how a message quotes what
// the file holds.

#include "text/AnsiText.h"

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

// The label as a user names it: "Time Zone:" in quotes.
AnsiString QuotedLabel(int label);

// A value or a line as messages quote it: in quotes, at most its first 80
// characters, control characters escaped (see QuotedExcerpt).
AnsiString QuotedValue(std::string_view value);

// Line numbers in rising order as a message names them, runs as ranges:
// "3-9, 12 and 15". A long list names its first runs and how many more
// lines there are, so that no file can make a message as long as itself.
AnsiString LineNumbers(const std::vector<int>& numbers);
