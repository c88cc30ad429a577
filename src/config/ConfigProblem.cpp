#include "config/ConfigProblem.h"

#include "config/OptionLists.h"
#include "text/ShownText.h"

namespace {

// Runs named before the rest are only counted.
constexpr size_t kRunsNamed = 10;

} // namespace

bool ProblemBefore(const TConfigProblem& a, const TConfigProblem& b)
{
    if (a.KnockOn != b.KnockOn)
        return !a.KnockOn;
    return a.Line < b.Line;
}

AnsiString QuotedLabel(int label) { return "\"" + ConfigLabels[size_t(label)] + "\""; }

AnsiString QuotedValue(std::string_view value)
{
    // One character more than is shown tells QuotedExcerpt that there is
    // more; a byte is a character in 8-bit text.
    constexpr size_t kShown = 80;
    return ToAnsi(QuotedExcerpt(FromAnsi(AnsiString(value.substr(0, kShown + 1))), kShown));
}

AnsiString LineNumbers(const std::vector<int>& numbers)
{
    std::vector<AnsiString> runs;
    size_t next = 0;
    while (next < numbers.size() && runs.size() < kRunsNamed) {
        size_t end = next;
        while (end + 1 < numbers.size() && numbers[end + 1] == numbers[end] + 1)
            ++end;
        runs.push_back(end == next ? std::to_string(numbers[next])
                                   : std::to_string(numbers[next]) + "-" + std::to_string(numbers[end]));
        next = end + 1;
    }
    const size_t rest = numbers.size() - next;
    AnsiString text;
    for (size_t run = 0; run < runs.size(); ++run) {
        if (run > 0)
            text.append(run + 1 == runs.size() && rest == 0 ? " and " : ", ");
        text.append(runs[run]);
    }
    if (rest > 0)
        text.append(" and " + CountOf(static_cast<long long>(rest), "more line"));
    return text;
}
