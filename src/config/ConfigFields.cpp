/*
 * Builds the table that ties each label to its member of the record, its list and codes, its
 * limits, its group and its message, so that other code can walk the rows instead of naming
 * settings. Small builders make the rows, each filling only the columns its kind uses, so Kind
 * must be checked before a member pointer is followed. The functions after the table work on one
 * row: they fetch an entered text, check a number, or lead from a code or a word back to a list
 * position.
 */
#include "config/ConfigFields.h"

#include "config/ConfigComposer.h"

#include <string>

namespace {

AnsiString Position(int position) { return IntToAnsi(position); }

// 0 for the first item, position + 1 for the others: the value 1 is never
// written, the charger reads it as a mode of its own.
AnsiString SkipOne(int position) { return IntToAnsi(position == 0 ? 0 : position + 1); }

// The kilowatt figure shown: the list starts at 10.
AnsiString Kilowatts(int position) { return IntToAnsi(position + 10); }

// Position 1 gives "80". The position is not checked, so the list used with this function must not
// have more items than there are codes here.
AnsiString SocPercent(int position)
{
    static const char* const kCodes[] = {"0", "80", "100"};
    return kCodes[position];
}

// The codes stand in a list parallel to TimeZoneItems: both must keep the same order and length,
// or a zone is written with another zone's code.
AnsiString TimeZone(int position) { return TimeZoneCodes[static_cast<size_t>(position)]; }

using V = TConfigValues;
using K = TFieldKind;
using G = TSettingGroup;

// Takes a finished row and returns it with its group set. Rows built without this call keep the
// group that TConfigField starts with.
TConfigField On(G group, TConfigField field)
{
    field.Group = group;
    return field;
}

// The row keeps the address of `items`, so the list must outlive the table. `code` must accept
// every position of that list, because PositionOfCode tries them all. Left out, it writes the
// position itself.
TConfigField Choice(ConfigLabel label, TConfigChoice V::*member, const OptionList& items, const char* missing,
                    AnsiString (*code)(int) = Position)
{
    TConfigField f {label, K::Choice};
    f.Items = &items;
    f.Code = code;
    f.Choice = member;
    f.Missing = missing;
    return f;
}

TConfigField Text(ConfigLabel label, TConfigText V::*member, int maxLength, const char* missing)
{
    TConfigField f {label, K::Text};
    f.Text = member;
    f.MaxLength = maxLength;
    f.Missing = missing;
    return f;
}

// A whole number typed into a ticked edit: digits only, as many as the
// largest value has.
[[maybe_unused]] TConfigField WholeNumber(ConfigLabel label, TConfigText V::*member, int min, int max,
                                          const char* missing)
{
    TConfigField f {label, K::WholeNumber};
    f.Text = member;
    // Derived from the largest value: a max of 500 allows 3 characters. 999 then still fits the
    // length and is left to the range check.
    f.MaxLength = int(std::to_string(max).size());
    f.Characters = TFieldCharacters::Digits;
    f.Min = min;
    f.Max = max;
    f.Missing = missing;
    return f;
}

TConfigField ModelName()
{
    TConfigField f {lblModelName, K::ModelName};
    f.Plain = &V::ModelName;
    f.MaxLength = kModelNameMaxLength;
    return f;
}

// These texts have no tick of their own, so the row points at a plain string. Whether they are
// written depends on the chosen Wi-Fi authentication, which the composer checks.
TConfigField Identity(ConfigLabel label, QString V::*member, const char* missing)
{
    TConfigField f {label, K::IdentityText};
    f.Plain = member;
    f.MaxLength = kNetworkTextMaxLength;
    f.Missing = missing;
    return f;
}

// The length and the digits-only rule hold for one octet, not for the whole address.
TConfigField Address(ConfigLabel label, TOctetTexts V::*member, const char* missing)
{
    TConfigField f {label, K::Address};
    f.Octets = member;
    f.MaxLength = kOctetMaxLength;
    f.Characters = TFieldCharacters::Digits;
    f.Missing = missing;
    return f;
}

// The record holds this choice as a bare number rather than a TConfigChoice. Position as its code
// function lets PositionOfCode handle the row like any other list.
TConfigField FactoryDefault()
{
    TConfigField f {lblFactoryDefault, K::FactoryDefault};
    f.Items = &FactoryDefaultItems;
    f.Code = Position;
    f.Number = &V::FactoryDefault;
    return f;
}

} // namespace

// The page checks' messages are the window's own words, as it has always
// shown them.
const std::array<TConfigField, kConfigLabelCount> ConfigFields = {
    ModelName(),
    FactoryDefault(),
    Choice(lblAuthenticationMode, &V::AuthenticationMode, AuthenticationModeItems,
           "Please select Authentication Mode !!", SkipOne),
    Choice(lblMaxChargingPower, &V::MaxChargingPower, MaxChargingPowerItems, "Please select Max. Charging Power !!",
           Kilowatts),
    Choice(lblMaxChargingDuration, &V::MaxChargingDuration, MaxChargingDurationItems,
           "Please select Max. Charging Duration !!"),
    Choice(lblMaxChargingSoc, &V::MaxChargingSoc, MaxChargingSocItems, "Please select Max. Charging SOC !!",
           SocPercent),
    Choice(lblTimeZone, &V::TimeZone, TimeZoneItems, "Please select Time Zone !!", TimeZone),
    Choice(lblDefaultLanguage, &V::DefaultLanguage, DefaultLanguageItems, "Please select Default Language !!"),
    On(G::Ethernet, Choice(lblDhcpClient, &V::DhcpClient, DhcpClientItems, "Please Select DHCP mode!!")),
    On(G::Ethernet, Address(lblIpAddress, &V::IpAddress, "Please fill the IP address!!")),
    On(G::Ethernet, Address(lblNetMask, &V::NetMask, "Please fill the Mask address!!")),
    On(G::Ethernet, Address(lblGateway, &V::Gateway, "Please fill the Gateway address!!")),
    On(G::Cellular, Text(lblApn, &V::Apn, kNetworkTextMaxLength, "Please fill APN!!")),
    On(G::Wifi, Text(lblSsid, &V::Ssid, kNetworkTextMaxLength, "Please fill SSID!!")),
    On(G::Wifi, Text(lblPassword, &V::Password, kNetworkTextMaxLength, "Please fill Password!!")),
    On(G::Wifi,
       Choice(lblWifiAuthentication, &V::WifiAuthentication, WifiAuthenticationItems,
              "Please Select Authentication method!!")),
    On(G::Wifi, Choice(lblWifiProtocol, &V::WifiProtocol, WifiProtocolItems, "Please Select Protocol type!!")),
    On(G::Wifi,
       Choice(lblWifiEncryption, &V::WifiEncryption, WifiEncryptionItems, "Please Select Encryption method!!")),
    On(G::Wifi, Identity(lblIdentity, &V::Identity, "Please fill Identity!!")),
    On(G::Wifi, Identity(lblPhase1, &V::Phase1, "Please fill Phase1!!")),
    On(G::Wifi, Identity(lblPhase2, &V::Phase2, "Please fill Phase2!!")),
    On(G::BackOffice,
       Choice(lblBackOffice, &V::BackOffice, BackOfficeItems, "Please Select Back Office type!!", SkipOne)),
    On(G::BackOffice,
       Choice(lblLocalListSupport, &V::LocalListSupport, LocalListSupportItems,
              "Please Select Local List Support type!!")),
    On(G::BackOffice,
       Choice(lblOfflinePolicy, &V::OfflinePolicy, OfflinePolicyItems, "Please Select Offline Policy type!!")),
    On(G::BackOffice, Text(lblChargeBoxId, &V::ChargeBoxId, kChargeBoxIdMaxLength, "Please fill Charge Box ID!!")),
    On(G::BackOffice, Text(lblServerUrl, &V::ServerUrl, kServerUrlMaxLength, "Please fill Server URL!!")),
};

// Gives a pointer into `values`, valid only as long as that record lives. Null means there is no
// entered text to look at, which differs from a pointer to an empty text.
const QString* EnteredText(const TConfigField& field, const TConfigValues& values)
{
    switch (field.Kind) {
    case TFieldKind::Text:
    case TFieldKind::WholeNumber:
        // An edit that is not ticked counts as not entered, even if its text is still there.
        return (values.*field.Text).Ticked ? &(values.*field.Text).Text : nullptr;
    case TFieldKind::IdentityText:
        return &(values.*field.Plain);
    case TFieldKind::ModelName: // its decoding takes only its own letters
    case TFieldKind::FactoryDefault:
    case TFieldKind::Choice:
    case TFieldKind::Address:
        return nullptr;
    }
    return nullptr;
}

// Expects a row built by WholeNumber, whose limits it uses. Leading zeros pass if the length
// allows: with a max of 500, "007" is read as 7, while "0007" is too long.
bool WholeNumberInRange(const TConfigField& field, const QString& text)
{
    if (text.isEmpty() || text.size() > field.MaxLength)
        return false;
    for (const QChar c : text) {
        // Compared with the ASCII digits because QChar::isDigit would also accept those of other
        // scripts. Signs and spaces fail here too.
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    // toInt gives 0 for a number too large for an int, which could pass as a real 0; the length
    // check above comes first and turns away overlong input.
    const int value = text.toInt();
    return value >= field.Min && value <= field.Max;
}

// Runs the row's own code function over each position and compares, so reading cannot drift from
// writing. With SkipOne, "2" leads to position 1, while "1" matches nothing and gives -1. The
// match is exact: "02" is not "2". If two items share a code, the first one wins.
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

// Looks for the item's shown text instead of its code, so "on" finds the item "On".
int PositionOfWord(const TConfigField& field, const AnsiString& word)
{
    if (!field.Items)
        return -1;
    const QString wanted = FromAnsi(word);
    for (size_t position = 0; position < field.Items->size(); ++position) {
        // Both sides are compared as QString, so that ignoring case also works for letters beyond
        // ASCII.
        if (FromAnsi((*field.Items)[position]).compare(wanted, Qt::CaseInsensitive) == 0)
            return int(position);
    }
    return -1;
}
