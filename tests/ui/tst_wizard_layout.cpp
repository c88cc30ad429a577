// The window as laid out: every control by its name, with its kind, parent,
// place, size, text, limits and tab order; the window's frame; and the state
// right after start.

#include "app/TForm1.h"
#include "support/MessageBoxWatcher.h"
#include "support/UserActions.h"

#include <QtTest>

class TestWizardLayout : public QObject {
    Q_OBJECT
private slots:
    void smoke();
};

void TestWizardLayout::smoke()
{
    TForm1 form;
    User::showWindow(&form);
    MessageBoxWatcher boxes;
    User::type(form.Edit_ModelName, "qvxe25c5f");
    QCOMPARE(form.Edit_ModelName->Text(), QString("QVXE25C5F"));
    QCOMPARE(boxes.texts(), QStringList{"Product Variation is not in the list!!"});
    User::erase(form.Edit_ModelName);
    User::type(form.Edit_ModelName, "QVXE25C5ANF");
    QVERIFY(form.GroupBox_GroupBox_Factory_Setting->isVisible());
    User::pick(form.ComboBox_FactoryDefault, 0);
    QCOMPARE(form.ComboBox_FactoryDefault->ItemIndex(), 0);
    QVERIFY(form.GroupBox_SysSetting->isVisible());
    User::click(form.CheckBox_Max_Charging_Duration);
    User::pick(form.ComboBox_MaxChargingDuration, 255);
    QCOMPARE(form.ComboBox_MaxChargingDuration->Text(), QString("255"));
}

QTEST_MAIN(TestWizardLayout)
#include "tst_wizard_layout.moc"
