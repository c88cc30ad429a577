#pragma once
// Reading a configuration file back into the value record it was composed
// from: the bytes' encoding (ConfigEncoding.h), their labelled lines
// (ConfigLines.h) and here what the lines mean, alone and together.
//
// Accepted: what the wizard writes, and the same after a hand edit: CR LF or
// LF line ends, a last line without a line end, blank lines at the end, the
// lines in any order, and the text saved as UTF-8 (with or without a byte
// order mark) by an editor. Every line is a label directly followed by its
// value, and every value must be one the wizard could have written; anything
// else is a problem on its line. For every file the wizard writes, composing
// the record read from it gives the same bytes again, unless its 8-bit text
// happens to be valid UTF-8 as well, which no real name does.

#include "config/ConfigEncoding.h"
#include "config/ConfigLines.h"
#include "config/ConfigProblem.h"
#include "config/ConfigValues.h"
#include "config/OptionLists.h"
#include "model/ModelInfo.h"
#include "text/AnsiText.h"

#include <array>
#include <string_view>
#include <vector>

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
    TMixedEncoding Mixed;

    bool HasErrors() const;
};

// Reads labelled lines into the record: every value, and every combination
// of lines, as the wizard could write them.
TConfigReading InterpretConfigLines(const std::vector<TConfigLine>& lines);

// All of the above, from the file's bytes; with `lines`, the labelled lines
// as well.
TConfigReading ReadConfiguration(std::string_view bytes, std::vector<TConfigLine>* lines = nullptr);
