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
