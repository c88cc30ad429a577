/*
 * Takes accessible names from the captions as they stand at the call, so it must run after the
 * captions are set.
 */
#include "ui/AccessibleNames.h"

void NameControlsForScreenReaders(TWizardControls& c, const TSettingsTable& settings)
{
    c.PageControl->setAccessibleName(QStringLiteral("Wizard pages"));
    c.Edit_ModelName->setAccessibleName(c.Label1->Caption());
    c.ComboBox_FactoryDefault->SetAccessibleName(c.Label3->Caption());

    for (const TSettingRow& row : settings) {
        // A row has its value in Choice or, when that is null, in Text, which must then exist.
        if (row.Choice)
            row.Choice->SetAccessibleName(row.Check->Caption());
        else
            row.Text->setAccessibleName(row.Check->Caption());
    }

    // Four octets belong to a row, in the order of these labels: index 6 gives Label21 and place
    // 3. Twelve octets are the most that three labels can serve.
    const TLabel* rowLabels[] = {c.Label11, c.Label21, c.Label22};
    const auto octets = c.OctetEdits();
    for (size_t i = 0; i < octets.size(); ++i)
        octets[i]->setAccessibleName(QStringLiteral("%1 %2").arg(rowLabels[i / 4]->Caption()).arg(i % 4 + 1));

    c.Edit_Identity->setAccessibleName(c.Label34->Caption());
    c.Edit_Phase1->setAccessibleName(c.Label35->Caption());
    c.Edit_Phase2->setAccessibleName(c.Label36->Caption());

    // Groups without a caption still say what they hold.
    c.GroupBox_Auth_Identity->setAccessibleName(QStringLiteral("Identity"));
    c.GroupBox1->setAccessibleName(c.End_TabSheet->Caption());
    c.Label2->setAccessibleName(c.Label2->Caption());
}
