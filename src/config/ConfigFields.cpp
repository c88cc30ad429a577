#include "config/ConfigFields.h"

#include "config/ConfigComposer.h"

namespace {

AnsiString Position(int position) { return IntToAnsi(position); }

// 0 for the first item, position + 1 for the others: the value 1 is never
// written, the charger reads it as a mode of its own.
AnsiString SkipOne(int position) { return IntToAnsi(position == 0 ? 0 : position + 1); }

// The kilowatt figure shown: the list starts at 10.
AnsiString Kilowatts(int position) { return IntToAnsi(position + 10); }

AnsiString SocPercent(int position)
{
    static const char* const kCodes[] = {"0", "80", "100"};
    return kCodes[position];
}

AnsiString TimeZone(int position) { return TimeZoneCodes[static_cast<size_t>(position)]; }

using V = TConfigValues;
using K = TFieldKind;
using G = TSettingGroup;

TConfigField On(G group, TConfigField field)
{
    field.Group = group;
    return field;
}

TConfigField Choice(ConfigLabel label, TConfigChoice V::*member, const OptionList& items,
                    AnsiString (*code)(int) = Position)
{
    TConfigField f {label, K::Choice};
    f.Items = &items;
    f.Code = code;
    f.Choice = member;
    return f;
}

TConfigField Text(ConfigLabel label, TConfigText V::*member, int maxLength)
{
    TConfigField f {label, K::Text};
    f.Text = member;
    f.MaxLength = maxLength;
    return f;
}

TConfigField Plain(ConfigLabel label, TFieldKind kind, QString V::*member, int maxLength)
{
    TConfigField f {label, kind};
    f.Plain = member;
    f.MaxLength = maxLength;
    return f;
}

TConfigField Address(ConfigLabel label, TOctetTexts V::*member)
{
    TConfigField f {label, K::Address};
    f.Octets = member;
    f.MaxLength = kOctetMaxLength;
    return f;
}

TConfigField FactoryDefault()
{
    TConfigField f {lblFactoryDefault, K::FactoryDefault};
    f.Items = &FactoryDefaultItems;
    f.Code = Position;
    f.Number = &V::FactoryDefault;
    return f;
}

} // namespace

const std::array<TConfigField, kConfigLabelCount> ConfigFields = {
    Plain(lblModelName, K::ModelName, &V::ModelName, kModelNameMaxLength),
    FactoryDefault(),
    Choice(lblAuthenticationMode, &V::AuthenticationMode, AuthenticationModeItems, SkipOne),
    Choice(lblMaxChargingPower, &V::MaxChargingPower, MaxChargingPowerItems, Kilowatts),
    Choice(lblMaxChargingDuration, &V::MaxChargingDuration, MaxChargingDurationItems),
    Choice(lblMaxChargingSoc, &V::MaxChargingSoc, MaxChargingSocItems, SocPercent),
    Choice(lblTimeZone, &V::TimeZone, TimeZoneItems, TimeZone),
    Choice(lblDefaultLanguage, &V::DefaultLanguage, DefaultLanguageItems),
    On(G::Ethernet, Choice(lblDhcpClient, &V::DhcpClient, DhcpClientItems)),
    On(G::Ethernet, Address(lblIpAddress, &V::IpAddress)),
    On(G::Ethernet, Address(lblNetMask, &V::NetMask)),
    On(G::Ethernet, Address(lblGateway, &V::Gateway)),
    On(G::Cellular, Text(lblApn, &V::Apn, kNetworkTextMaxLength)),
    On(G::Wifi, Text(lblSsid, &V::Ssid, kNetworkTextMaxLength)),
    On(G::Wifi, Text(lblPassword, &V::Password, kNetworkTextMaxLength)),
    On(G::Wifi, Choice(lblWifiAuthentication, &V::WifiAuthentication, WifiAuthenticationItems)),
    On(G::Wifi, Choice(lblWifiProtocol, &V::WifiProtocol, WifiProtocolItems)),
    On(G::Wifi, Choice(lblWifiEncryption, &V::WifiEncryption, WifiEncryptionItems)),
    On(G::Wifi, Plain(lblIdentity, K::IdentityText, &V::Identity, kNetworkTextMaxLength)),
    On(G::Wifi, Plain(lblPhase1, K::IdentityText, &V::Phase1, kNetworkTextMaxLength)),
    On(G::Wifi, Plain(lblPhase2, K::IdentityText, &V::Phase2, kNetworkTextMaxLength)),
    On(G::BackOffice, Choice(lblBackOffice, &V::BackOffice, BackOfficeItems, SkipOne)),
    On(G::BackOffice, Choice(lblLocalListSupport, &V::LocalListSupport, LocalListSupportItems)),
    On(G::BackOffice, Choice(lblOfflinePolicy, &V::OfflinePolicy, OfflinePolicyItems)),
    On(G::BackOffice, Text(lblChargeBoxId, &V::ChargeBoxId, kChargeBoxIdMaxLength)),
    On(G::BackOffice, Text(lblServerUrl, &V::ServerUrl, kServerUrlMaxLength)),
};

int PositionOfCode(const TConfigField& field, const AnsiString& code)
{
    if (!field.Items || !field.Code)
        return -1;
    const int count = static_cast<int>(field.Items->size());
    for (int position = 0; position < count; ++position) {
        if (field.Code(position) == code)
            return position;
    }
    return -1;
}

int PositionOfWord(const TConfigField& field, const AnsiString& word)
{
    if (!field.Items)
        return -1;
    const QString wanted = FromAnsi(word);
    for (size_t position = 0; position < field.Items->size(); ++position) {
        if (FromAnsi((*field.Items)[position]).compare(wanted, Qt::CaseInsensitive) == 0)
            return int(position);
    }
    return -1;
}
