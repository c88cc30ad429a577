#include "config/SettingChecks.h"

#include <algorithm>

namespace {

bool IsMissing(const TConfigField& field, const TConfigValues& v)
{
    switch (field.Kind) {
    case TFieldKind::ModelName: // decoded as it is typed, before the page shows
    case TFieldKind::FactoryDefault: // the page opens its settings only on a choice
        return false;
    case TFieldKind::Choice:
        return (v.*field.Choice).Ticked && (v.*field.Choice).Index == -1;
    case TFieldKind::Text:
        return (v.*field.Text).Ticked && (v.*field.Text).Text.isEmpty();
    case TFieldKind::WholeNumber:
        return (v.*field.Text).Ticked && !WholeNumberInRange(field, (v.*field.Text).Text);
    case TFieldKind::Address: {
        const TOctetTexts& octets = v.*field.Octets;
        return HasStaticAddress(v)
            && std::any_of(octets.begin(), octets.end(), [](const QString& octet) { return octet.isEmpty(); });
    }
    case TFieldKind::IdentityText:
        // Called for by "WPA-EAP" and "802.1x", ticked or not.
        return AuthenticationNeedsIdentity(v.WifiAuthentication.Index) && (v.*field.Plain).isEmpty();
    }
    return false;
}

} // namespace

const TConfigField* FirstMissingSetting(TSettingGroup page, const TConfigValues& values)
{
    for (const TConfigField& field : ConfigFields) {
        if (field.Group == page && field.Missing && IsMissing(field, values))
            return &field;
    }
    return nullptr;
}
