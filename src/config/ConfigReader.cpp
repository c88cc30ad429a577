#include "config/ConfigReader.h"

#include "config/ConfigFields.h"
#include "model/ModelNameDecoder.h"

#include <QStringDecoder>
#include <QStringList>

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
        KnockOn = true;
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

        const bool staticAddress = Good(lblDhcpClient) && HasStaticAddress(R.Values);
        for (const int label : {lblIpAddress, lblNetMask, lblGateway}) {
            if (Good(label) && !staticAddress && !Bad[lblDhcpClient])
                Problem(R.LineOf[size_t(label)], label,
                        QuotedLabel(label) + " needs \"DHCP Client:1\" (Off)" + Found(lblDhcpClient), lblDhcpClient);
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
        if (first == AnsiString::npos || (first == 0 && last + 1 == value.size()))
            return {};
        const AnsiString bare = value.substr(first, last + 1 - first);
        if (!good(ConfigFields[size_t(label)], bare))
            return {};
        auto blank = [](char c) { return AnsiString(c == '\t' ? "a tab" : "a space"); };
        AnsiString where;
        if (first > 0 && last + 1 < value.size())
            where = blank(value[0]) + " before and " + blank(value.back()) + " after the value";
        else if (first > 0)
            where = blank(value[0]) + " before the value";
        else
            where = blank(value.back()) + " after the value";
        return QuotedLabel(label) + " has " + where + " " + Quoted(bare) + "; remove it";
    }

    static bool GoodCode(const TConfigField& field, const AnsiString& value)
    {
        return PositionOfCode(field, value) >= 0;
    }

    static bool GoodAddress(const TConfigField&, const AnsiString& value)
    {
        TOctetTexts octets;
        return IsAddress(value, octets);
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
            if (position < 0) {
                if (AnsiString blanks = Blanks(label, value, GoodCode); !blanks.empty())
                    return refuse(std::move(blanks));
                return refuse(QuotedLabel(label) + " takes " + AcceptedCodes(field) + ", not " + Quoted(value));
            }
            if (field.Number)
                R.Values.*field.Number = position;
            else
                R.Values.*field.Choice = {true, position};
            return true;
        }
        case TFieldKind::Address: {
            TOctetTexts octets;
            if (!IsAddress(value, octets)) {
                if (AnsiString blanks = Blanks(label, value, GoodAddress); !blanks.empty())
                    return refuse(std::move(blanks));
                return refuse(QuotedLabel(label) + " must be four numbers from 0 to 255 joined by dots, not "
                              + Quoted(value));
            }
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
    bool KnockOn = false;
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
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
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

AnsiString NumberList(const std::vector<int>& numbers)
{
    AnsiString text;
    for (size_t i = 0; i < numbers.size(); ++i) {
        if (i > 0)
            text.append(i + 1 == numbers.size() ? " and " : ", ");
        text.append(std::to_string(numbers[i]));
    }
    return text;
}

} // namespace

bool ProblemBefore(const TConfigProblem& a, const TConfigProblem& b)
{
    if (a.KnockOn != b.KnockOn)
        return !a.KnockOn;
    return a.Line < b.Line;
}

int LabelMeant(std::string_view text)
{
    if (text.size() > 64)
        return -1;
    const AnsiString loose = Loose(text);
    if (loose.empty())
        return -1;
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
        if (distance > (candidate.size() >= 6 ? 2u : 1u))
            continue;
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

TConfigText8 DecodeConfigBytes(std::string_view bytes, TConfigProblems& problems)
{
    TConfigText8 out;
    auto opens = [&](std::string_view mark) { return bytes.substr(0, mark.size()) == mark; };
    auto refuse = [&](int line, AnsiString message) {
        problems.push_back({TConfigProblem::Error, line, -1, -1, std::move(message)});
    };
    // UTF-16 spells ASCII with a zero byte beside each letter; a label's
    // first letter shows it even without a byte order mark.
    const bool utf16
        = opens("\xFF\xFE") || opens("\xFE\xFF") || (bytes.size() >= 2 && (bytes[0] == '\0') != (bytes[1] == '\0'));
    if (utf16) {
        out.Encoding = TConfigEncoding::Utf16;
        out.Readable = false;
        refuse(1,
               "the file is saved as UTF-16 (\"Unicode\"); a charger reads 8-bit text: save it as ANSI "
               "(Windows-1252) or UTF-8, or save it from the wizard");
        return out;
    }

    constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
    const bool bom = opens(kUtf8Bom);
    if (bom)
        bytes.remove_prefix(kUtf8Bom.size());
    const auto high = std::find_if(bytes.begin(), bytes.end(), [](char c) { return (unsigned char)c >= 0x80; });
    if (!bom && high == bytes.end()) {
        out.Text = AnsiString(bytes);
        return out;
    }

    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString wide = decoder(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
    if (decoder.hasError()) {
        if (bom) {
            out.Encoding = TConfigEncoding::Utf8Bom;
            out.Readable = false;
            refuse(1,
                   "the file opens with a UTF-8 byte order mark but is not UTF-8 text throughout; save it "
                   "again as UTF-8 or as ANSI (Windows-1252)");
            return out;
        }
        // Bytes beyond ASCII that are not UTF-8: the 8-bit text the wizard
        // writes.
        out.Text = AnsiString(bytes);
        return out;
    }

    out.Encoding = bom ? TConfigEncoding::Utf8Bom : TConfigEncoding::Utf8;
    out.EncodingLine = bom ? 1 : 1 + int(std::count(bytes.begin(), high, '\n'));
    out.Text = ToAnsi(wide);
    if (FromAnsi(out.Text) == wide)
        return out;
    // A character the code page lacks: named on its line, never replaced
    // unseen.
    const QStringList lines = wide.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (FromAnsi(ToAnsi(lines[i])) == lines[i])
            continue;
        for (const char32_t code : lines[i].toUcs4()) {
            const QString one = QString::fromUcs4(&code, 1);
            if (FromAnsi(ToAnsi(one)) != one) {
                char hex[16];
                std::snprintf(hex, sizeof hex, "U+%04X", unsigned(code));
                refuse(int(i) + 1,
                       AnsiString("the line holds the character ") + hex
                           + ", which a charger's 8-bit text (Windows-1252) cannot hold");
                break;
            }
        }
    }
    return out;
}

AnsiString QuotedLabel(int label) { return "\"" + ConfigLabels[size_t(label)] + "\""; }

AnsiString QuotedValue(std::string_view value) { return Quoted(value); }

bool TConfigReading::HasErrors() const
{
    return std::any_of(Problems.begin(), Problems.end(),
                       [](const TConfigProblem& p) { return p.Severity == TConfigProblem::Error; });
}

std::vector<TConfigLine> SplitConfigLines(std::string_view bytes, TConfigProblems& problems)
{
    std::vector<std::string_view> raw;
    while (!bytes.empty()) {
        const size_t end = bytes.find('\n');
        std::string_view line = bytes.substr(0, end);
        bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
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
                refuse("no label opens this line: " + Quoted(line));
                continue;
            }
            AnsiString message = Quoted(line.substr(0, colon + 1)) + " is not a label of the configuration file";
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
        const size_t labelLength = ConfigLabels[size_t(label)].size();
        lines.push_back({number, static_cast<ConfigLabel>(label), AnsiString(line.substr(labelLength))});
    }
    // One message for them all: a file spaced out by hand has many.
    if (blanks.size() == 1)
        problems.push_back(
            {TConfigProblem::Error, blanks[0], -1, -1, "an empty line; every line must be a label and its value"});
    else if (blanks.size() > 1)
        problems.push_back({TConfigProblem::Error, blanks[0], -1, -1,
                            "empty lines " + NumberList(blanks)
                                + "; every line must be a label and its value (empty lines may only end the file)"});
    return lines;
}

TConfigReading InterpretConfigLines(const std::vector<TConfigLine>& lines)
{
    TConfigReading reading;
    Interpreter interpreter(reading);
    for (const TConfigLine& line : lines)
        interpreter.Take(line);
    interpreter.CheckCombinations();
    std::stable_sort(reading.Problems.begin(), reading.Problems.end(), ProblemBefore);
    return reading;
}

TConfigReading ReadConfiguration(std::string_view bytes)
{
    TConfigProblems early;
    const TConfigText8 text = DecodeConfigBytes(bytes, early);
    TConfigReading reading;
    if (text.Readable) {
        reading = InterpretConfigLines(SplitConfigLines(text.Text, early));
        reading.Encoding = text.Encoding;
        reading.EncodingLine = text.EncodingLine;
    }
    reading.Problems.insert(reading.Problems.end(), early.begin(), early.end());
    std::stable_sort(reading.Problems.begin(), reading.Problems.end(), ProblemBefore);
    return reading;
}
