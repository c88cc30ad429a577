#include "config/ConfigReader.h"

#include "config/ConfigFields.h"
#include "model/ModelNameDecoder.h"

#include <algorithm>
#include <cstdio>

namespace {

// A value as it is quoted in a message: control characters escaped, so that
// nothing in a file can steer a terminal, and a long value shortened.
AnsiString Quoted(std::string_view value)
{
    constexpr size_t kShown = 60;
    AnsiString out = "\"";
    const std::string_view shown = value.substr(0, kShown);
    for (const char c : shown) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            out.append(escaped);
        } else {
            out.push_back(c);
        }
    }
    if (value.size() > kShown)
        out.append("...");
    out.push_back('"');
    return out;
}

AnsiString LineText(int label, const AnsiString& value) { return Quoted(ConfigLabels[size_t(label)] + value); }

// What a choice's line takes, in words: "0 (Off) or 1 (On)", "10 to 25".
AnsiString AcceptedCodes(const TConfigField& field)
{
    const OptionList& items = *field.Items;
    const int count = static_cast<int>(items.size());
    auto codeOf = [&](int position) {
        AnsiString text = field.Code(position);
        if (items[size_t(position)] != text)
            text.append(" (").append(items[size_t(position)]).append(")");
        return text;
    };
    if (field.Label == lblTimeZone)
        return "a time zone code from " + field.Code(0) + " to " + field.Code(count - 1) + " such as " + field.Code(27);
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

bool IsAddress(const AnsiString& value, TOctetTexts& octets)
{
    size_t start = 0;
    for (size_t i = 0; i < octets.size(); ++i) {
        const size_t dot = i + 1 < octets.size() ? value.find('.', start) : value.size();
        if (dot == AnsiString::npos)
            return false;
        const std::string_view octet = std::string_view(value).substr(start, dot - start);
        if (octet.empty() || octet.size() > size_t(kOctetMaxLength))
            return false;
        int number = 0;
        for (const char c : octet) {
            if (c < '0' || c > '9')
                return false;
            number = number * 10 + (c - '0');
        }
        if (number > 255)
            return false;
        octets[i] = QString::fromLatin1(octet.data(), qsizetype(octet.size()));
        start = dot + 1;
    }
    return true;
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
        if (const int first = R.LineOf[size_t(label)]; first != 0) {
            Problem(line.Number, label, QuotedLabel(label) + " stands twice; first on line " + std::to_string(first));
            return;
        }
        R.LineOf[size_t(label)] = line.Number;
        Value[size_t(label)] = line.Value;
        if (!Valid(ConfigFields[size_t(label)], line))
            Bad[size_t(label)] = true;
    }

    // What only the lines together can tell. A line that is wrong in itself
    // has its own problem and is left out here.
    void CheckCombinations()
    {
        for (const int label : {lblModelName, lblFactoryDefault}) {
            if (!Has(label))
                Problem(0, label, "the file has no " + QuotedLabel(label) + " line");
        }

        // "On" writes the factory settings only.
        if (Good(lblFactoryDefault) && R.Values.FactoryDefault == kFactoryDefaultOn) {
            for (int label = lblFactoryDefault + 1; label < kConfigLabelCount; ++label) {
                if (Good(label))
                    Problem(R.LineOf[size_t(label)], label,
                            "no setting goes with \"Factory default:1\" (On) on line "
                                + std::to_string(R.LineOf[lblFactoryDefault]),
                            lblFactoryDefault);
            }
            return;
        }

        const bool staticAddress = Good(lblDhcpClient) && R.Values.DhcpClient.Index == kDhcpOff;
        for (const int label : {lblIpAddress, lblNetMask, lblGateway}) {
            if (Good(label) && !staticAddress && !Bad[lblDhcpClient])
                Problem(R.LineOf[size_t(label)], label,
                        QuotedLabel(label) + " needs \"DHCP Client:1\"" + Found(lblDhcpClient), lblDhcpClient);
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
        if (!Has(label))
            return "; the file has no " + QuotedLabel(label) + " line";
        return "; line " + std::to_string(R.LineOf[size_t(label)]) + " has " + LineText(label, Value[size_t(label)]);
    }

    void Problem(int line, int label, AnsiString message, int otherLabel = -1)
    {
        R.Problems.push_back({TConfigProblem::Error, line, label, otherLabel, std::move(message)});
    }

    bool Valid(const TConfigField& field, const TConfigLine& line)
    {
        const AnsiString& value = line.Value;
        const int label = field.Label;
        auto refuse = [&](AnsiString message) {
            Problem(line.Number, label, std::move(message));
            return false;
        };

        switch (field.Kind) {
        case TFieldKind::FactoryDefault:
        case TFieldKind::Choice: {
            const int position = PositionOfCode(field, value);
            if (position < 0)
                return refuse(QuotedLabel(label) + " takes " + AcceptedCodes(field) + ", not " + Quoted(value));
            if (field.Number)
                R.Values.*field.Number = position;
            else
                R.Values.*field.Choice = {true, position};
            return true;
        }
        case TFieldKind::Address: {
            TOctetTexts octets;
            if (!IsAddress(value, octets))
                return refuse(QuotedLabel(label) + " must be four numbers from 0 to 255 joined by dots, not "
                              + Quoted(value));
            R.Values.*field.Octets = octets;
            return true;
        }
        case TFieldKind::ModelName:
        case TFieldKind::Text:
        case TFieldKind::IdentityText:
            break;
        }

        if (value.empty())
            return refuse(QuotedLabel(label) + " has no value");
        if (field.Kind == TFieldKind::ModelName)
            return ValidModelName(line);
        if (value.size() > size_t(field.MaxLength))
            return refuse(QuotedLabel(label) + " holds " + std::to_string(value.size())
                          + " characters; the wizard takes at most " + std::to_string(field.MaxLength));
        if (field.Text)
            R.Values.*field.Text = {true, FromAnsi(value)};
        else
            R.Values.*field.Plain = FromAnsi(value);
        return true;
    }

    // The model name must decode completely, as the window decodes it.
    bool ValidModelName(const TConfigLine& line)
    {
        const TModelDecoding decoding = DecodeModelText(line.Value, R.Model);
        if (!decoding.Accepted) {
            Problem(line.Number, lblModelName,
                    "the model name " + Quoted(line.Value) + " is refused: " + decoding.Message);
            return false;
        }
        if (!decoding.Complete) {
            Problem(line.Number, lblModelName,
                    "the model name " + Quoted(line.Value)
                        + " is not complete: it needs at least 11 characters, up to its RFID card reader type");
            return false;
        }
        R.Values.ModelName = FromAnsi(line.Value);
        return true;
    }

    TConfigReading& R;
    std::array<AnsiString, kConfigLabelCount> Value;
    std::array<bool, kConfigLabelCount> Bad {};
};

// The label that opens a line, or -1.
int LabelOpening(std::string_view line)
{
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

} // namespace

AnsiString QuotedLabel(int label) { return "\"" + ConfigLabels[size_t(label)] + "\""; }

AnsiString QuotedValue(std::string_view value) { return Quoted(value); }

bool TConfigReading::HasErrors() const
{
    return std::any_of(Problems.begin(), Problems.end(),
                       [](const TConfigProblem& p) { return p.Severity == TConfigProblem::Error; });
}

std::vector<TConfigLine> SplitConfigLines(std::string_view bytes, TConfigProblems& problems)
{
    std::vector<TConfigLine> lines;
    int number = 0;
    while (!bytes.empty()) {
        ++number;
        const size_t end = bytes.find('\n');
        std::string_view line = bytes.substr(0, end);
        bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);

        auto refuse = [&](AnsiString message) {
            problems.push_back({TConfigProblem::Error, number, -1, -1, std::move(message)});
        };
        if (line.empty()) {
            refuse("an empty line; every line must be a label and its value");
            continue;
        }
        const int label = LabelOpening(line);
        if (label < 0) {
            const size_t colon = line.find(':');
            refuse(colon == std::string_view::npos
                       ? "no label opens this line: " + Quoted(line)
                       : Quoted(line.substr(0, colon + 1)) + " is not a label of the configuration file");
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
        const size_t labelLength = ConfigLabels[size_t(label)].size();
        lines.push_back({number, static_cast<ConfigLabel>(label), AnsiString(line.substr(labelLength))});
    }
    return lines;
}

TConfigReading InterpretConfigLines(const std::vector<TConfigLine>& lines)
{
    TConfigReading reading;
    Interpreter interpreter(reading);
    for (const TConfigLine& line : lines)
        interpreter.Take(line);
    interpreter.CheckCombinations();
    std::stable_sort(reading.Problems.begin(), reading.Problems.end(),
                     [](const TConfigProblem& a, const TConfigProblem& b) { return a.Line < b.Line; });
    return reading;
}

TConfigReading ReadConfiguration(std::string_view bytes)
{
    TConfigProblems splitting;
    TConfigReading reading = InterpretConfigLines(SplitConfigLines(bytes, splitting));
    reading.Problems.insert(reading.Problems.end(), splitting.begin(), splitting.end());
    std::stable_sort(reading.Problems.begin(), reading.Problems.end(),
                     [](const TConfigProblem& a, const TConfigProblem& b) { return a.Line < b.Line; });
    return reading;
}
