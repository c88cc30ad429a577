/*
 * Cuts the text at each line feed, compares what stands up to a line's first colon with the label
 * table, and returns the lines that match with their number, label and value. A line that fails
 * becomes a problem and is left out of the result, so a caller has to look at both. The match is
 * exact in case and spacing. The looser comparison in LabelMeant only supplies the hint in a
 * message and lets no line through.
 */
#include "config/ConfigLines.h"

#include <algorithm>

namespace {

// The label that opens a line, or -1.
int LabelOpening(std::string_view line)
{
    // The colon is part of the label, so "Time Zone:8" is looked up as "Time Zone:". Only the
    // first colon counts, which lets a value hold colons of its own.
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos)
        return -1;
    const std::string_view label = line.substr(0, colon + 1);
    for (size_t i = 0; i < ConfigLabels.size(); ++i) {
        if (ConfigLabels[i] == label)
            return int(i);
    }
    return -1;
}

AnsiString Lower(std::string_view text)
{
    AnsiString out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
    return out;
}

// Without blanks and colons, in small letters.
AnsiString Loose(std::string_view text)
{
    AnsiString out;
    for (const char c : Lower(text)) {
        if (c != ' ' && c != '\t' && c != ':')
            out.push_back(c);
    }
    return out;
}

// Letters to insert, delete or change to make one text the other.
size_t EditDistance(std::string_view a, std::string_view b)
{
    // One row of the distance table is enough: after round i, row[j] is the distance between the
    // first i letters of a and the first j of b.
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        // Keeps the previous round's value from one column to the left, which row[j - 1] no longer
        // holds once it is overwritten.
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

bool IsBlankLine(std::string_view line) { return line.find_first_not_of(" \t") == std::string_view::npos; }

} // namespace

int LabelMeant(std::string_view text)
{
    // EditDistance costs the product of both lengths for each label, so long text gets no hint.
    if (text.size() > 64)
        return -1;
    const AnsiString loose = Loose(text);
    if (loose.empty())
        return -1;
    // A label that differs only in case, blanks or colons wins outright: "time zone :" and
    // "TimeZone:" both become "timezone".
    for (int label = 0; label < kConfigLabelCount; ++label) {
        if (Loose(ConfigLabels[size_t(label)]) == loose)
            return label;
    }
    // One slip in a short label, two in a longer one; the nearest label,
    // when no other is as near.
    int best = -1;
    size_t bestDistance = 0;
    bool tie = false;
    for (int label = 0; label < kConfigLabelCount; ++label) {
        const AnsiString candidate = Loose(ConfigLabels[size_t(label)]);
        const size_t distance = EditDistance(loose, candidate);
        // The limit follows the label's length without blanks and colons. "timezone" has 8
        // letters, so "timzon", at distance 2, is near enough. Two swapped letters count as two
        // changes, which a label under 6 letters does not allow.
        if (distance > (candidate.size() >= 6 ? 2u : 1u))
            continue;
        // A nearer label clears an earlier tie. A tie that lasts gives -1, since either label
        // would be a guess.
        if (best < 0 || distance < bestDistance) {
            best = label;
            bestDistance = distance;
            tie = false;
        } else if (distance == bestDistance) {
            tie = true;
        }
    }
    return tie ? -1 : best;
}

std::vector<TConfigLine> SplitConfigLines(std::string_view bytes, TConfigProblems& problems)
{
    std::vector<std::string_view> raw;
    while (!bytes.empty()) {
        const size_t end = bytes.find('\n');
        std::string_view line = bytes.substr(0, end);
        // A last line without a line end must take all that is left: npos + 1 wraps to 0, nothing
        // would be removed and the loop would not end.
        bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
        // Only one CR goes with the line end; a second one stays and is refused below.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        raw.push_back(line);
    }
    // Editors leave blank lines at the end; they say nothing.
    size_t used = raw.size();
    while (used > 0 && IsBlankLine(raw[used - 1]))
        --used;

    std::vector<TConfigLine> lines;
    std::vector<int> blanks;
    for (size_t i = 0; i < used; ++i) {
        // Counts blank and refused lines too, so that the number is the line's place in the file.
        const int number = int(i) + 1;
        const std::string_view line = raw[i];
        auto refuse = [&](AnsiString message) {
            problems.push_back({TConfigProblem::Error, number, -1, -1, std::move(message)});
        };
        if (IsBlankLine(line)) {
            blanks.push_back(number);
            continue;
        }
        const int label = LabelOpening(line);
        if (label < 0) {
            const size_t colon = line.find(':');
            if (colon == std::string_view::npos) {
                refuse("no label opens this line: " + QuotedValue(line));
                continue;
            }
            AnsiString message = QuotedValue(line.substr(0, colon + 1)) + " is not a label of the configuration file";
            if (const int meant = LabelMeant(line.substr(0, colon + 1)); meant >= 0)
                message += "; did you mean " + QuotedLabel(meant) + "?";
            refuse(std::move(message));
            continue;
        }
        if (line.find('\0') != std::string_view::npos) {
            refuse("a NUL byte stands in this line");
            continue;
        }
        if (line.find('\r') != std::string_view::npos) {
            refuse("a carriage return stands inside this line");
            continue;
        }
        // The value is not trimmed: "Time Zone: 8" gives " 8", and the reader can then name the
        // blank.
        const size_t labelLength = ConfigLabels[size_t(label)].size();
        lines.push_back({number, static_cast<ConfigLabel>(label), AnsiString(line.substr(labelLength))});
    }
    // One message for them all: a file spaced out by hand has many.
    if (blanks.size() == 1)
        problems.push_back(
            {TConfigProblem::Error, blanks[0], -1, -1, "an empty line; every line must be a label and its value"});
    else if (blanks.size() > 1)
        problems.push_back({TConfigProblem::Error, blanks[0], -1, -1,
                            "empty lines " + LineNumbers(blanks)
                                + "; every line must be a label and its value (empty lines may only end the file)"});
    return lines;
}
