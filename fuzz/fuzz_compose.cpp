// Fuzz target for composing the configuration text.
//
// The input bytes become a value record (FuzzedDataProvider): random ticks,
// indices from -1 to one past the end of each list and now and then any int,
// and texts of random UTF-16 units with line breaks, percent signs, 8-bit
// characters, characters Windows-1252 cannot hold and lone surrogates.
//
// Checked on every composed text:
// - it is lines, each ended by LF, with no other CR or LF anywhere;
// - every line starts with a label of ConfigLabels, in strictly increasing
//   label order;
// - the "Factory default:" line is always there, first or right after the
//   "Model Name:" line, and nothing follows it when the factory default is
//   1 ("On");
// - every byte outside ASCII is the Windows-1252 code of a character that
//   was in the record's texts;
// - composing the same record again gives the same text;
// - the text equals the one a reference composer written here on its own
//   gives, line for line, so that a wrong code or a wrong list position
//   shows even where no memory is touched out of bounds.

#include "FuzzCheck.h"
#include "config/ConfigComposer.h"
#include "config/OptionLists.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace {

// ---------------------------------------------------------------------------
// The reference: labels, list lengths, codes and Windows-1252, all written
// out here rather than taken from the program.

const char* const kLabels[] = {
    "Model Name:",
    "Factory default:",
    "Authentication Mode:",
    "Maximum charging power:",
    "Maximum charging duration:",
    "Maximum charging SOC:",
    "Time Zone:",
    "Default language:",
    "DHCP Client:",
    "IP address:",
    "NetMask Address:",
    "Gateway Address:",
    "APN:",
    "SSID:",
    "Password:",
    "Authentication:",
    "Prorocol:",
    "Encryption:",
    "Identity:",
    "Phase1:",
    "Phase2:",
    "Back Office:",
    "Local list support:",
    "Offline policy:",
    "Charge Box ID:",
    "Server URL:",
};
constexpr int kLabelCount = sizeof kLabels / sizeof kLabels[0];

enum Label {
    kModelName,
    kFactoryDefault,
    kAuthenticationMode,
    kMaxChargingPower,
    kMaxChargingDuration,
    kMaxChargingSoc,
    kTimeZone,
    kDefaultLanguage,
    kDhcpClient,
    kIpAddress,
    kNetMask,
    kGateway,
    kApn,
    kSsid,
    kPassword,
    kWifiAuthentication,
    kWifiProtocol,
    kWifiEncryption,
    kIdentity,
    kPhase1,
    kPhase2,
    kBackOffice,
    kLocalListSupport,
    kOfflinePolicy,
    kChargeBoxId,
    kServerUrl,
};

// Lengths of the option lists.
constexpr int kFactoryDefaultCount = 2;
constexpr int kAuthenticationModeCount = 3;
constexpr int kMaxChargingPowerCount = 16;
constexpr int kMaxChargingDurationCount = 256;
constexpr int kMaxChargingSocCount = 3;
constexpr int kTimeZoneCount = 37;
constexpr int kDefaultLanguageCount = 1;
constexpr int kDhcpClientCount = 2;
constexpr int kWifiAuthenticationCount = 3;
constexpr int kWifiProtocolCount = 4;
constexpr int kWifiEncryptionCount = 3;
constexpr int kBackOfficeCount = 2;
constexpr int kLocalListSupportCount = 2;
constexpr int kOfflinePolicyCount = 4;

const char* const kTimeZoneCodes[kTimeZoneCount] = {
    "-12:00", "-11:00", "-10:00", "-09:30", "-09:00", "-08:00", "-07:00", "-06:00", "-05:00", "-04:00",
    "-03:30", "-03:00", "-02:00", "-01:00", "+00:00", "+01:00", "+02:00", "+03:00", "+03:30", "+04:00",
    "+04:30", "+05:00", "+05:30", "+05:45", "+06:00", "+06:30", "+07:00", "+08:00", "+09:00", "+09:30",
    "+10:00", "+10:30", "+11:00", "+12:00", "+12:45", "+13:00", "+14:00",
};

// Windows-1252 bytes 0x80 to 0x9F; the five the code page leaves free stand
// for the C1 control of the same value.
const char16_t kCp1252High[32] = {
    u'\u20AC', u'\u0081', u'\u201A', u'\u0192', u'\u201E', u'\u2026', u'\u2020', u'\u2021',
    u'\u02C6', u'\u2030', u'\u0160', u'\u2039', u'\u0152', u'\u008D', u'\u017D', u'\u008F',
    u'\u0090', u'\u2018', u'\u2019', u'\u201C', u'\u201D', u'\u2022', u'\u2013', u'\u2014',
    u'\u02DC', u'\u2122', u'\u0161', u'\u203A', u'\u0153', u'\u009D', u'\u017E', u'\u0178',
};

char32_t FromCp1252(unsigned char byte) { return byte >= 0x80 && byte <= 0x9F ? kCp1252High[byte - 0x80] : byte; }

char ToCp1252(char32_t code)
{
    if (code < 0x80 || (code >= 0xA0 && code <= 0xFF))
        return static_cast<char>(code);
    for (unsigned byte = 0x80; byte <= 0x9F; ++byte) {
        if (kCp1252High[byte - 0x80] == code)
            return static_cast<char>(byte);
    }
    return '?';
}

// UTF-16 to Windows-1252: a surrogate pair is one character (which the code
// page cannot hold), a lone surrogate cannot be held either.
std::string Encode(const QString& text)
{
    std::string out;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t unit = text.at(i).unicode();
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < n && text.at(i + 1).unicode() >= 0xDC00
            && text.at(i + 1).unicode() <= 0xDFFF) {
            out.push_back('?');
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF)
            out.push_back('?');
        else
            out.push_back(ToCp1252(unit));
    }
    return out;
}

// A text value: encoded, then cut at its first CR, LF or NUL.
std::string Value(const QString& text)
{
    std::string value = Encode(text);
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\r' || value[i] == '\n' || value[i] == '\0') {
            value.resize(i);
            break;
        }
    }
    return value;
}

bool Chosen(const TConfigChoice& choice, int count)
{
    return choice.Ticked && choice.Index >= 0 && choice.Index < count;
}

struct Line {
    int label;
    std::string value;
};

std::vector<Line> ReferenceLines(const TConfigValues& v)
{
    std::vector<Line> lines;
    if (!Value(v.ModelName).empty())
        lines.push_back({kModelName, Value(v.ModelName)});
    lines.push_back({kFactoryDefault, std::to_string(v.FactoryDefault)});
    if (v.FactoryDefault == 1)
        return lines;

    auto number = [&lines](int label, int n) { lines.push_back({label, std::to_string(n)}); };
    auto text = [&lines](int label, bool wanted, const QString& t) {
        if (wanted && !Value(t).empty())
            lines.push_back({label, Value(t)});
    };
    // "Tavik Card" and "OCPP 1.5-S" are 0, the others their position plus one.
    auto skipOne = [](int index) { return index == 0 ? 0 : index + 1; };

    if (Chosen(v.AuthenticationMode, kAuthenticationModeCount))
        number(kAuthenticationMode, skipOne(v.AuthenticationMode.Index));
    if (Chosen(v.MaxChargingPower, kMaxChargingPowerCount))
        number(kMaxChargingPower, 10 + v.MaxChargingPower.Index);
    if (Chosen(v.MaxChargingDuration, kMaxChargingDurationCount))
        number(kMaxChargingDuration, v.MaxChargingDuration.Index);
    if (Chosen(v.MaxChargingSoc, kMaxChargingSocCount)) {
        static const char* const soc[] = {"0", "80", "100"};
        lines.push_back({kMaxChargingSoc, soc[v.MaxChargingSoc.Index]});
    }
    if (Chosen(v.TimeZone, kTimeZoneCount))
        lines.push_back({kTimeZone, kTimeZoneCodes[v.TimeZone.Index]});
    if (Chosen(v.DefaultLanguage, kDefaultLanguageCount))
        number(kDefaultLanguage, v.DefaultLanguage.Index);
    if (Chosen(v.DhcpClient, kDhcpClientCount)) {
        number(kDhcpClient, v.DhcpClient.Index);
        if (v.DhcpClient.Index == 1) {
            auto dotted = [](const TOctetTexts& o) {
                return Value(o[0]) + "." + Value(o[1]) + "." + Value(o[2]) + "." + Value(o[3]);
            };
            lines.push_back({kIpAddress, dotted(v.IpAddress)});
            lines.push_back({kNetMask, dotted(v.NetMask)});
            lines.push_back({kGateway, dotted(v.Gateway)});
        }
    }
    text(kApn, v.Apn.Ticked, v.Apn.Text);
    text(kSsid, v.Ssid.Ticked, v.Ssid.Text);
    text(kPassword, v.Password.Ticked, v.Password.Text);
    if (Chosen(v.WifiAuthentication, kWifiAuthenticationCount))
        number(kWifiAuthentication, v.WifiAuthentication.Index);
    if (Chosen(v.WifiProtocol, kWifiProtocolCount))
        number(kWifiProtocol, v.WifiProtocol.Index);
    if (Chosen(v.WifiEncryption, kWifiEncryptionCount))
        number(kWifiEncryption, v.WifiEncryption.Index);
    const bool identity = Chosen(v.WifiAuthentication, kWifiAuthenticationCount)
        && (v.WifiAuthentication.Index == 1 || v.WifiAuthentication.Index == 2);
    text(kIdentity, identity, v.Identity);
    text(kPhase1, identity, v.Phase1);
    text(kPhase2, identity, v.Phase2);
    if (Chosen(v.BackOffice, kBackOfficeCount))
        number(kBackOffice, skipOne(v.BackOffice.Index));
    if (Chosen(v.LocalListSupport, kLocalListSupportCount))
        number(kLocalListSupport, v.LocalListSupport.Index);
    if (Chosen(v.OfflinePolicy, kOfflinePolicyCount))
        number(kOfflinePolicy, v.OfflinePolicy.Index);
    text(kChargeBoxId, v.ChargeBoxId.Ticked, v.ChargeBoxId.Text);
    text(kServerUrl, v.ServerUrl.Ticked, v.ServerUrl.Text);
    return lines;
}

std::string Join(const std::vector<Line>& lines)
{
    std::string text;
    for (const Line& line : lines)
        text.append(kLabels[line.label]).append(line.value).push_back('\n');
    return text;
}

// ---------------------------------------------------------------------------
// The record from the input bytes.

// A list position: mostly from -1 to one past the end, sometimes any int.
int Index(FuzzedDataProvider& in, int count)
{
    if (in.ConsumeIntegral<uint8_t>() < 240)
        return in.ConsumeIntegralInRange<int>(-1, count);
    return in.ConsumeIntegral<int>();
}

TConfigChoice Choice(FuzzedDataProvider& in, int count)
{
    TConfigChoice choice;
    choice.Ticked = in.ConsumeBool();
    choice.Index = Index(in, count);
    return choice;
}

// Characters chosen on purpose: the euro sign and other Windows-1252
// characters above 0x7F, characters it lacks, a byte-order mark, a
// replacement character, NUL.
const char16_t kChosenUnits[] = {
    u'\u20AC', u'\u2122', u'\u0178', u'\u0081', u'\u0100', u'\u4E2D', u'\uFEFF', u'\uFFFD', u'\u0000', u'\u00A0',
};

QString Text(FuzzedDataProvider& in)
{
    const int length = in.ConsumeIntegralInRange<int>(0, 16);
    std::u16string units;
    for (int i = 0; i < length; ++i) {
        const uint8_t kind = in.ConsumeIntegral<uint8_t>();
        char16_t unit;
        if (kind < 160)
            unit = in.ConsumeIntegralInRange<char16_t>(0x20, 0x7E);
        else if (kind < 175)
            unit = u'\n';
        else if (kind < 190)
            unit = u'\r';
        else if (kind < 200)
            unit = u'%';
        else if (kind < 215)
            unit = in.ConsumeIntegralInRange<char16_t>(0x80, 0xFF);
        else if (kind < 225)
            unit = kChosenUnits[in.ConsumeIntegralInRange<size_t>(0, std::size(kChosenUnits) - 1)];
        else if (kind < 240)
            unit = in.ConsumeIntegralInRange<char16_t>(0xD800, 0xDFFF);
        else
            unit = in.ConsumeIntegral<char16_t>();
        units.push_back(unit);
    }
    return QString::fromUtf16(units.data(), static_cast<qsizetype>(units.size()));
}

TConfigText TickedText(FuzzedDataProvider& in)
{
    TConfigText text;
    text.Ticked = in.ConsumeBool();
    text.Text = Text(in);
    return text;
}

void Octets(FuzzedDataProvider& in, TOctetTexts& octets)
{
    for (QString& octet : octets)
        octet = Text(in);
}

// The fields in declaration order, one statement each, so that the order
// in which the bytes are used is fixed (fuzz/make_compose_seeds.py writes
// seeds in this order).
TConfigValues Record(FuzzedDataProvider& in)
{
    TConfigValues v;
    v.ModelName = Text(in);
    v.FactoryDefault = Index(in, kFactoryDefaultCount);
    v.AuthenticationMode = Choice(in, kAuthenticationModeCount);
    v.MaxChargingPower = Choice(in, kMaxChargingPowerCount);
    v.MaxChargingDuration = Choice(in, kMaxChargingDurationCount);
    v.MaxChargingSoc = Choice(in, kMaxChargingSocCount);
    v.TimeZone = Choice(in, kTimeZoneCount);
    v.DefaultLanguage = Choice(in, kDefaultLanguageCount);
    v.DhcpClient = Choice(in, kDhcpClientCount);
    Octets(in, v.IpAddress);
    Octets(in, v.NetMask);
    Octets(in, v.Gateway);
    v.Apn = TickedText(in);
    v.Ssid = TickedText(in);
    v.Password = TickedText(in);
    v.WifiAuthentication = Choice(in, kWifiAuthenticationCount);
    v.WifiProtocol = Choice(in, kWifiProtocolCount);
    v.WifiEncryption = Choice(in, kWifiEncryptionCount);
    v.Identity = Text(in);
    v.Phase1 = Text(in);
    v.Phase2 = Text(in);
    v.BackOffice = Choice(in, kBackOfficeCount);
    v.LocalListSupport = Choice(in, kLocalListSupportCount);
    v.OfflinePolicy = Choice(in, kOfflinePolicyCount);
    v.ChargeBoxId = TickedText(in);
    v.ServerUrl = TickedText(in);
    return v;
}

// Every UTF-16 unit of the record's texts.
std::set<char32_t> InputCharacters(const TConfigValues& v)
{
    std::set<char32_t> set;
    auto add = [&set](const QString& text) {
        for (const QChar c : text)
            set.insert(c.unicode());
    };
    add(v.ModelName);
    for (const TOctetTexts* octets : {&v.IpAddress, &v.NetMask, &v.Gateway}) {
        for (const QString& octet : *octets)
            add(octet);
    }
    for (const TConfigText* t : {&v.Apn, &v.Ssid, &v.Password, &v.ChargeBoxId, &v.ServerUrl})
        add(t->Text);
    add(v.Identity);
    add(v.Phase1);
    add(v.Phase2);
    return set;
}

std::string Show(const std::string& got, const std::string& want)
{
    return "got:      \"" + fuzzcheck::Escaped(got) + "\"\nexpected: \"" + fuzzcheck::Escaped(want) + "\"";
}

// The program's own label table is the one written out above.
void CheckLabelTable()
{
    static bool checked = false;
    if (checked)
        return;
    checked = true;
    // A line the program has and this reference lacks is named, so that the
    // reference is extended by hand rather than the check loosened.
    for (size_t i = 0; i < ConfigLabels.size(); ++i)
        FUZZ_CHECK(i < static_cast<size_t>(kLabelCount) && ConfigLabels[i] == kLabels[i],
                   "the reference composer lacks the line \"" + ConfigLabels[i] + "\" (label " + std::to_string(i)
                       + "); write it into kLabels and the reference composer");
    FUZZ_CHECK(ConfigLabels.size() == static_cast<size_t>(kLabelCount), "ConfigLabels has the wrong length");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CheckLabelTable();

    FuzzedDataProvider in(data, size);
    const TConfigValues values = Record(in);
    const std::string text = ComposeConfiguration(values);
    const std::string shown = "text: \"" + fuzzcheck::Escaped(text) + "\"";

    // WIZARD_FUZZ_SHOW=1 build-fuzz/fuzz/fuzz_compose FILE shows what a seed
    // composes to.
    static const bool show = std::getenv("WIZARD_FUZZ_SHOW") != nullptr;
    if (show)
        std::fprintf(stderr, "%s\n", shown.c_str());

    // Lines, each ended by LF; no CR anywhere, no LF inside a line, and no
    // NUL that would end the text early for a reader.
    FUZZ_CHECK(!text.empty() && text.back() == '\n', shown);
    FUZZ_CHECK(text.find('\r') == std::string::npos, shown);
    FUZZ_CHECK(text.find('\0') == std::string::npos, shown);

    // Each line starts with a label, in strictly increasing label order.
    std::vector<int> labels;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        const std::string line = text.substr(start, end - start);
        int found = -1;
        // Longest match, although no label is the start of another.
        for (int i = 0; i < kLabelCount; ++i) {
            if (line.compare(0, std::char_traits<char>::length(kLabels[i]), kLabels[i]) == 0
                && (found < 0
                    || std::char_traits<char>::length(kLabels[i]) > std::char_traits<char>::length(kLabels[found])))
                found = i;
        }
        FUZZ_CHECK(found >= 0, "line without a label: \"" + fuzzcheck::Escaped(line) + "\"\n" + shown);
        FUZZ_CHECK(labels.empty() || found > labels.back(),
                   "label out of order: \"" + fuzzcheck::Escaped(line) + "\"\n" + shown);
        labels.push_back(found);
        start = end + 1;
    }

    // The factory default line: always there, first or right after the model
    // name, and the last line when the factory default is "On".
    const bool hasModelName = !labels.empty() && labels[0] == kModelName;
    const size_t factoryAt = hasModelName ? 1 : 0;
    FUZZ_CHECK(labels.size() > factoryAt && labels[factoryAt] == kFactoryDefault, shown);
    if (values.FactoryDefault == 1)
        FUZZ_CHECK(labels.size() == factoryAt + 1, "factory default On, yet more lines\n" + shown);

    // Bytes outside ASCII come from characters of the input.
    const std::set<char32_t> characters = InputCharacters(values);
    for (const unsigned char byte : text) {
        if (byte >= 0x80)
            FUZZ_CHECK(characters.count(FromCp1252(byte)) != 0,
                       "byte " + std::to_string(byte) + " stands for no input character\n" + shown);
    }

    // The same record composes to the same text.
    FUZZ_CHECK(ComposeConfiguration(values) == text, shown);

    // Line for line what the rules give.
    const std::string expected = Join(ReferenceLines(values));
    FUZZ_CHECK(text == expected, Show(text, expected));
    return 0;
}
