/*
 * Turns labelled lines into the value record and judges them in two steps. Take checks each line
 * alone and stores its value; CheckCombinations then compares the lines with each other, so it
 * must run after the last Take. Both work on the same reading and on a mark for each label whose
 * line is bad, which keeps a faulty line from causing further complaints about the settings that
 * depend on it. ReadConfiguration puts decoding and splitting in front and merges the problems of
 * all steps into one order.
 */
#include "config/ConfigReader.h"

#include "config/ConfigAddress.h"
#include "config/ConfigFields.h"
#include "model/ModelNameDecoder.h"

#include <algorithm>

namespace {

AnsiString LineText(int label, const AnsiString& value) { return QuotedValue(ConfigLabels[size_t(label)] + value); }

// What a choice's line takes, in words: "0 (Off) or 1 (On)", "10 to 25".
AnsiString AcceptedCodes(const TConfigField& field)
{
    const OptionList& items = *field.Items;
    const int count = static_cast<int>(items.size());
    // The list's text is added only where it differs from the code: "0" with the text "Off" gives
    // "0 (Off)", while "10" with the text "10" stays "10".
    auto codeOf = [&](int position) {
        AnsiString text = field.Code(position);
        if (items[size_t(position)] != text)
            text.append(" (").append(items[size_t(position)]).append(")");
        return text;
    };
    // The example is the code at position 27, so the time zone list must have at least 28 entries.
    if (field.Label == lblTimeZone)
        return "a time zone code from " + field.Code(0) + " to " + field.Code(count - 1) + " such as " + field.Code(27);
    // Lists of more than four are named by their first and last entry only; shorter ones are
    // spelled out below, as in "a, b or c".
    if (count > 4)
        return codeOf(0) + " to " + codeOf(count - 1);
    if (count == 1)
        return codeOf(0) + " only";
    AnsiString text;
    for (int position = 0; position < count; ++position) {
        if (position > 0)
            text.append(position == count - 1 ? " or " : ", ");
        text.append(codeOf(position));
    }
    return text;
}

class Interpreter {
public:
    explicit Interpreter(TConfigReading& reading)
        : R(reading)
    {
    }

    void Take(const TConfigLine& line)
    {
        const int label = line.Label;
        // Line numbers start at 1, so 0 can stand for an absent label. A repeated line changes
        // neither the stored value nor the bad mark: the first one stays in force.
        if (const int first = R.LineOf[size_t(label)]; first != 0) {
            Problem(line.Number, label, QuotedLabel(label) + " stands twice; first on line " + std::to_string(first));
            return;
        }
        // Recorded before the value is checked, so that a bad line still counts as present and is
        // not reported as missing as well.
        R.LineOf[size_t(label)] = line.Number;
        Value[size_t(label)] = line.Value;
        if (!Valid(ConfigFields[size_t(label)], line))
            Bad[size_t(label)] = true;
    }

    // What only the lines together can tell. A line that is wrong in itself
    // has its own problem and is left out here.
    void CheckCombinations()
    {
        // From here on Problem marks what it adds as a knock-on, which ProblemBefore sorts behind
        // the faults of single lines.
        KnockOn = true;
        for (const int label : {lblModelName, lblFactoryDefault}) {
            if (!Has(label))
                Problem(0, label, "the file has no " + QuotedLabel(label) + " line");
        }

        // "On" writes the factory settings only.
        if (Good(lblFactoryDefault) && R.Values.FactoryDefault == kFactoryDefaultOn) {
            // Relies on the label order: whatever is numbered after lblFactoryDefault is taken for
            // a setting.
            for (int label = lblFactoryDefault + 1; label < kConfigLabelCount; ++label) {
                if (Good(label))
                    Problem(R.LineOf[size_t(label)], label,
                            "no setting goes with \"Factory default:1\" (On) on line "
                                + std::to_string(R.LineOf[lblFactoryDefault]),
                            lblFactoryDefault);
            }
            // The checks below are skipped, as each good setting line has been reported already
            // and would otherwise get a second message.
            return;
        }

        // The record is asked only when the DHCP line is good; otherwise it holds just its default
        // there, which says nothing about the file.
        const bool staticAddress = Good(lblDhcpClient) && HasStaticAddress(R.Values);
        for (const int label : {lblIpAddress, lblNetMask, lblGateway}) {
            // With a bad DHCP line nobody can tell whether an address belongs in the file, so
            // nothing is said. With no DHCP line at all the address is reported, and Found adds
            // that the line is absent.
            if (Good(label) && !staticAddress && !Bad[lblDhcpClient])
                Problem(R.LineOf[size_t(label)], label,
                        QuotedLabel(label) + " needs \"DHCP Client:1\" (Off)" + Found(lblDhcpClient), lblDhcpClient);
            // Has, not Good: a malformed address line is present and has its own problem. A
            // missing line has no number, so the problem is put on the DHCP line that calls for
            // it.
            if (!Has(label) && staticAddress)
                Problem(R.LineOf[lblDhcpClient], lblDhcpClient,
                        "\"DHCP Client:1\" (Off) needs a " + QuotedLabel(label) + " line", label);
        }

        const bool identityCalled
            = Good(lblWifiAuthentication) && AuthenticationNeedsIdentity(R.Values.WifiAuthentication.Index);
        for (const int label : {lblIdentity, lblPhase1, lblPhase2}) {
            if (Good(label) && !identityCalled && !Bad[lblWifiAuthentication])
                Problem(R.LineOf[size_t(label)], label,
                        QuotedLabel(label) + R"( needs "Authentication:1" (WPA-EAP) or "Authentication:2" (802.1x))"
                            + Found(lblWifiAuthentication),
                        lblWifiAuthentication);
            // The Wi-Fi page does not let "WPA-EAP" or "802.1x" on without
            // all three.
            if (identityCalled && !Has(label)) {
                // A valid position in the list, because identityCalled requires a line that Valid
                // has accepted and stored.
                const int index = R.Values.WifiAuthentication.Index;
                Problem(R.LineOf[lblWifiAuthentication], lblWifiAuthentication,
                        "\"" + ConfigLabels[lblWifiAuthentication] + ConfigFields[lblWifiAuthentication].Code(index)
                            + "\" (" + WifiAuthenticationItems[size_t(index)] + ") needs "
                            + (label == lblIdentity ? "an " : "a ") + QuotedLabel(label) + " line",
                        label);
            }
        }
    }

private:
    bool Has(int label) const { return R.LineOf[size_t(label)] != 0; }
    bool Good(int label) const { return Has(label) && !Bad[size_t(label)]; }

    // What the file says of a line that a combination needs.
    AnsiString Found(int label) const
    {
        // Callers rule out a bad line first, so the label is either absent or holds one of its
        // list's codes.
        if (!Has(label))
            return "; the file has no " + QuotedLabel(label) + " line";
        AnsiString text
            = "; line " + std::to_string(R.LineOf[size_t(label)]) + " has " + LineText(label, Value[size_t(label)]);
        const TConfigField& field = ConfigFields[size_t(label)];
        if (const int position = PositionOfCode(field, Value[size_t(label)]); position >= 0)
            text += " (" + (*field.Items)[size_t(position)] + ")";
        return text;
    }

    void Problem(int line, int label, AnsiString message, int otherLabel = -1)
    {
        R.Problems.push_back({TConfigProblem::Error, line, label, otherLabel, std::move(message), KnockOn});
    }

    // A code or an address that is good but for blanks around it: the
    // blanks are named, as they are easily missed in a message.
    AnsiString Blanks(int label, const AnsiString& value, bool (*good)(const TConfigField&, const AnsiString&))
    {
        const size_t first = value.find_first_not_of(" \t");
        const size_t last = value.find_last_not_of(" \t");
        // Empty or all blank, or without blanks at either end: the empty result sends the caller
        // on to its general message.
        if (first == AnsiString::npos || (first == 0 && last + 1 == value.size()))
            return {};
        const AnsiString bare = value.substr(first, last + 1 - first);
        // Blanks are blamed only if the value passes without them. For " 8", first and last are
        // both 1 and the bare text is "8"; if "8" is no valid code either, removing the space
        // would not help.
        if (!good(ConfigFields[size_t(label)], bare))
            return {};
        // Only the outermost character at each end is named, even where several blanks stand
        // there.
        auto blank = [](char c) { return AnsiString(c == '\t' ? "a tab" : "a space"); };
        AnsiString where;
        if (first > 0 && last + 1 < value.size())
            where = blank(value[0]) + " before and " + blank(value.back()) + " after the value";
        else if (first > 0)
            where = blank(value[0]) + " before the value";
        else
            where = blank(value.back()) + " after the value";
        return QuotedLabel(label) + " has " + where + " " + QuotedValue(bare) + "; remove it";
    }

    // This and the next two share one signature, so that Blanks can take whichever fits the
    // field's kind.
    static bool GoodCode(const TConfigField& field, const AnsiString& value)
    {
        return PositionOfCode(field, value) >= 0;
    }

    static bool GoodNumber(const TConfigField& field, const AnsiString& value)
    {
        return WholeNumberInRange(field, FromAnsi(value));
    }

    static bool GoodAddress(const TConfigField&, const AnsiString& value)
    {
        TOctetTexts octets;
        return ParseAddress(value, octets);
    }

    bool Valid(const TConfigField& field, const TConfigLine& line)
    {
        const AnsiString& value = line.Value;
        const int label = field.Label;
        // Returns false so that a case can report the problem and fail in one statement.
        auto refuse = [&](AnsiString message) {
            Problem(line.Number, label, std::move(message));
            return false;
        };

        // Choices, addresses and numbers are settled inside the switch; the text kinds leave it
        // for the checks on emptiness and length that follow.
        switch (field.Kind) {
        case TFieldKind::FactoryDefault:
        case TFieldKind::Choice: {
            const int position = PositionOfCode(field, value);
            if (position < 0) {
                if (AnsiString blanks = Blanks(label, value, GoodCode); !blanks.empty())
                    return refuse(std::move(blanks));
                return refuse(QuotedLabel(label) + " takes " + AcceptedCodes(field) + ", not " + QuotedValue(value));
            }
            // The table sets one of the two pointers: Number takes the bare position, Choice also
            // takes the tick, since a line in the file means that the setting was on.
            if (field.Number)
                R.Values.*field.Number = position;
            else
                R.Values.*field.Choice = {true, position};
            return true;
        }
        case TFieldKind::Address: {
            TOctetTexts octets;
            if (!ParseAddress(value, octets)) {
                if (AnsiString blanks = Blanks(label, value, GoodAddress); !blanks.empty())
                    return refuse(std::move(blanks));
                return refuse(QuotedLabel(label) + " must be four numbers from 0 to 255 joined by dots, not "
                              + QuotedValue(value));
            }
            R.Values.*field.Octets = octets;
            return true;
        }
        case TFieldKind::WholeNumber:
            if (!GoodNumber(field, value)) {
                if (AnsiString blanks = Blanks(label, value, GoodNumber); !blanks.empty())
                    return refuse(std::move(blanks));
                return refuse(QuotedLabel(label) + " takes a whole number from " + std::to_string(field.Min) + " to "
                              + std::to_string(field.Max) + ", not " + QuotedValue(value));
            }
            // Stores the text itself, not the number it was checked as.
            R.Values.*field.Text = {true, FromAnsi(value)};
            return true;
        case TFieldKind::ModelName:
        case TFieldKind::Text:
        case TFieldKind::IdentityText:
            break;
        }

        // Blanks count as a value here: a text of one space is not empty and is kept as it stands.
        if (value.empty())
            return refuse(QuotedLabel(label) + " has no value");
        // Branches off before the length check, so a model name's length is left to the decoder.
        if (field.Kind == TFieldKind::ModelName)
            return ValidModelName(line);
        // The value is 8-bit text with one byte to a character, so size() is the number of
        // characters an edit would hold.
        if (value.size() > size_t(field.MaxLength))
            return refuse(QuotedLabel(label) + " holds " + std::to_string(value.size())
                          + " characters; the wizard takes at most " + std::to_string(field.MaxLength));
        // Plain has no tick to set; whether such a text belongs in the file is decided in
        // CheckCombinations from the authentication line.
        if (field.Text)
            R.Values.*field.Text = {true, FromAnsi(value)};
        else
            R.Values.*field.Plain = FromAnsi(value);
        return true;
    }

    // The model name must decode completely, as the window decodes it.
    bool ValidModelName(const TConfigLine& line)
    {
        // A name can be accepted as far as it goes and still be incomplete, hence two separate
        // refusals. The record gets the name only when both tests pass.
        const TModelDecoding decoding = DecodeModelText(line.Value, R.Model);
        if (!decoding.Accepted) {
            Problem(line.Number, lblModelName,
                    "the model name " + QuotedValue(line.Value) + " is refused: " + decoding.Message);
            return false;
        }
        if (!decoding.Complete) {
            Problem(line.Number, lblModelName,
                    "the model name " + QuotedValue(line.Value)
                        + " is not complete: it needs at least 11 characters, up to its RFID card reader type");
            return false;
        }
        R.Values.ModelName = FromAnsi(line.Value);
        return true;
    }

    // Held by reference, so the reading must outlive the interpreter.
    TConfigReading& R;
    // The raw value of each label's first line, bad ones included, for Found to quote.
    std::array<AnsiString, kConfigLabelCount> Value;
    // Also false for a label without a line, which is why Good asks Has as well.
    std::array<bool, kConfigLabelCount> Bad {};
    bool KnockOn = false;
};

} // namespace

bool TConfigReading::HasErrors() const
{
    // Warnings do not count: they leave the record usable.
    return std::any_of(Problems.begin(), Problems.end(),
                       [](const TConfigProblem& p) { return p.Severity == TConfigProblem::Error; });
}

TConfigReading InterpretConfigLines(const std::vector<TConfigLine>& lines)
{
    TConfigReading reading;
    Interpreter interpreter(reading);
    for (const TConfigLine& line : lines)
        interpreter.Take(line);
    interpreter.CheckCombinations();
    // A stable sort keeps problems on one line in the order they were found: for a static address
    // without its lines, IP address, then net mask, then gateway.
    std::stable_sort(reading.Problems.begin(), reading.Problems.end(), ProblemBefore);
    return reading;
}

TConfigReading ReadConfiguration(std::string_view bytes, std::vector<TConfigLine>* lines)
{
    // Kept apart from the reading, because the assignment from InterpretConfigLines below replaces
    // the reading whole and would drop them.
    TConfigProblems early;
    const TConfigText8 text = DecodeConfigBytes(bytes, early);
    TConfigReading reading;
    if (text.Readable) {
        // A line refused here does not reach the interpreter, so its label counts as absent: a
        // misspelt model name label brings both its own problem and the one about the missing
        // line.
        std::vector<TConfigLine> split = SplitConfigLines(text.Text, early);
        reading = InterpretConfigLines(split);
        // Set after the interpretation for the same reason: the new reading carries only defaults
        // for how the file was stored.
        reading.Encoding = text.Encoding;
        reading.EncodingLine = text.EncodingLine;
        reading.Mixed = text.Mixed;
        // Moved out last, once the interpreter has read the lines. If the text is not readable,
        // the caller's vector is left untouched.
        if (lines)
            *lines = std::move(split);
    }
    // Sorted again, since the earlier sort did not see these. On the same line and of the same
    // rank, the interpreter's problems come first.
    reading.Problems.insert(reading.Problems.end(), early.begin(), early.end());
    std::stable_sort(reading.Problems.begin(), reading.Problems.end(), ProblemBefore);
    return reading;
}
