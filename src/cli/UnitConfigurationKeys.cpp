#include "cli/UnitConfigurationKeys.h"

#include "config/OptionLists.h"
#include "text/AnsiText.h"

#include <iterator>

namespace {

constexpr int kLocalListEnable = 1; // in LocalListSupportItems

const QString kTrue = QStringLiteral("true");
const QString kFalse = QStringLiteral("false");

// The setting as the file's reader knows it: its label and the chosen item
// in words ("Local list support: Enable").
QString Setting(int label, const OptionList& items, int index)
{
    return FromAnsi(ConfigLabels[size_t(label)]) + QLatin1Char(' ') + FromAnsi(items[size_t(index)]);
}

bool Chosen(const TConfigChoice& choice, const OptionList& items)
{
    return choice.Ticked && choice.Index >= 0 && size_t(choice.Index) < items.size();
}

// What each offline policy means for a unit cut off from its back office:
// whether it authorizes from its local list (LocalAuthorizeOffline), and
// whether it lets anyone charge (AllowOfflineTxForUnknownId). Indexed as
// OfflinePolicyItems.
struct TOfflineKeys {
    bool LocalAuthorizeOffline;
    bool AllowOfflineTxForUnknownId;
};
constexpr TOfflineKeys kOfflinePolicyKeys[] = {
    {true, false}, // "Accept local list only"
    {false, false}, // "Accept Tavik Card Only": the unit's own cards, not the OCPP list
    {false, true}, // "No Authentication"
    {false, false}, // "Charger Unavailable"
};

} // namespace

QList<TConfigurationKey> UnitConfigurationKeys(const TConfigValues& values)
{
    QList<TConfigurationKey> keys;
    if (Chosen(values.LocalListSupport, LocalListSupportItems)) {
        const QString setting = Setting(lblLocalListSupport, LocalListSupportItems, values.LocalListSupport.Index);
        keys.append({QStringLiteral("LocalAuthListEnabled"),
                     values.LocalListSupport.Index == kLocalListEnable ? kTrue : kFalse, setting});
    }
    if (Chosen(values.OfflinePolicy, OfflinePolicyItems)
        && size_t(values.OfflinePolicy.Index) < std::size(kOfflinePolicyKeys)) {
        const QString setting = Setting(lblOfflinePolicy, OfflinePolicyItems, values.OfflinePolicy.Index);
        const TOfflineKeys offline = kOfflinePolicyKeys[values.OfflinePolicy.Index];
        keys.append({QStringLiteral("LocalAuthorizeOffline"), offline.LocalAuthorizeOffline ? kTrue : kFalse, setting});
        keys.append({QStringLiteral("AllowOfflineTxForUnknownId"), offline.AllowOfflineTxForUnknownId ? kTrue : kFalse,
                     setting});
    }
    return keys;
}
