#pragma once
// The fixed option lists of the drop-downs and the labels of the
// configuration file's lines.
//
// A choice is always its position in its list, never its text: equal texts
// in different lists mean different things. The lists are built once at
// program start, in the order below, before any window exists, and released
// in reverse order at program exit.

#include "text/AnsiText.h"

#include <vector>

using OptionList = std::vector<AnsiString>;

extern const OptionList FactoryDefaultItems; // "Off", "On"
extern const OptionList AuthenticationModeItems;
extern const OptionList MaxChargingPowerItems; // "10" .. "25"
extern const OptionList MaxChargingDurationItems; // "No Limitation", "1" .. "255"
extern const OptionList MaxChargingSocItems;
extern const OptionList TimeZoneItems;
extern const OptionList TimeZoneCodes; // the code written for each time zone
extern const OptionList DefaultLanguageItems;
extern const OptionList BackOfficeItems;
extern const OptionList LocalListSupportItems;
extern const OptionList OfflinePolicyItems;
extern const OptionList DhcpClientItems; // "On", "Off"
extern const OptionList WifiAuthenticationItems;
extern const OptionList WifiProtocolItems;
extern const OptionList WifiEncryptionItems;
extern const OptionList ConfigLabels; // the line labels, in file order

// Positions of the choices the program acts on.
constexpr int kFactoryDefaultOff = 0; // in FactoryDefaultItems
constexpr int kFactoryDefaultOn = 1;
constexpr int kDhcpOn = 0; // in DhcpClientItems
constexpr int kDhcpOff = 1;
constexpr int kWifiPsk = 0; // in WifiAuthenticationItems
constexpr int kWifiEap = 1;
constexpr int kWifi8021x = 2;
// "WPA-EAP" and "802.1x" call for an identity (Identity, Phase1, Phase2);
// "WPA-PSK" and no choice (-1) do not.
constexpr bool AuthenticationNeedsIdentity(int position) { return position == kWifiEap || position == kWifi8021x; }
constexpr int kBackOfficeOcpp15 = 0; // in BackOfficeItems
constexpr int kBackOfficeOcpp16 = 1;

// Positions in ConfigLabels.
enum ConfigLabel {
    lblModelName,
    lblFactoryDefault,
    lblAuthenticationMode,
    lblMaxChargingPower,
    lblMaxChargingDuration,
    lblMaxChargingSoc,
    lblTimeZone,
    lblDefaultLanguage,
    lblDhcpClient,
    lblIpAddress,
    lblNetMask,
    lblGateway,
    lblApn,
    lblSsid,
    lblPassword,
    lblWifiAuthentication,
    lblWifiProtocol,
    lblWifiEncryption,
    lblIdentity,
    lblPhase1,
    lblPhase2,
    lblBackOffice,
    lblLocalListSupport,
    lblOfflinePolicy,
    lblChargeBoxId,
    lblServerUrl,
    kConfigLabelCount
};
