// The window as laid out: every control found by its name, with its kind,
// parent, place, size, text, limits and tab order; the window's frame and
// font; and what the user sees right after start.

#include "support/DesignedShortfalls.h"
#include "support/MessageBoxWatcher.h"
#include "support/UserActions.h"
#include "ui/TForm1.h"

#include <QStyle>
#include <QStyleOption>
#include <QtTest>

#include <vector>

namespace {

// Each value is a bit of its own, so a row could join several with | and the test can pick out
// each with &. None means that the test expects the settings to be off, not that they go
// unchecked.
enum Setting { None = 0, Upper = 1, Digits = 2, Masked = 4, Wrap = 8 };

// One control as it should look. The strings point at literals, so a row can be copied or kept
// without owning anything.
struct Designed {
    // The object name, by which the control is looked up; it also names the data row.
    const char* name;
    // Compared with the class name from the control's meta-object, so a base class or a derived
    // class does not match.
    const char* kind;
    // The parent's object name, except that "TForm1" stands for the window itself, whose own
    // object name is "Form1".
    const char* parent;
    // In pixels and relative to the parent.
    int left, top, width, height;
    // What TextOf() returns for a new form; empty for controls that start without a text.
    const char* text;
    // Compared for edits alone; the other rows hold 0 here.
    int maxLength; // edits only
    // Bits of Setting. The first three are compared for edits and Wrap for labels.
    int settings;
};

// The order of the rows has no meaning, as each control is looked up by name. Places are relative:
// Edit_IP1 at 197, 24 lies in a group at 16, 46, so it appears at 213, 70 on its sheet. The tab
// sheets have no rows here; pages() checks them. A control added to the window needs a row here
// and, if it can take the focus, a place in the tab order below.
const Designed kLayout[] = {
    {"PageControl", "TPageControl", "TForm1", -5, 0, 510, 520, "", 0, None},
    {"Back_btn", "TButton", "TForm1", 349, 526, 75, 25, "Back", 0, None},
    {"Next_btn", "TButton", "TForm1", 430, 526, 75, 25, "Next", 0, None},
    // System page
    {"Label1", "TLabel", "System_sheet", 20, 24, 101, 20, "Model Name", 0, None},
    {"Edit_ModelName", "TEdit", "System_sheet", 136, 22, 169, 27, "", 14, Upper},
    {"GroupBox_GroupBox_Factory_Setting", "TGroupBox", "System_sheet", 3, 55, 496, 58, "Factory Setting", 0, None},
    {"GroupBox_SysSetting", "TGroupBox", "System_sheet", 3, 119, 496, 230, "Setting", 0, None},
    {"Label3", "TLabel", "GroupBox_GroupBox_Factory_Setting", 17, 24, 120, 20, "Factory Default", 0, None},
    {"ComboBox_FactoryDefault", "TComboBox", "GroupBox_GroupBox_Factory_Setting", 133, 20, 145, 27, "", 0, None},
    {"ComboBox_AuthenticationMode", "TComboBox", "GroupBox_SysSetting", 250, 21, 180, 27, "", 0, None},
    {"ComboBox_MaxChargingPower", "TComboBox", "GroupBox_SysSetting", 250, 54, 180, 27, "", 0, None},
    {"ComboBox_MaxChargingDuration", "TComboBox", "GroupBox_SysSetting", 250, 87, 180, 27, "", 0, None},
    {"ComboBox_MaxChargingSOC", "TComboBox", "GroupBox_SysSetting", 250, 120, 180, 27, "", 0, None},
    {"ComboBox_TimeZone", "TComboBox", "GroupBox_SysSetting", 250, 153, 180, 27, "", 0, None},
    {"ComboBox_DefaultLanguage", "TComboBox", "GroupBox_SysSetting", 250, 187, 180, 27, "", 0, None},
    {"CheckBox_Authentication_Mode", "TCheckBox", "GroupBox_SysSetting", 17, 27, 223, 20, "Authentication Mode", 0,
     None},
    {"CheckBox_Max_Charging_Power", "TCheckBox", "GroupBox_SysSetting", 17, 59, 220, 20, "Max. Charging Power(kW)", 0,
     None},
    {"CheckBox_Max_Charging_Duration", "TCheckBox", "GroupBox_SysSetting", 17, 91, 227, 20,
     "Max. Charging Duration(Min)", 0, None},
    {"CheckBox_Max_Charging_SOC", "TCheckBox", "GroupBox_SysSetting", 17, 125, 227, 20, "Max. Charging SOC", 0, None},
    {"CheckBox_Time_Zone", "TCheckBox", "GroupBox_SysSetting", 17, 157, 227, 20, "Time Zone", 0, None},
    {"CheckBox_Default_Language", "TCheckBox", "GroupBox_SysSetting", 17, 190, 192, 20, "Default Language", 0, None},
    // Ethernet page
    {"ComboBox_DHCPClient", "TComboBox", "Ethernet_sheet", 143, 13, 145, 27, "", 0, None},
    {"GroupBox_StaticIP", "TGroupBox", "Ethernet_sheet", 16, 46, 385, 131, "Static IP Address", 0, None},
    {"CheckBox_DHCP_Client", "TCheckBox", "Ethernet_sheet", 24, 17, 113, 20, "DHCP Client", 0, None},
    {"Label11", "TLabel", "GroupBox_StaticIP", 13, 30, 86, 19, "IP Address", 0, None},
    {"Label21", "TLabel", "GroupBox_StaticIP", 13, 62, 140, 19, "NetMask Address", 0, None},
    {"Label22", "TLabel", "GroupBox_StaticIP", 13, 95, 140, 19, "Gateway Address", 0, None},
    {"Edit_IP1", "TEdit", "GroupBox_StaticIP", 197, 24, 33, 27, "", 3, Digits},
    {"Edit_IP2", "TEdit", "GroupBox_StaticIP", 244, 24, 33, 27, "", 3, Digits},
    {"Edit_IP3", "TEdit", "GroupBox_StaticIP", 291, 24, 33, 27, "", 3, Digits},
    {"Edit_IP4", "TEdit", "GroupBox_StaticIP", 338, 24, 33, 27, "", 3, Digits},
    {"Edit_Mask1", "TEdit", "GroupBox_StaticIP", 197, 57, 33, 27, "", 3, Digits},
    {"Edit_Mask2", "TEdit", "GroupBox_StaticIP", 244, 57, 33, 27, "", 3, Digits},
    {"Edit_Mask3", "TEdit", "GroupBox_StaticIP", 291, 57, 33, 27, "", 3, Digits},
    {"Edit_Mask4", "TEdit", "GroupBox_StaticIP", 338, 57, 33, 27, "", 3, Digits},
    {"Edit_GW1", "TEdit", "GroupBox_StaticIP", 197, 90, 33, 27, "", 3, Digits},
    {"Edit_GW2", "TEdit", "GroupBox_StaticIP", 244, 90, 33, 27, "", 3, Digits},
    {"Edit_GW3", "TEdit", "GroupBox_StaticIP", 291, 90, 33, 27, "", 3, Digits},
    {"Edit_GW4", "TEdit", "GroupBox_StaticIP", 338, 90, 33, 27, "", 3, Digits},
    {"Label12", "TLabel", "GroupBox_StaticIP", 233, 27, 5, 19, ".", 0, None},
    {"Label13", "TLabel", "GroupBox_StaticIP", 280, 27, 5, 19, ".", 0, None},
    {"Label14", "TLabel", "GroupBox_StaticIP", 327, 27, 5, 19, ".", 0, None},
    {"Label15", "TLabel", "GroupBox_StaticIP", 233, 60, 5, 19, ".", 0, None},
    {"Label16", "TLabel", "GroupBox_StaticIP", 280, 60, 5, 19, ".", 0, None},
    {"Label17", "TLabel", "GroupBox_StaticIP", 327, 60, 5, 19, ".", 0, None},
    {"Label18", "TLabel", "GroupBox_StaticIP", 233, 93, 5, 19, ".", 0, None},
    {"Label19", "TLabel", "GroupBox_StaticIP", 280, 93, 5, 19, ".", 0, None},
    {"Label20", "TLabel", "GroupBox_StaticIP", 327, 93, 5, 19, ".", 0, None},
    // Wi-Fi page
    {"GroupBox_Auth_Identity", "TGroupBox", "Network_Wifi_TabSheet", 24, 185, 377, 120, "", 0, None},
    {"Edit_SSID", "TEdit", "Network_Wifi_TabSheet", 151, 13, 234, 27, "", 31, None},
    {"Edit_Password", "TEdit", "Network_Wifi_TabSheet", 151, 46, 234, 27, "", 31, Masked},
    {"ComboBox_Authentication", "TComboBox", "Network_Wifi_TabSheet", 151, 83, 234, 27, "", 0, None},
    {"ComboBox_Protocol", "TComboBox", "Network_Wifi_TabSheet", 151, 119, 234, 27, "", 0, None},
    {"ComboBox_Encryption", "TComboBox", "Network_Wifi_TabSheet", 151, 152, 234, 27, "", 0, None},
    {"CheckBox_SSID", "TCheckBox", "Network_Wifi_TabSheet", 24, 18, 97, 20, "SSID", 0, None},
    {"CheckBox_Password", "TCheckBox", "Network_Wifi_TabSheet", 24, 50, 97, 20, "Password", 0, None},
    {"CheckBox_Authentication", "TCheckBox", "Network_Wifi_TabSheet", 24, 87, 127, 20, "Authentication", 0, None},
    {"CheckBox_Protocol", "TCheckBox", "Network_Wifi_TabSheet", 24, 124, 97, 17, "Protocol", 0, None},
    {"CheckBox_Encryption", "TCheckBox", "Network_Wifi_TabSheet", 24, 157, 97, 20, "Encryption", 0, None},
    {"Label34", "TLabel", "GroupBox_Auth_Identity", 16, 19, 105, 19, "Identity", 0, None},
    {"Label35", "TLabel", "GroupBox_Auth_Identity", 16, 53, 105, 19, "Phase1", 0, None},
    {"Label36", "TLabel", "GroupBox_Auth_Identity", 16, 86, 105, 19, "Phase2", 0, None},
    {"Edit_Identity", "TEdit", "GroupBox_Auth_Identity", 127, 16, 234, 27, "", 31, None},
    {"Edit_Phase1", "TEdit", "GroupBox_Auth_Identity", 127, 49, 234, 27, "", 31, None},
    {"Edit_Phase2", "TEdit", "GroupBox_Auth_Identity", 127, 82, 234, 27, "", 31, None},
    // 3G page
    {"Edit_APN", "TEdit", "Network_3G_sheet", 93, 21, 364, 27, "", 31, None},
    {"CheckBox_APN", "TCheckBox", "Network_3G_sheet", 32, 26, 60, 17, "APN", 0, None},
    // OCPP page
    {"ComboBox_BackOffice", "TComboBox", "Auth_OCPP_sheet", 176, 13, 281, 27, "", 0, None},
    {"ComboBox_LocalListSupport", "TComboBox", "Auth_OCPP_sheet", 176, 46, 281, 27, "", 0, None},
    {"ComboBox_OfflinePolicy", "TComboBox", "Auth_OCPP_sheet", 176, 79, 281, 27, "", 0, None},
    {"Edit_ChargeBoxID", "TEdit", "Auth_OCPP_sheet", 176, 112, 281, 27, "", 20, None},
    {"Edit_ServerURL", "TEdit", "Auth_OCPP_sheet", 176, 145, 281, 27, "", 255, None},
    {"CheckBox_Back_Office", "TCheckBox", "Auth_OCPP_sheet", 24, 18, 97, 17, "Back Office", 0, None},
    {"CheckBox_Local_List_Support", "TCheckBox", "Auth_OCPP_sheet", 25, 50, 145, 20, "Local List Support", 0, None},
    {"CheckBox_Offline_Policy", "TCheckBox", "Auth_OCPP_sheet", 25, 84, 121, 20, "Offline Policy", 0, None},
    {"CheckBox_Charge_Box_ID", "TCheckBox", "Auth_OCPP_sheet", 24, 118, 129, 20, "Charge Box ID", 0, None},
    {"CheckBox_Server_URL", "TCheckBox", "Auth_OCPP_sheet", 24, 149, 97, 20, "Server URL", 0, None},
    // Finish page
    {"Save_btn", "TButton", "End_TabSheet", 112, 203, 250, 40, "Save Configuration File", 0, None},
    {"GroupBox1", "TGroupBox", "End_TabSheet", 20, 50, 460, 103, "", 0, None},
    {"Label2", "TLabel", "GroupBox1", 3, 20, 440, 69,
     "EVSE configuration setting is finished, please press \"Save Configuration File\" button to "
     "generate configuration file. And press \"Done\" button to exit the program",
     0, Wrap},
};

// The order the Tab key visits each parent's focusable children in, as
// designed; stated once here and checked against the window's focus chain.
const std::pair<const char*, std::vector<const char*>> kTabOrder[] = {
    {"TForm1", {"PageControl", "Back_btn", "Next_btn"}},
    {"System_sheet", {"Edit_ModelName", "GroupBox_GroupBox_Factory_Setting", "GroupBox_SysSetting"}},
    {"GroupBox_GroupBox_Factory_Setting", {"ComboBox_FactoryDefault"}},
    {"GroupBox_SysSetting",
     {"ComboBox_AuthenticationMode", "ComboBox_MaxChargingPower", "ComboBox_MaxChargingDuration",
      "ComboBox_MaxChargingSOC", "ComboBox_TimeZone", "ComboBox_DefaultLanguage", "CheckBox_Authentication_Mode",
      "CheckBox_Max_Charging_Power", "CheckBox_Max_Charging_Duration", "CheckBox_Max_Charging_SOC",
      "CheckBox_Time_Zone", "CheckBox_Default_Language"}},
    {"Ethernet_sheet", {"ComboBox_DHCPClient", "GroupBox_StaticIP", "CheckBox_DHCP_Client"}},
    {"GroupBox_StaticIP",
     {"Edit_IP1", "Edit_IP2", "Edit_IP3", "Edit_IP4", "Edit_Mask1", "Edit_Mask2", "Edit_Mask3", "Edit_Mask4",
      "Edit_GW1", "Edit_GW2", "Edit_GW3", "Edit_GW4"}},
    {"Network_Wifi_TabSheet",
     {"GroupBox_Auth_Identity", "Edit_SSID", "Edit_Password", "ComboBox_Authentication", "ComboBox_Protocol",
      "ComboBox_Encryption", "CheckBox_SSID", "CheckBox_Password", "CheckBox_Authentication", "CheckBox_Protocol",
      "CheckBox_Encryption"}},
    {"GroupBox_Auth_Identity", {"Edit_Identity", "Edit_Phase1", "Edit_Phase2"}},
    {"Network_3G_sheet", {"Edit_APN", "CheckBox_APN"}},
    {"Auth_OCPP_sheet",
     {"ComboBox_BackOffice", "ComboBox_LocalListSupport", "ComboBox_OfflinePolicy", "Edit_ChargeBoxID",
      "Edit_ServerURL", "CheckBox_Back_Office", "CheckBox_Local_List_Support", "CheckBox_Offline_Policy",
      "CheckBox_Charge_Box_ID", "CheckBox_Server_URL"}},
    {"End_TabSheet", {"Save_btn", "GroupBox1"}},
};

// Finds the text by the kind of widget, using Qt's base classes, so check boxes and push buttons
// share one branch. A widget of another kind, such as the page control, gives an empty string,
// which is also what its row states.
QString TextOf(QWidget* w)
{
    if (auto* label = qobject_cast<QLabel*>(w))
        return label->text();
    if (auto* edit = qobject_cast<QLineEdit*>(w))
        return edit->text();
    if (auto* combo = qobject_cast<QComboBox*>(w))
        return combo->currentText();
    if (auto* button = qobject_cast<QAbstractButton*>(w))
        return button->text();
    if (auto* group = qobject_cast<QGroupBox*>(w))
        return group->title();
    return {};
}

// The parent's focusable children, in the order the Tab key visits them.
QStringList TabSequence(QWidget* parent)
{
    // Qt keeps one focus chain for the whole window, so it is walked in full and only the children
    // of this parent are kept.
    QWidget* window = parent->window();
    QStringList names;
    // The chain is a ring: the walk starts behind the window and ends on returning to it, so the
    // window itself is not listed.
    for (QWidget* w = window->nextInFocusChain(); w != window; w = w->nextInFocusChain()) {
        // Only direct children count, which leaves out inner parts such as the line edit of a
        // combo box. Labels are in the chain although Tab does not stop at them, so they are
        // dropped here; hidden and disabled controls stay in.
        if (w->parentWidget() == parent && !qobject_cast<QLabel*>(w))
            names << w->objectName();
    }
    return names;
}

// Where a control's text is drawn, and so how wide it may be without being
// cut off; an empty rectangle for a control without a text of its own.
QRect TextRoom(QWidget* w)
{
    if (auto* box = qobject_cast<QCheckBox*>(w)) {
        // The style works from an option object rather than from the widget, and initFrom() fills
        // in only the general state, so the text has to be added by hand.
        QStyleOptionButton option;
        option.initFrom(box);
        option.text = box->text();
        // This is the part beside the tick mark, not the full width of the check box.
        return box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
    }
    if (auto* button = qobject_cast<QPushButton*>(w)) {
        const int margin = button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button);
        // Half the margin comes off each side: with a margin of 4, a button 75 px wide would leave
        // 71 px for its text.
        return button->rect().adjusted(margin / 2, 0, -margin / 2, 0);
    }
    if (auto* label = qobject_cast<QLabel*>(w))
        return label->contentsRect();
    if (auto* group = qobject_cast<QGroupBox*>(w))
        return group->rect();
    // captionsFit() skips a control whose rectangle is empty.
    return {};
}

// The focused control's name; the page control's own tab bar counts as the
// page control.
QString FocusName()
{
    // No widget has the focus when the window is not active, so a null result is answered with an
    // empty name.
    QWidget* focus = QApplication::focusWidget();
    if (!focus)
        return {};
    // The tab bar is a child of the page control, so its parent gives the name that the tests
    // expect.
    if (qobject_cast<QTabBar*>(focus))
        return focus->parentWidget()->objectName();
    return focus->objectName();
}

} // namespace

// The tests compare a fresh window with the two tables above. controls() goes from table to window
// and everyControlIsDesigned() from window to table, so neither can hold a control that the other
// lacks. tabOrder() reads the focus chain without showing the window, while systemPageTabOrder()
// presses the Tab key in a shown one. captionsFit() measures the texts in the space the designed
// sizes leave them.
class TestWizardLayout : public QObject {
    Q_OBJECT
private slots:
    void controls_data();
    void controls();
    void everyControlIsDesigned();
    void pages();
    void windowFrameAndFont();
    void stateAfterStart();
    void systemPageTabOrder();
    void tabOrder_data();
    void tabOrder();
    void captionsFit_data();
    void captionsFit();
};

void TestWizardLayout::controls_data()
{
    QTest::addColumn<int>("row");
    // The row carries an index rather than the Designed entry, so the struct needs no metatype.
    // Naming it after the control lets a single control be run from the command line.
    for (int i = 0; i < int(std::size(kLayout)); ++i)
        QTest::newRow(kLayout[i].name) << i;
}

void TestWizardLayout::controls()
{
    QFETCH(int, row);
    const Designed& d = kLayout[row];
    TForm1 form;
    auto* w = form.findChild<QWidget*>(d.name);
    // Ends the test here with the control's name; the lines below would use a null pointer.
    QVERIFY2(w, d.name);
    QCOMPARE(w->metaObject()->className(), d.kind);
    // The window is recognised by its address, because its object name differs from the name used
    // in the table.
    const QString parentName = w->parentWidget() == &form ? "TForm1" : w->parentWidget()->objectName();
    QCOMPARE(parentName, QString(d.parent));
    QCOMPARE(w->geometry(), QRect(d.left, d.top, d.width, d.height));
    QCOMPARE(TextOf(w), QString(d.text));
    QCOMPARE(w->font().family(), QString("Tahoma"));
    // Only the save button has the larger font. Making one side a QByteArray compares the
    // characters; two plain pointers would compare addresses.
    QCOMPARE(w->font().pixelSize(), d.name == QByteArray("Save_btn") ? 19 : 16);

    if (auto* edit = qobject_cast<TEdit*>(w)) {
        QCOMPARE(edit->MaxLength(), d.maxLength);
        // The bit is turned into a bool, so a setting that is on without being designed fails just
        // like one that is missing. For Masked, for example, the & gives 4, which becomes true.
        QCOMPARE(edit->UpperCase(), bool(d.settings & Upper));
        QCOMPARE(edit->NumbersOnly(), bool(d.settings & Digits));
        QCOMPARE(edit->Masked(), bool(d.settings & Masked));
    }
    if (auto* label = qobject_cast<QLabel*>(w)) {
        QCOMPARE(label->wordWrap(), bool(d.settings & Wrap));
        // TabSequence() leaves labels out, so this is where a label that takes the focus would be
        // noticed.
        QCOMPARE(label->focusPolicy(), Qt::NoFocus);
    }
    if (auto* combo = qobject_cast<QComboBox*>(w))
        QVERIFY(combo->isEditable());
}

// A control the window makes without a row above is named, so a new one
// cannot go unchecked.
void TestWizardLayout::everyControlIsDesigned()
{
    TForm1 form;
    QStringList designed;
    for (const Designed& d : kLayout)
        designed << QString::fromLatin1(d.name);
    for (const QWidget* w : form.findChildren<QWidget*>()) {
        const QByteArray kind = w->metaObject()->className();
        // The window's own control classes start with T. This passes over the widgets Qt makes
        // inside them, whose classes start with Q, and the tab sheets, which pages() covers.
        if (!kind.startsWith('T') || qobject_cast<const TTabSheet*>(w))
            continue;
        QVERIFY2(designed.contains(w->objectName()),
                 qPrintable(QStringLiteral("%1 \"%2\" has no row in kLayout").arg(kind, w->objectName())));
    }
}

void TestWizardLayout::pages()
{
    TForm1 form;
    // This is the order of the page indexes, with Wi-Fi at 2 and 3G at 3. captionsFit_data() lists
    // its row names in the same order.
    const QStringList names = {"System_sheet",     "Ethernet_sheet",  "Network_Wifi_TabSheet",
                               "Network_3G_sheet", "Auth_OCPP_sheet", "End_TabSheet"};
    const QStringList captions = {"System",
                                  "Ethernet Setting",
                                  "Wi-Fi Network Setting",
                                  "3G Network Setting",
                                  "OCPP Authentication Setting",
                                  "Finish Setting"};
    // The count comes first, since the loop asks for pages 0 to 5.
    QCOMPARE(form.PageControl->PageCount(), 6);
    for (int i = 0; i < 6; ++i) {
        QCOMPARE(form.PageControl->Page(i)->objectName(), names[i]);
        QCOMPARE(form.PageControl->Page(i)->Caption(), captions[i]);
    }
}

void TestWizardLayout::windowFrameAndFont()
{
    TForm1 form;
    QVERIFY(User::showWindow(&form));
    QCOMPARE(form.size(), QSize(509, 557));
    // Equal minimum, maximum and actual sizes mean that the user cannot resize the window.
    QCOMPARE(form.minimumSize(), QSize(509, 557));
    QCOMPARE(form.maximumSize(), QSize(509, 557));
    const Qt::WindowFlags flags = form.windowFlags();
    QVERIFY(flags & Qt::WindowTitleHint);
    QVERIFY(flags & Qt::WindowSystemMenuHint);
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    // The two hints are looked for one by one, as a window could have either without the other.
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    // The real face, not a fallback.
    QCOMPARE(QFontInfo(form.font()).family(), QString("Tahoma"));
    // QFontInfo describes the font that was really found, while the font object would repeat the
    // family and size that were asked for.
    QCOMPARE(QFontInfo(form.font()).pixelSize(), 16);
    QCOMPARE(QFontInfo(form.Save_btn->font()).pixelSize(), 19);
    QVERIFY(!form.windowIcon().isNull());
}

void TestWizardLayout::stateAfterStart()
{
    TForm1 form;
    QVERIFY(User::showWindow(&form));
    QCOMPARE(form.windowTitle(), QString("DC Stelvor Configuration Wizard"));
    // The window is found by its name, as every control is.
    QWidget* named = nullptr;
    // The search runs over the application's top-level widgets, because the window has no parent
    // in which findChild() could look for it.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->objectName() == "Form1")
            named = window;
    }
    QCOMPARE(named, &form);
    // The later pages exist from the start, but their tabs are hidden.
    for (int i = 0; i < 6; ++i)
        QCOMPARE(form.PageControl->Page(i)->TabVisible(), i == 0);
    QCOMPARE(form.PageControl->currentWidget(), form.System_sheet);
    QVERIFY(form.System_sheet->isVisible());
    QVERIFY(!form.Back_btn->isVisible());
    QVERIFY(form.Next_btn->isVisible());
    QCOMPARE(form.Next_btn->Caption(), QString("Next"));
    QVERIFY(!form.GroupBox_GroupBox_Factory_Setting->Visible());
    QVERIFY(!form.GroupBox_SysSetting->Visible());
    QVERIFY(!form.GroupBox_StaticIP->Visible());
    QVERIFY(!form.GroupBox_Auth_Identity->Visible());
    // Step() gives an int and QCOMPARE wants the same type on both sides, hence the cast of the
    // enum value.
    QCOMPARE(form.Step(), int(wpSystem));
    QCOMPARE(form.Saved(), 0);
    QCOMPARE(form.ModelComplete(), 0);
    // With no model name typed there is no network option yet, which the NUL character stands for.
    QCOMPARE(form.Model().NetworkOption, '\0');
    // The page control comes first in the window's tab order, so it has the focus before the user
    // does anything.
    QCOMPARE(FocusName(), QString("PageControl"));

    QCOMPARE(form.ComboBox_FactoryDefault->ItemCount(), 2);
    QCOMPARE(form.ComboBox_FactoryDefault->ItemIndex(), -1);
    for (const TSettingRow& row : form.Settings()) {
        const QString name = row.Check->objectName();
        QVERIFY2(!row.Check->Checked() && !row.Check->Enabled(), qPrintable(name));
        QVERIFY2(!row.ValueControl()->isEnabled(), qPrintable(name));
        if (row.Choice) {
            // Comparing the counts first keeps the index in the loop below within Items.
            QCOMPARE(row.Choice->ItemCount(), int(row.Items->size()));
            for (int i = 0; i < row.Choice->ItemCount(); ++i)
                QCOMPARE(row.Choice->Item(i), FromAnsi((*row.Items)[size_t(i)]));
            // The lists are filled but nothing is chosen, so index and text must both be empty; an
            // editable list could hold a text while the index is -1.
            QCOMPARE(row.Choice->ItemIndex(), -1);
            QCOMPARE(row.Choice->Text(), QString());
        } else {
            QCOMPARE(row.Text->Text(), QString());
        }
    }
    for (TEdit* edit : form.OctetEdits())
        QVERIFY(!edit->Enabled() && edit->Text().isEmpty());
    for (TEdit* edit : {form.Edit_Identity, form.Edit_Phase1, form.Edit_Phase2})
        QVERIFY(!edit->Enabled() && edit->Text().isEmpty());
}

// With every control shown and enabled, Tab visits the model name, the
// factory default, the six setting lists and then their six check boxes.
void TestWizardLayout::systemPageTabOrder()
{
    TForm1 form;
    QVERIFY(User::showWindow(&form));
    MessageBoxWatcher boxes;
    // The factory group is hidden until a model name is entered, and the setting group until the
    // factory default is "Off", so the steps have to come in this order.
    User::type(form.Edit_ModelName, "QVXE25C5ANF");
    QVERIFY(User::pick(form.ComboBox_FactoryDefault, 0));
    // Tab skips disabled controls, so each of the six boxes is ticked to bring its list into the
    // round.
    for (int row = srAuthenticationMode; row <= srDefaultLanguage; ++row)
        QVERIFY(User::click(form.Settings()[size_t(row)].Check));

    // The clicks above moved the focus, so the round is given a fixed starting point.
    form.Edit_ModelName->setFocus();
    QStringList visited {FocusName()};
    // Fifteen presses and the start make sixteen names: the model name, the factory default, six
    // lists, six check boxes, Next and the page control. Ending on the page control shows that the
    // round closes.
    for (int i = 0; i < 15; ++i) {
        // The key goes to whichever widget has the focus at that moment, so the target is asked
        // for anew on each press.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << FocusName();
    }
    // Back_btn does not appear although it stands before Next_btn in the designed order, because
    // it is hidden on the first page.
    const QStringList expected = {"Edit_ModelName",
                                  "ComboBox_FactoryDefault",
                                  "ComboBox_AuthenticationMode",
                                  "ComboBox_MaxChargingPower",
                                  "ComboBox_MaxChargingDuration",
                                  "ComboBox_MaxChargingSOC",
                                  "ComboBox_TimeZone",
                                  "ComboBox_DefaultLanguage",
                                  "CheckBox_Authentication_Mode",
                                  "CheckBox_Max_Charging_Power",
                                  "CheckBox_Max_Charging_Duration",
                                  "CheckBox_Max_Charging_SOC",
                                  "CheckBox_Time_Zone",
                                  "CheckBox_Default_Language",
                                  "Next_btn",
                                  "PageControl"};
    QCOMPARE(visited, expected);
    QVERIFY(boxes.boxes().isEmpty());
}

void TestWizardLayout::tabOrder_data()
{
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QStringList>("order");
    // The names become a QStringList, which QtTest can store and print when the orders differ.
    for (const auto& [parent, order] : kTabOrder) {
        QStringList names;
        for (const char* name : order)
            names << QString::fromLatin1(name);
        QTest::newRow(parent) << QString::fromLatin1(parent) << names;
    }
}

void TestWizardLayout::tabOrder()
{
    QFETCH(QString, parent);
    QFETCH(QStringList, order);
    TForm1 form;
    // findChild() looks only among the descendants, so the window has to be supplied directly.
    QWidget* w = parent == "TForm1" ? &form : form.findChild<QWidget*>(parent);
    QVERIFY2(w, qPrintable(parent));
    // The whole sequence is compared, so a focusable child that is missing from the table fails as
    // well as one out of place.
    QCOMPARE(TabSequence(w), order);
}

void TestWizardLayout::captionsFit_data()
{
    QTest::addColumn<int>("page");
    const QStringList names = {"System", "Ethernet", "Wi-Fi", "3G", "OCPP", "Finish"};
    // The index is the page's place in the page control; the name only labels the row in the test
    // output.
    for (int page = 0; page < int(names.size()); ++page)
        QTest::newRow(qPrintable(names[page])) << page;
}

// Every caption, label and button text on the page, and the window's own
// buttons, drawn whole at the control's font: a caption cut off at its
// control's edge ("Heartbeat Interva") fails, naming the control.
void TestWizardLayout::captionsFit()
{
#ifdef Q_OS_WIN
    // The shortfalls are measured with Linux's font engine (hinted Tahoma);
    // the Windows build measures every caption with the Windows platform's
    // own font engine, at each display scale, in tst_display_scaling.
    QSKIP("captions are measured under Windows by tst_display_scaling");
#endif
    QFETCH(int, page);
    TForm1 form;
    QVERIFY(User::showWindow(&form));
    // Just the first tab is visible after the start, so the page's tab has to be shown before the
    // page is made the active one.
    form.PageControl->Page(page)->SetTabVisible(true);
    form.PageControl->SetActivePageIndex(page);
    QWidget* sheet = form.PageControl->Page(page);
    // Makes sure that the page being measured is really the one on show.
    QCOMPARE(form.PageControl->currentWidget(), sheet);

    QList<QWidget*> controls = sheet->findChildren<QWidget*>();
    QStringList shortfalls;
    // Back and Next belong to the window and not to a sheet, so they are added by hand and
    // measured again with each page.
    controls << form.Back_btn << form.Next_btn;
    int measured = 0;
    for (QWidget* w : controls) {
        const QString text = TextOf(w);
        const QRect room = TextRoom(w);
        // Lists and edits are passed over because their text is an entry and not a caption. The
        // page control's inner widgets without a text drop out here too.
        if (text.isEmpty() || room.isEmpty() || qobject_cast<QComboBox*>(w) || qobject_cast<QLineEdit*>(w))
            continue;
        // Counts what was really measured, so that a page on which everything was skipped cannot
        // pass.
        ++measured;
        const QFontMetrics metrics(w->font());
        const QString name = w->objectName();
        auto* label = qobject_cast<QLabel*>(w);
        if (label && label->wordWrap()) {
            // Wrapped text adapts to the width it is given, so the room's width goes in and the
            // height that comes out is what may be too large.
            const QRect needed = metrics.boundingRect(room, int(label->alignment()) | Qt::TextWordWrap, text);
            QVERIFY2(needed.height() <= room.height(),
                     qPrintable(QStringLiteral("%1 needs %2 px of height, has %3")
                                    .arg(name)
                                    .arg(needed.height())
                                    .arg(room.height())));
            continue;
        }
        // The ink of the text, as it is drawn, must end inside the room.
        const int width = qobject_cast<QPushButton*>(w) || qobject_cast<QGroupBox*>(w)
            ? metrics.horizontalAdvance(text)
            : metrics.boundingRect(text).right() + 1;
        // A text exactly as wide as its room still fits. For labels and check boxes the width runs
        // up to the last inked pixel: right() is that pixel's position, so 100 means 101 px.
        // Buttons and group titles use the advance width instead.
        if (width > room.width())
            shortfalls
                << QStringLiteral("\"%1\" (%2) needs %3 px, has %4").arg(text, name).arg(width).arg(room.width());
    }
    QStringList known;
    // The window keeps its designed sizes: the captions they leave short by
    // as much as measured are listed, and any other cut caption, or one of
    // these growing shorter, fails.
    for (const TDesignedShortfall& shortfall : kDesignedShortfalls) {
        // Takes only the entries whose control is on this page. Back_btn and Next_btn are not
        // inside the sheet, so a shortfall of theirs cannot be listed as known.
        if (sheet->findChild<QWidget*>(QString::fromLatin1(shortfall.Control)))
            known << QStringLiteral("\"%1\" (%2) needs %3 px, has %4")
                         .arg(QString::fromLatin1(shortfall.Caption), QString::fromLatin1(shortfall.Control))
                         .arg(shortfall.Needs)
                         .arg(shortfall.Has);
    }
    // Joined with line feeds, all the shortfalls show up in one failure message. The order counts
    // as well: the entries for a page must be listed in the order in which findChildren() returns
    // their controls.
    QCOMPARE(shortfalls.join(QLatin1Char(10)), known.join(QLatin1Char(10)));
    QVERIFY(measured > 0);
}

// Supplies main() with the application object that widgets need. The moc output is included below
// because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestWizardLayout)
#include "tst_wizard_layout.moc"
