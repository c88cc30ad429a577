/*
 * Adds warnings to a configuration that has been read: settings that parse but are doubtful,
 * contradict each other or do not suit the unit's model. CheckConfiguration reads the bytes first,
 * then AddConfigWarnings runs the checks of one Warner over the result. The checks share that
 * reading: they look at its values, line numbers and encoding, and append to its problem list
 * without changing a value. A final sort merges the new warnings with the problems the reader had
 * already found.
 */
#include "config/ConfigCheck.h"

#include "config/ConfigAddress.h"
#include "config/ConfigFields.h"
#include "model/NetworkPages.h"
#include "text/ShownText.h"

#include <QUrl>

#include <algorithm>
#include <bit>
#include <cstdint>

namespace {

// What is wrong with a URL, in its first words: Qt's error text goes on
// to repeat the URL part by part.
QString UrlProblem(const QUrl& url)
{
    // The caller also comes here for a URL that parses but has no host. Qt has no error text for
    // that case, so it needs words of its own.
    if (url.isValid())
        return QStringLiteral("it names no host");
    const QString error = url.errorString();
    // Without a semicolon indexOf gives -1, and left(-1) keeps the whole text.
    return error.left(error.indexOf(QLatin1Char(';'))).toLower();
}

// V refers to the values inside R, so the reading must outlive this object. Appending to
// R.Problems leaves V untouched.
class Warner {
public:
    explicit Warner(TConfigReading& reading)
        : R(reading)
        , V(reading.Values)
    {
    }

    void ServerUrl()
    {
        if (!V.ServerUrl.Ticked)
            return;
        // StrictMode stops Qt from mending the text: its tolerant default would encode a stray
        // space or percent sign and the slip would go unreported.
        const QUrl url(V.ServerUrl.Text, QUrl::StrictMode);
        const QString scheme = url.scheme().toLower();
        if (!url.isValid() || url.host().isEmpty())
            Warn(lblServerUrl, "the server URL does not parse as a URL: " + ToAnsi(UrlProblem(url)));
        else if (scheme != QLatin1String("ws") && scheme != QLatin1String("wss"))
            Warn(lblServerUrl, "the server URL is not a ws:// or wss:// address, which is what the charger speaks");
        else if (scheme == QLatin1String("ws"))
            Warn(lblServerUrl,
                 "the connection to the back office is not encrypted (ws://); use wss:// where the "
                 "back office offers it");
        // This stands outside the chain above, which gives at most one warning, so a URL with a
        // wrong scheme or no encryption is still looked at for a password.
        if (UrlHasPassword(V.ServerUrl.Text))
            Warn(lblServerUrl,
                 "the server URL holds a password, which the file keeps in the clear: anyone who "
                 "can read the file can read the password");
    }

    void Wifi()
    {
        if (V.Ssid.Ticked) {
            // The limit counts bytes, not characters: 17 letters "é" are 34 bytes as UTF-8 and
            // draw the warning.
            const qsizetype bytes = V.Ssid.Text.toUtf8().size();
            if (bytes > 32)
                Warn(lblSsid,
                     "the SSID takes " + std::to_string(bytes)
                         + " bytes as UTF-8; a Wi-Fi network name has at most 32");
        }
        // The length rule belongs to pre-shared keys, so a password beside another authentication
        // choice is not measured. A ticked but empty password counts as length 0 and is warned
        // about.
        const bool psk = V.WifiAuthentication.Ticked && V.WifiAuthentication.Index == kWifiPsk;
        if (psk && V.Password.Ticked) {
            const qsizetype length = V.Password.Text.size();
            if (length < 8 || length > 63)
                Warn(lblPassword,
                     "a WPA pre-shared key has 8 to 63 characters; this password has " + std::to_string(length),
                     lblWifiAuthentication);
        }
    }

    // No one types a control character into the wizard's edits; in a file
    // it is a slip of an editor or a planted escape sequence, and the
    // charger may show or use it wrongly.
    void ControlCharacters()
    {
        for (const TConfigField& field : ConfigFields) {
            const QString* text = EnteredText(field, V);
            if (text && R.LineOf[size_t(field.Label)] != 0 && HasControls(*text))
                Warn(field.Label,
                     QuotedLabel(field.Label)
                         + " holds a control character, which a charger may "
                           "show or take wrongly: "
                         + QuotedValue(ToAnsi(*text)));
        }
    }

    void StaticAddress()
    {
        if (!HasStaticAddress(V))
            return;
        // Only addresses read without errors are looked at.
        for (const TOctetTexts* octets : {&V.IpAddress, &V.NetMask, &V.Gateway}) {
            // One unread address ends the whole check, since the comparisons below need the
            // address, mask and gateway together.
            if ((*octets)[0].isEmpty())
                return;
        }
        const uint32_t address = Number(V.IpAddress);
        const uint32_t mask = Number(V.NetMask);
        const uint32_t gateway = Number(V.Gateway);
        // A mask is a run of ones followed by zeros.
        const bool contiguous = std::countl_one(mask) + std::countr_zero(mask) >= 32;
        if (!contiguous)
            Warn(lblNetMask, "the network mask " + Dotted(mask) + " is not a run of ones followed by zeros");

        if (gateway == address)
            Warn(lblGateway, "the gateway is the unit's own address", lblIpAddress);
        else if ((gateway & mask) != (address & mask))
            Warn(lblGateway,
                 "the gateway " + Dotted(gateway) + " is outside the subnet of " + Dotted(address) + "/" + Dotted(mask),
                 lblIpAddress);

        // Point-to-point links (/31, /32) have no network or broadcast address.
        if (contiguous && std::countl_one(mask) <= 30) {
            if ((address & ~mask) == 0)
                Warn(lblIpAddress, Dotted(address) + " is the network address of its subnet, not a unit's", lblNetMask);
            else if ((address | mask) == 0xFFFFFFFFu)
                Warn(lblIpAddress, Dotted(address) + " is the broadcast address of its subnet, not a unit's",
                     lblNetMask);
        }
    }

    // A charger reads 8-bit Windows-1252 text; an editor's UTF-8 reaches it
    // as other characters than the ones typed.
    void Encoding()
    {
        if (R.Encoding != TConfigEncoding::Utf8 && R.Encoding != TConfigEncoding::Utf8Bom)
            return;
        AnsiString message = "the file is saved as UTF-8; save it from the wizard to convert it: a charger reads "
                             "Windows-1252 text";
        if (R.Encoding == TConfigEncoding::Utf8Bom)
            message += ", and takes the byte order mark for part of the first label";
        // The warning concerns the file as a whole, so it names no label and takes its line from
        // the reading.
        R.Problems.push_back({TConfigProblem::Warning, R.EncodingLine, -1, -1, std::move(message)});
    }

    // Bytes that are not UTF-8 make the whole file 8-bit text; UTF-8
    // characters beside them then read as two or three others each.
    void MixedEncoding()
    {
        const TMixedEncoding& mixed = R.Mixed;
        if (mixed.Utf8Line == 0 || mixed.NotUtf8Line == 0)
            return;
        R.Problems.push_back(
            {TConfigProblem::Warning, std::min(mixed.Utf8Line, mixed.NotUtf8Line), -1, -1,
             "the file mixes encodings: line " + std::to_string(mixed.NotUtf8Line)
                 + " holds bytes that are not UTF-8, so the file is read as Windows-1252, but line "
                 + std::to_string(mixed.Utf8Line)
                 + " holds a UTF-8 character, which then reads as other characters; save the file in one encoding "
                   "(from the wizard, or as UTF-8 after correcting it)"});
    }

    // An address written as the file holds it: a number with a leading
    // zero is octal to some network stacks.
    void LeadingZeros()
    {
        for (const int label : {lblIpAddress, lblNetMask, lblGateway}) {
            // ConfigFields is indexed by label here, so its entries must stay in label order, and
            // these three must have their Octets member set.
            const TOctetTexts& octets = V.*ConfigFields[size_t(label)].Octets;
            if (R.LineOf[size_t(label)] == 0 || octets[0].isEmpty())
                continue;
            // The address is rebuilt from the octets as written; going through AddressNumber would
            // drop the very zeros looked for.
            if (AnsiString warning = LeadingZeroWarning(DottedAddress(octets)); !warning.empty())
                Warn(label, std::move(warning));
        }
    }

    // Blanks around a text go to the charger as part of it, where they are
    // seldom meant and never seen.
    void TextBlanks()
    {
        auto look = [&](int label, const QString& text) {
            // The emptiness test must come first, as front() and back() need at least one
            // character. A text of a single blank counts as both leading and trailing.
            if (text.isEmpty() || R.LineOf[size_t(label)] == 0)
                return;
            const bool leading = text.front() == QLatin1Char(' ') || text.front() == QLatin1Char('\t');
            const bool trailing = text.back() == QLatin1Char(' ') || text.back() == QLatin1Char('\t');
            if (!leading && !trailing)
                return;
            const char* where = leading && trailing ? "begins and ends" : leading ? "begins" : "ends";
            Warn(label,
                 "the value of " + QuotedLabel(label) + " " + where
                     + " with a space, which the charger takes "
                       "as part of it: "
                     + QuotedValue(ToAnsi(text)));
        };
        for (const TConfigField& field : ConfigFields) {
            if (const QString* text = EnteredText(field, V))
                look(field.Label, *text);
        }
    }

    // Settings for a network page the unit does not have.
    void NetworkPages()
    {
        // Without a model name from the file there is no network option to judge the settings by.
        if (V.ModelName.isEmpty() || R.LineOf[lblModelName] == 0)
            return;
        const char option = R.Model.NetworkOption;
        const TNetworkPages pages = NetworkPagesOf(option);
        const AnsiString unit
            = "the unit's network option " + AnsiString(1, option) + " (" + NetworkPagesText(pages) + ")";
        // Indexed by the number of the TSettingGroup value, so a change to that enumeration's
        // order must be made here too.
        static const char* const kWhy[] = {
            "",
            " has no Ethernet; these settings are not used",
            " has no 3G; this setting is not used",
            " has no Wi-Fi; these settings are not used",
            " has no network to reach a back office; these settings are not used",
        };
        for (const TSettingGroup group :
             {TSettingGroup::Ethernet, TSettingGroup::Cellular, TSettingGroup::Wifi, TSettingGroup::BackOffice}) {
            if (!HasGroup(pages, group))
                Unused(group, unit + kWhy[int(group)]);
        }
    }

private:
    static uint32_t Number(const TOctetTexts& octets) { return AddressNumber(octets); }

    static AnsiString Dotted(uint32_t number) { return DottedAddress(number); }

    // One warning, on the first line of the group the file has.
    void Unused(TSettingGroup group, const AnsiString& message)
    {
        int line = 0;
        int label = -1;
        for (int l = 0; l < kConfigLabelCount; ++l) {
            if (GroupOf(l) != group)
                continue;
            const int at = R.LineOf[size_t(l)];
            if (at != 0 && (line == 0 || at < line)) {
                line = at;
                label = l;
            }
        }
        if (line != 0)
            R.Problems.push_back({TConfigProblem::Warning, line, label, lblModelName, message, false, true});
    }

    // The label must be a real one, because it indexes LineOf; only otherLabel may be -1, for a
    // warning that involves no second setting.
    void Warn(int label, AnsiString message, int otherLabel = -1)
    {
        R.Problems.push_back({TConfigProblem::Warning, R.LineOf[size_t(label)], label, otherLabel, std::move(message)});
    }

    TConfigReading& R;
    const TConfigValues& V;
};

} // namespace

// Call this once for a reading: nothing looks for earlier warnings, so a second call would append
// them again.
void AddConfigWarnings(TConfigReading& reading)
{
    Warner warner(reading);
    warner.ServerUrl();
    warner.Wifi();
    warner.ControlCharacters();
    warner.StaticAddress();
    warner.NetworkPages();
    warner.Encoding();
    warner.MixedEncoding();
    warner.LeadingZeros();
    warner.TextBlanks();
    // The checks append in their own order, so the list is sorted again. The stable sort keeps
    // problems that ProblemBefore ranks equal in the order they were added.
    std::stable_sort(reading.Problems.begin(), reading.Problems.end(), ProblemBefore);
}

// The warnings are added even when reading found errors, which is why the checks themselves skip
// values that are empty or have no line.
TConfigReading CheckConfiguration(std::string_view bytes)
{
    TConfigReading reading = ReadConfiguration(bytes);
    AddConfigWarnings(reading);
    return reading;
}
