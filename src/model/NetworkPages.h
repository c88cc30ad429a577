#pragma once
// The network setting pages a unit has, by the network option letter of its
// model name (position 10).

#include <string>

struct TNetworkPages {
    bool Ethernet = false;
    bool Cellular = false; // the 3G page
    bool Wifi = false;

    bool Any() const { return Ethernet || Cellular || Wifi; }
};

// The letters of position 10 that name a network option, in alphabetical
// order; any other letter is not a model's.
inline constexpr const char* kNetworkOptions = "AENUW";

inline TNetworkPages NetworkPagesOf(char networkOption)
{
    switch (networkOption) {
    case 'A':
        return {true, true, true};
    case 'E':
        return {true, false, false};
    case 'U':
        return {true, true, false};
    case 'W':
        return {true, false, true};
    default:
        return {};
    }
}

// "Ethernet, 3G, Wi-Fi" in the order the wizard shows them; "none".
inline std::string NetworkPagesText(const TNetworkPages& pages)
{
    std::string text;
    auto add = [&text](bool has, const char* name) {
        if (!has)
            return;
        if (!text.empty())
            text.append(", ");
        text.append(name);
    };
    add(pages.Ethernet, "Ethernet");
    add(pages.Cellular, "3G");
    add(pages.Wifi, "Wi-Fi");
    return text.empty() ? "none" : text;
}

// The setting pages whose settings a unit uses or not by its network
// option: every setting belongs to one. The back office is reached over
// whichever network the unit has.
enum class TSettingGroup { System, Ethernet, Cellular, Wifi, BackOffice };

inline bool HasGroup(const TNetworkPages& pages, TSettingGroup group)
{
    switch (group) {
    case TSettingGroup::Ethernet:
        return pages.Ethernet;
    case TSettingGroup::Cellular:
        return pages.Cellular;
    case TSettingGroup::Wifi:
        return pages.Wifi;
    case TSettingGroup::BackOffice:
        return pages.Any();
    case TSettingGroup::System:
        break;
    }
    return true;
}

// The group's page as the wizard titles it: "Wi-Fi", "3G", "OCPP".
inline const char* GroupName(TSettingGroup group)
{
    switch (group) {
    case TSettingGroup::Ethernet:
        return "Ethernet";
    case TSettingGroup::Cellular:
        return "3G";
    case TSettingGroup::Wifi:
        return "Wi-Fi";
    case TSettingGroup::BackOffice:
        return "OCPP";
    case TSettingGroup::System:
        break;
    }
    return "System";
}

// The network option letters of the models that have the group's page:
// "AW" for Wi-Fi.
inline std::string NetworkOptionsWith(TSettingGroup group)
{
    std::string letters;
    for (const char* option = kNetworkOptions; *option != '\0'; ++option) {
        if (HasGroup(NetworkPagesOf(*option), group))
            letters += *option;
    }
    return letters;
}
