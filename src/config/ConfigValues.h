#pragma once
// The values of the wizard's controls that the configuration file is made
// from, read at the moment of a save.

#include "config/OptionLists.h"

#include <QString>

#include <array>

// A drop-down setting: whether its check box is ticked, and the position of
// the chosen item in its option list (-1 for none).
struct TConfigChoice {
    bool Ticked = false;
    int Index = -1;
};

// An edit setting: whether its check box is ticked, and the edit's text.
struct TConfigText {
    bool Ticked = false;
    QString Text;
};

using TOctetTexts = std::array<QString, 4>;

struct TConfigValues {
    QString ModelName;
    int FactoryDefault = -1;

    // System page
    TConfigChoice AuthenticationMode;
    TConfigChoice MaxChargingPower;
    TConfigChoice MaxChargingDuration;
    TConfigChoice MaxChargingSoc;
    TConfigChoice TimeZone;
    TConfigChoice DefaultLanguage;

    // Ethernet page
    TConfigChoice DhcpClient;
    TOctetTexts IpAddress;
    TOctetTexts NetMask;
    TOctetTexts Gateway;

    // 3G page
    TConfigText Apn;

    // Wi-Fi page
    TConfigText Ssid;
    TConfigText Password;
    TConfigChoice WifiAuthentication;
    TConfigChoice WifiProtocol;
    TConfigChoice WifiEncryption;
    QString Identity;
    QString Phase1;
    QString Phase2;

    // OCPP page
    TConfigChoice BackOffice;
    TConfigChoice LocalListSupport;
    TConfigChoice OfflinePolicy;
    TConfigText ChargeBoxId;
    TConfigText ServerUrl;
};

// The one rule for a static address: "DHCP Client" ticked and "Off". Only
// then are the unit's address, mask and gateway written, read and checked.
inline bool HasStaticAddress(const TConfigValues& values)
{
    return values.DhcpClient.Ticked && values.DhcpClient.Index == kDhcpOff;
}
