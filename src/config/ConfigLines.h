#pragma once
// A configuration file's 8-bit text as labelled lines.

#include "config/ConfigProblem.h"
#include "config/OptionLists.h"
#include "text/AnsiText.h"

#include <string_view>
#include <vector>

// A line that opens with a label: its number in the file and its value.
struct TConfigLine {
    int Number = 0;
    ConfigLabel Label = lblModelName;
    AnsiString Value;
};

// Splits 8-bit text into labelled lines. A line that does not open with a
// label (with "did you mean" for a label in another case or a near
// spelling), that holds a NUL or a stray CR, or a blank line before the
// last labelled one, is a problem; all blank lines are one problem.
std::vector<TConfigLine> SplitConfigLines(std::string_view bytes, TConfigProblems& problems);

// The label a text would be but for its case, its blanks or a slip of a
// letter or two, or -1.
int LabelMeant(std::string_view text);
