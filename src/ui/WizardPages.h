#pragma once
// The wizard's page numbers. Each page's tab sheet has the page index one
// less than its number.

enum TWizardPage {
    wpSystem = 1,
    wpEthernet = 2,
    wpWifi = 3,
    wp3G = 4,
    wpOcpp = 5,
    wpFinish = 6,
};
