#include "ConfigComposer.h"

#include "OptionLists.h"
#include "platform/LineEnds.h"

#include <string>

AnsiString JoinAnsi(const AnsiString& first, const AnsiString& second)
{
    AnsiString joined;
    joined.reserve(first.size() + second.size());
    joined.append(first).append(second);
    return joined;
}

AnsiString IntToAnsi(int value) { return std::to_string(value); }

namespace {

// The codes written for the SOC choices, by position.
const char* const kSocCodes[] = {"0", "80", "100"};

class Composer {
public:
    void Line(ConfigLabel label, const AnsiString& value)
    {
        FText.append(ConfigLabels[label]).append(value).push_back('\n');
    }

    AnsiString Take() { return std::move(FText); }

private:
    AnsiString FText;
};

// A ticked drop-down with an item of its list chosen.
bool Chosen(const TConfigChoice& choice, const OptionList& list)
{
    return choice.Ticked && choice.Index >= 0 && static_cast<size_t>(choice.Index) < list.size();
}

// 0 for the first item, position + 1 for the others: the value 1 is never
// written, the charger reads it as a mode of its own.
int SkipOneCode(int index) { return index == 0 ? 0 : index + 1; }

// An edit's text as a value. The window's edits never hold a line break or
// a NUL; a record made elsewhere is cut at the first one, as the edits cut
// pasted text, so that a value can never add a line to the file or end it.
AnsiString TextValue(const QString& text) { return ToAnsi(FirstLine(text).toString()); }

// A text counts as present when something is left of it after the cut.
bool Present(const TConfigText& text) { return text.Ticked && !TextValue(text.Text).empty(); }

AnsiString Octets(const TOctetTexts& octets)
{
    AnsiString text = TextValue(octets[0]);
    for (size_t i = 1; i < octets.size(); ++i)
        text.append(".").append(TextValue(octets[i]));
    return text;
}

} // namespace

AnsiString ComposeConfiguration(const TConfigValues& v)
{
    Composer out;

    if (const AnsiString modelName = TextValue(v.ModelName); !modelName.empty())
        out.Line(lblModelName, modelName);
    out.Line(lblFactoryDefault, IntToAnsi(v.FactoryDefault));
    if (v.FactoryDefault == kFactoryDefaultOn)
        return out.Take();

    if (Chosen(v.AuthenticationMode, AuthenticationModeItems))
        out.Line(lblAuthenticationMode, IntToAnsi(SkipOneCode(v.AuthenticationMode.Index)));
    if (Chosen(v.MaxChargingPower, MaxChargingPowerItems))
        out.Line(lblMaxChargingPower, IntToAnsi(v.MaxChargingPower.Index + 10));
    if (Chosen(v.MaxChargingDuration, MaxChargingDurationItems))
        out.Line(lblMaxChargingDuration, IntToAnsi(v.MaxChargingDuration.Index));
    if (Chosen(v.MaxChargingSoc, MaxChargingSocItems))
        out.Line(lblMaxChargingSoc, kSocCodes[v.MaxChargingSoc.Index]);
    if (Chosen(v.TimeZone, TimeZoneCodes))
        out.Line(lblTimeZone, TimeZoneCodes[static_cast<size_t>(v.TimeZone.Index)]);
    if (Chosen(v.DefaultLanguage, DefaultLanguageItems))
        out.Line(lblDefaultLanguage, IntToAnsi(v.DefaultLanguage.Index));

    if (Chosen(v.DhcpClient, DhcpClientItems)) {
        out.Line(lblDhcpClient, IntToAnsi(v.DhcpClient.Index));
        if (v.DhcpClient.Index == kDhcpOff) {
            out.Line(lblIpAddress, Octets(v.IpAddress));
            out.Line(lblNetMask, Octets(v.NetMask));
            out.Line(lblGateway, Octets(v.Gateway));
        }
    }

    if (Present(v.Apn))
        out.Line(lblApn, TextValue(v.Apn.Text));
    if (Present(v.Ssid))
        out.Line(lblSsid, TextValue(v.Ssid.Text));
    if (Present(v.Password))
        out.Line(lblPassword, TextValue(v.Password.Text));
    if (Chosen(v.WifiAuthentication, WifiAuthenticationItems))
        out.Line(lblWifiAuthentication, IntToAnsi(v.WifiAuthentication.Index));
    if (Chosen(v.WifiProtocol, WifiProtocolItems))
        out.Line(lblWifiProtocol, IntToAnsi(v.WifiProtocol.Index));
    if (Chosen(v.WifiEncryption, WifiEncryptionItems))
        out.Line(lblWifiEncryption, IntToAnsi(v.WifiEncryption.Index));

    // The identity lines follow "WPA-EAP" and "802.1x", each on its own text.
    const bool identityCalled
        = Chosen(v.WifiAuthentication, WifiAuthenticationItems) && v.WifiAuthentication.Index >= 1;
    if (const AnsiString text = TextValue(v.Identity); identityCalled && !text.empty())
        out.Line(lblIdentity, text);
    if (const AnsiString text = TextValue(v.Phase1); identityCalled && !text.empty())
        out.Line(lblPhase1, text);
    if (const AnsiString text = TextValue(v.Phase2); identityCalled && !text.empty())
        out.Line(lblPhase2, text);

    if (Chosen(v.BackOffice, BackOfficeItems))
        out.Line(lblBackOffice, IntToAnsi(SkipOneCode(v.BackOffice.Index)));
    if (Chosen(v.LocalListSupport, LocalListSupportItems))
        out.Line(lblLocalListSupport, IntToAnsi(v.LocalListSupport.Index));
    if (Chosen(v.OfflinePolicy, OfflinePolicyItems))
        out.Line(lblOfflinePolicy, IntToAnsi(v.OfflinePolicy.Index));
    if (Present(v.ChargeBoxId))
        out.Line(lblChargeBoxId, TextValue(v.ChargeBoxId.Text));
    if (Present(v.ServerUrl))
        out.Line(lblServerUrl, TextValue(v.ServerUrl.Text));

    return out.Take();
}
