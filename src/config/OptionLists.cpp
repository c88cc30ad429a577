/*
 * Builds the option lists and line labels as constant global vectors, before main runs. Some are
 * spelled out, while number ranges and time zone codes are computed by the helpers. Since a choice
 * is stored as a position, inserting or reordering items changes what existing positions mean,
 * including the constants in the header.
 */
#include "config/OptionLists.h"

#include <string>

namespace {

// "first", "first + 1", ... as decimal texts.
OptionList NumberTexts(int first, int count)
{
    OptionList list;
    list.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        list.push_back(std::to_string(first + i));
    return list;
}

OptionList DurationTexts()
{
    // Starting at 0 makes each position equal its number, so position 30 holds "30"; position 0 is
    // then overwritten.
    OptionList list = NumberTexts(0, 256);
    list[0] = "No Limitation";
    return list;
}

// The code written for a time zone: its item without the leading "UTC".
OptionList TimeZoneCodesOf(const OptionList& items)
{
    OptionList codes;
    codes.reserve(items.size());
    // One code per item in the same order, so a position fits both lists: "UTC-09:30" gives
    // "-09:30". An item shorter than three characters would make substr throw.
    for (const AnsiString& item : items)
        codes.push_back(item.substr(3));
    return codes;
}

} // namespace

// Defined in one place so that they are built in this order and released in
// the reverse order.
const OptionList FactoryDefaultItems = {"Off", "On"};
const OptionList AuthenticationModeItems = {"Tavik Card", "No Authentication", "OCPP"};
const OptionList MaxChargingPowerItems = NumberTexts(10, 16);
const OptionList MaxChargingDurationItems = DurationTexts();
const OptionList MaxChargingSocItems = {"Disable", "80%", "100%"};
const OptionList TimeZoneItems = {
    "UTC-12:00", "UTC-11:00", "UTC-10:00", "UTC-09:30", "UTC-09:00", "UTC-08:00", "UTC-07:00", "UTC-06:00",
    "UTC-05:00", "UTC-04:00", "UTC-03:30", "UTC-03:00", "UTC-02:00", "UTC-01:00", "UTC+00:00", "UTC+01:00",
    "UTC+02:00", "UTC+03:00", "UTC+03:30", "UTC+04:00", "UTC+04:30", "UTC+05:00", "UTC+05:30", "UTC+05:45",
    "UTC+06:00", "UTC+06:30", "UTC+07:00", "UTC+08:00", "UTC+09:00", "UTC+09:30", "UTC+10:00", "UTC+10:30",
    "UTC+11:00", "UTC+12:00", "UTC+12:45", "UTC+13:00", "UTC+14:00",
};
// Must stay below TimeZoneItems: built earlier, it would copy from a vector not yet constructed.
const OptionList TimeZoneCodes = TimeZoneCodesOf(TimeZoneItems);
const OptionList DefaultLanguageItems = {"English"};
const OptionList BackOfficeItems = {"OCPP 1.5-S", "OCPP 1.6-J"};
const OptionList LocalListSupportItems = {"Disable", "Enable"};
const OptionList OfflinePolicyItems = {
    "Accept local list only",
    "Accept Tavik Card Only",
    "No Authentication",
    "Charger Unavailable",
};
// "On" comes first here, unlike in FactoryDefaultItems; kDhcpOn and kDhcpOff rely on it.
const OptionList DhcpClientItems = {"On", "Off"};
const OptionList WifiAuthenticationItems = {"WPA-PSK", "WPA-EAP", "802.1x"};
const OptionList WifiProtocolItems = {"WPA2", "WPA", "WEP", "None"};
const OptionList WifiEncryptionItems = {"AES", "TKIP", "AES/TKIP"};
// Indexed by the ConfigLabel enum, so both must keep the same order and length.
const OptionList ConfigLabels = {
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
    "Prorocol:", // Misspelt on purpose: written files and the units that read them depend on it.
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
