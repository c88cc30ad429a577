#pragma once
// The wizard's page numbers. Each page's tab sheet has the page index one
// less than its number.

#include "model/NetworkPages.h"

enum TWizardPage {
    wpSystem = 1,
    wpEthernet = 2,
    wpWifi = 3,
    wp3G = 4,
    wpOcpp = 5,
    wpFinish = 6,
};

// The page on which a setting of the group stands.
constexpr TWizardPage WizardPageOf(TSettingGroup group)
{
    switch (group) {
    case TSettingGroup::Ethernet:
        return wpEthernet;
    case TSettingGroup::Cellular:
        return wp3G;
    case TSettingGroup::Wifi:
        return wpWifi;
    case TSettingGroup::BackOffice:
        return wpOcpp;
    case TSettingGroup::System:
        break;
    }
    return wpSystem;
}
