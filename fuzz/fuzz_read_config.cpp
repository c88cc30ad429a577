// Fuzz target for reading a configuration file back.
//
// The first input byte picks one of two properties:
//
// - Round trip (first byte even): the rest of the input becomes a value
//   record of the kind the wizard can hold (a complete model name, ticked
//   settings with positions from their lists, texts within the edits'
//   lengths, octets of up to three digits from 0 to 255, any text for the
//   identity edits). Its composed text must read back without a problem, and
//   composing what was read must give the same bytes, with LF or CR LF line
//   ends alike. An 8-bit text that is also valid UTF-8 beyond ASCII is read
//   as UTF-8, as an editor's file is; it must then read without a crash.
// - Any bytes (first byte odd): reading must not crash. When it finds no
//   error, the file's 8-bit text must be equivalent to what the record
//   composes: the same lines but blank ones at the end, whatever their order
//   and line ends; and reading that composed text again must give it again.

#include "FuzzCheck.h"
#include "config/ConfigComposer.h"
#include "config/ConfigFields.h"
#include "config/ConfigReader.h"
#include "config/OptionLists.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <QString>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::string ProblemText(const TConfigReading& reading)
{
    std::string text;
    for (const TConfigProblem& p : reading.Problems)
        text += std::to_string(p.Line) + ": " + p.Message + "\n";
    return text;
}

std::string CrLf(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        if (c == '\n')
            out.push_back('\r');
        out.push_back(c);
    }
    return out;
}

// The lines of a text, each without its CR LF or LF, sorted; blank lines,
// which a file without errors has only at its end, left out.
std::vector<std::string> SortedLines(std::string_view text)
{
    std::vector<std::string> lines;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string line(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.find_first_not_of(" \t") != std::string::npos)
            lines.push_back(std::move(line));
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

std::string Joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

// Any 16-bit units but CR, LF and NUL, which the edits never hold.
QString Text(FuzzedDataProvider& in, int maxLength)
{
    const int length = in.ConsumeIntegralInRange<int>(0, maxLength);
    std::u16string units;
    for (int i = 0; i < length; ++i) {
        const auto kind = in.ConsumeIntegral<uint8_t>();
        char16_t unit;
        if (kind < 170)
            unit = in.ConsumeIntegralInRange<char16_t>(0x20, 0x7E);
        else if (kind < 200)
            unit = in.ConsumeIntegralInRange<char16_t>(0x80, 0xFF);
        else if (kind < 215)
            unit = in.ConsumeIntegralInRange<char16_t>(0x01, 0x1F);
        else
            unit = in.ConsumeIntegral<char16_t>();
        if (unit == u'\r' || unit == u'\n' || unit == 0)
            unit = u'x';
        units.push_back(unit);
    }
    return QString::fromUtf16(units.data(), qsizetype(units.size()));
}

QString Pick(FuzzedDataProvider& in, const char* letters)
{
    const std::string_view set(letters);
    return QString(QLatin1Char(set[in.ConsumeIntegralInRange<size_t>(0, set.size() - 1)]));
}

QString ModelName(FuzzedDataProvider& in)
{
    QString name = QStringLiteral("QVX") + Pick(in, "EGJTU") + QStringLiteral("25") + Pick(in, "CDEGJU")
        + Pick(in, "34567") + Pick(in, "ABCDE") + Pick(in, "AENUW") + Pick(in, "FMN");
    const int customization = in.ConsumeIntegralInRange<int>(0, 3);
    return name + QStringLiteral("BC ").left(customization);
}

QString Octet(FuzzedDataProvider& in)
{
    const int value = in.ConsumeIntegralInRange<int>(0, 255);
    QString text = QString::number(value);
    // Leading zeros as a user may type them, within three characters.
    while (text.size() < 3 && in.ConsumeBool())
        text.prepend(QLatin1Char('0'));
    return text;
}

TConfigValues Record(FuzzedDataProvider& in)
{
    TConfigValues v;
    v.ModelName = ModelName(in);
    v.FactoryDefault = in.ConsumeIntegralInRange<int>(0, 1);
    for (const TConfigField& field : ConfigFields) {
        switch (field.Kind) {
        case TFieldKind::Choice:
            v.*field.Choice = {in.ConsumeBool(), in.ConsumeIntegralInRange<int>(-1, int(field.Items->size()) - 1)};
            break;
        case TFieldKind::Text:
            v.*field.Text = {in.ConsumeBool(), Text(in, field.MaxLength)};
            break;
        case TFieldKind::WholeNumber:
            v.*field.Text = {in.ConsumeBool(), QString::number(in.ConsumeIntegralInRange<int>(field.Min, field.Max))};
            break;
        case TFieldKind::IdentityText:
            v.*field.Plain = Text(in, field.MaxLength);
            break;
        case TFieldKind::Address:
            for (QString& octet : v.*field.Octets)
                octet = Octet(in);
            break;
        case TFieldKind::ModelName:
        case TFieldKind::FactoryDefault:
            break;
        }
    }
    // The Wi-Fi page goes no further without the identity lines that
    // "WPA-EAP" and "802.1x" need, so the wizard never holds them empty.
    if (AuthenticationNeedsIdentity(v.WifiAuthentication.Index)) {
        for (QString* text : {&v.Identity, &v.Phase1, &v.Phase2}) {
            if (text->isEmpty())
                *text = QStringLiteral("x");
        }
    }
    return v;
}

void RoundTrip(FuzzedDataProvider& in)
{
    const TConfigValues record = Record(in);
    const std::string composed = ComposeConfiguration(record);
    TConfigProblems decoding;
    if (DecodeConfigBytes(composed, decoding).Encoding != TConfigEncoding::Ansi) {
        (void)ReadConfiguration(composed);
        return;
    }
    for (const std::string& file : {composed, CrLf(composed)}) {
        const TConfigReading reading = ReadConfiguration(file);
        FUZZ_CHECK(!reading.HasErrors(), "file:\n" + fuzzcheck::Escaped(file) + "\nproblems:\n" + ProblemText(reading));
        const std::string again = ComposeConfiguration(reading.Values);
        FUZZ_CHECK(again == composed,
                   "composed:\n" + fuzzcheck::Escaped(composed) + "\nread and composed again:\n"
                       + fuzzcheck::Escaped(again));
    }
}

void AnyBytes(std::string_view bytes)
{
    const TConfigReading reading = ReadConfiguration(bytes);
    if (reading.HasErrors())
        return;
    const std::string composed = ComposeConfiguration(reading.Values);
    TConfigProblems decoding;
    const std::string text = DecodeConfigBytes(bytes, decoding).Text;
    FUZZ_CHECK(Joined(SortedLines(text)) == Joined(SortedLines(composed)),
               "file:\n" + fuzzcheck::Escaped(std::string(bytes)) + "\ncomposed from what was read:\n"
                   + fuzzcheck::Escaped(composed));
    const TConfigReading again = ReadConfiguration(composed);
    FUZZ_CHECK(!again.HasErrors() && ComposeConfiguration(again.Values) == composed,
               "composed:\n" + fuzzcheck::Escaped(composed) + "\nproblems:\n" + ProblemText(again));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    if (data[0] % 2 == 0) {
        FuzzedDataProvider in(data + 1, size - 1);
        RoundTrip(in);
    } else {
        AnyBytes(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
    }
    return 0;
}
