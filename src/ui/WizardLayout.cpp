/*
 * Creates the wizard window's controls, gives each its object name and, except for the sheets, its
 * place, and stores the pointer in the matching field of TWizardControls. BuildWizardLayout drives
 * the work: the window's own font and size, the page control and its sheets, the contents of each
 * page, the limits of the edits, and last Back and Next. The page builders take their sheet from
 * the struct as the parent, so the sheets must exist first, and the limits are set through the
 * stored edit pointers, so they come after the pages. Creation order within a parent is also tab
 * order, so moving a line changes how the Tab key travels.
 */
#include "ui/WizardControls.h"

#include "config/ConfigFields.h"
#include "forms/Fonts.h"

namespace {

constexpr int kWindowFontHeight = 16;
constexpr int kSaveButtonFontHeight = 19;

// The type to create is deduced from the field, and the field is taken by reference, so the struct
// itself receives the pointer. The result keeps its exact type, which lets callers chain calls
// such as SetCaption. The parent owns the new control, as usual in Qt; the struct holds a plain
// pointer and must not delete it.
template <class T>
T* Place(QWidget* parent, T*& field, const char* name, int left, int top, int width, int height)
{
    field = new T(parent);
    field->setObjectName(QString::fromLatin1(name));
    field->SetBounds(left, top, width, height);
    return field;
}

// Place has already filled `field` when the caption is set, so returning it hands back the new
// label. Captions are read as Latin-1: a character outside ASCII written in a UTF-8 source would
// come out wrong.
TLabel* Label(QWidget* parent, TLabel*& field, const char* name, const char* text, int left, int top, int width,
              int height)
{
    Place(parent, field, name, left, top, width, height)->SetCaption(QString::fromLatin1(text));
    return field;
}

// An edit's limits come from the field table: see GiveEditLimits.
TEdit* Edit(QWidget* parent, TEdit*& field, const char* name, int left, int top, int width, int height)
{
    return Place(parent, field, name, left, top, width, height);
}

TComboBox* Combo(QWidget* parent, TComboBox*& field, const char* name, int left, int top, int width, int height)
{
    return Place(parent, field, name, left, top, width, height);
}

TCheckBox* Check(QWidget* parent, TCheckBox*& field, const char* name, const char* text, int left, int top, int width,
                 int height)
{
    Place(parent, field, name, left, top, width, height)->SetCaption(QString::fromLatin1(text));
    return field;
}

TGroupBox* Group(QWidget* parent, TGroupBox*& field, const char* name, const char* caption, int left, int top,
                 int width, int height)
{
    Place(parent, field, name, left, top, width, height)->SetCaption(QString::fromLatin1(caption));
    return field;
}

TButton* Button(QWidget* parent, TButton*& field, const char* name, const char* caption, int left, int top, int width,
                int height)
{
    Place(parent, field, name, left, top, width, height)->SetCaption(QString::fromLatin1(caption));
    return field;
}

// Does not go through Place: a sheet's constructor takes the page control and the caption, and no
// bounds are set here.
TTabSheet* Sheet(TPageControl* pages, TTabSheet*& field, const char* name, const char* caption)
{
    field = new TTabSheet(pages, QString::fromLatin1(caption));
    field->setObjectName(QString::fromLatin1(name));
    return field;
}

void BuildSystemPage(TWizardControls& c)
{
    QWidget* page = c.System_sheet;
    Label(page, c.Label1, "Label1", "Model Name", 20, 24, 101, 20);
    // Edit returns the new control, so the upper-case setting applies to this edit alone.
    Edit(page, c.Edit_ModelName, "Edit_ModelName", 136, 22, 169, 27)->SetUpperCase(true);

    // Controls in a group have the group as parent, so their coordinates count from its corner.
    // The drop-down at 133, 20 in this group at 3, 55 is at 136, 75 on the page, in line with the
    // model name edit above.
    QWidget* factory = Group(page, c.GroupBox_GroupBox_Factory_Setting, "GroupBox_GroupBox_Factory_Setting",
                             "Factory Setting", 3, 55, 496, 58);
    Label(factory, c.Label3, "Label3", "Factory Default", 17, 24, 120, 20);
    Combo(factory, c.ComboBox_FactoryDefault, "ComboBox_FactoryDefault", 133, 20, 145, 27);

    QWidget* setting = Group(page, c.GroupBox_SysSetting, "GroupBox_SysSetting", "Setting", 3, 119, 496, 230);
    // All six drop-downs are created before the six check boxes, so Tab visits the values first
    // and then the boxes, although each pair stands on one line.
    Combo(setting, c.ComboBox_AuthenticationMode, "ComboBox_AuthenticationMode", 250, 21, 180, 27);
    Combo(setting, c.ComboBox_MaxChargingPower, "ComboBox_MaxChargingPower", 250, 54, 180, 27);
    Combo(setting, c.ComboBox_MaxChargingDuration, "ComboBox_MaxChargingDuration", 250, 87, 180, 27);
    Combo(setting, c.ComboBox_MaxChargingSOC, "ComboBox_MaxChargingSOC", 250, 120, 180, 27);
    Combo(setting, c.ComboBox_TimeZone, "ComboBox_TimeZone", 250, 153, 180, 27);
    Combo(setting, c.ComboBox_DefaultLanguage, "ComboBox_DefaultLanguage", 250, 187, 180, 27);
    Check(setting, c.CheckBox_Authentication_Mode, "CheckBox_Authentication_Mode", "Authentication Mode", 17, 27, 223,
          20);
    Check(setting, c.CheckBox_Max_Charging_Power, "CheckBox_Max_Charging_Power", "Max. Charging Power(kW)", 17, 59, 220,
          20);
    Check(setting, c.CheckBox_Max_Charging_Duration, "CheckBox_Max_Charging_Duration", "Max. Charging Duration(Min)",
          17, 91, 227, 20);
    Check(setting, c.CheckBox_Max_Charging_SOC, "CheckBox_Max_Charging_SOC", "Max. Charging SOC", 17, 125, 227, 20);
    Check(setting, c.CheckBox_Time_Zone, "CheckBox_Time_Zone", "Time Zone", 17, 157, 227, 20);
    Check(setting, c.CheckBox_Default_Language, "CheckBox_Default_Language", "Default Language", 17, 190, 192, 20);
}

void BuildEthernetPage(TWizardControls& c)
{
    QWidget* page = c.Ethernet_sheet;
    Combo(page, c.ComboBox_DHCPClient, "ComboBox_DHCPClient", 143, 13, 145, 27);

    QWidget* group = Group(page, c.GroupBox_StaticIP, "GroupBox_StaticIP", "Static IP Address", 16, 46, 385, 131);
    // One address line of the group. The control fields are still to be filled when the rows are
    // set up, so a row refers to the fields themselves: by reference for the caption label, and by
    // pointer to the field for edits and dots, since an array cannot hold references.
    struct Row {
        TLabel*& label;
        const char* labelName;
        const char* caption;
        int labelTop, labelWidth, editTop, dotTop;
        std::array<TEdit**, 4> edits;
        std::array<const char*, 4> editNames;
        std::array<TLabel**, 3> dots;
        std::array<const char*, 3> dotNames;
    };
    // The rows stand in the order IP, net mask, gateway, and the loop below creates the edits in
    // that order, so Tab moves through them in the same sequence as OctetEdits() lists them.
    const Row rows[] = {
        {c.Label11,
         "Label11",
         "IP Address",
         30,
         86,
         24,
         27,
         {&c.Edit_IP1, &c.Edit_IP2, &c.Edit_IP3, &c.Edit_IP4},
         {"Edit_IP1", "Edit_IP2", "Edit_IP3", "Edit_IP4"},
         {&c.Label12, &c.Label13, &c.Label14},
         {"Label12", "Label13", "Label14"}},
        {c.Label21,
         "Label21",
         "NetMask Address",
         62,
         140,
         57,
         60,
         {&c.Edit_Mask1, &c.Edit_Mask2, &c.Edit_Mask3, &c.Edit_Mask4},
         {"Edit_Mask1", "Edit_Mask2", "Edit_Mask3", "Edit_Mask4"},
         {&c.Label15, &c.Label16, &c.Label17},
         {"Label15", "Label16", "Label17"}},
        {c.Label22,
         "Label22",
         "Gateway Address",
         95,
         140,
         90,
         93,
         {&c.Edit_GW1, &c.Edit_GW2, &c.Edit_GW3, &c.Edit_GW4},
         {"Edit_GW1", "Edit_GW2", "Edit_GW3", "Edit_GW4"},
         {&c.Label18, &c.Label19, &c.Label20},
         {"Label18", "Label19", "Label20"}},
    };
    // The octets repeat every 47 units. The first edit runs from 197 to 230, its dot from 233 to
    // 238, and the next edit starts at 244. A change to the edit width of 33 has to leave room for
    // the dots.
    constexpr int kOctetLefts[4] = {197, 244, 291, 338};
    constexpr int kDotLefts[3] = {233, 280, 327};
    for (const Row& row : rows) {
        Label(group, row.label, row.labelName, row.caption, 13, row.labelTop, row.labelWidth, 19);
        for (int i = 0; i < 4; ++i)
            Edit(group, *row.edits[i], row.editNames[i], kOctetLefts[i], row.editTop, 33, 27);
        for (int i = 0; i < 3; ++i)
            Label(group, *row.dots[i], row.dotNames[i], ".", kDotLefts[i], row.dotTop, 5, 19);
    }

    // Created after the group, so Tab reaches this check box after the addresses, although it
    // stands above them beside its drop-down.
    Check(page, c.CheckBox_DHCP_Client, "CheckBox_DHCP_Client", "DHCP Client", 24, 17, 113, 20);
}

void BuildWifiPage(TWizardControls& c)
{
    QWidget* page = c.Network_Wifi_TabSheet;
    // The identity group is created first and so comes first in the tab order, although it stands
    // below the other Wi-Fi settings. It has no caption.
    QWidget* identity = Group(page, c.GroupBox_Auth_Identity, "GroupBox_Auth_Identity", "", 24, 185, 377, 120);
    Label(identity, c.Label34, "Label34", "Identity", 16, 19, 105, 19);
    Label(identity, c.Label35, "Label35", "Phase1", 16, 53, 105, 19);
    Label(identity, c.Label36, "Label36", "Phase2", 16, 86, 105, 19);
    Edit(identity, c.Edit_Identity, "Edit_Identity", 127, 16, 234, 27);
    Edit(identity, c.Edit_Phase1, "Edit_Phase1", 127, 49, 234, 27);
    Edit(identity, c.Edit_Phase2, "Edit_Phase2", 127, 82, 234, 27);

    Edit(page, c.Edit_SSID, "Edit_SSID", 151, 13, 234, 27);
    Edit(page, c.Edit_Password, "Edit_Password", 151, 46, 234, 27)->SetMasked(true);
    Combo(page, c.ComboBox_Authentication, "ComboBox_Authentication", 151, 83, 234, 27);
    Combo(page, c.ComboBox_Protocol, "ComboBox_Protocol", 151, 119, 234, 27);
    Combo(page, c.ComboBox_Encryption, "ComboBox_Encryption", 151, 152, 234, 27);
    Check(page, c.CheckBox_SSID, "CheckBox_SSID", "SSID", 24, 18, 97, 20);
    Check(page, c.CheckBox_Password, "CheckBox_Password", "Password", 24, 50, 97, 20);
    Check(page, c.CheckBox_Authentication, "CheckBox_Authentication", "Authentication", 24, 87, 127, 20);
    Check(page, c.CheckBox_Protocol, "CheckBox_Protocol", "Protocol", 24, 124, 97, 17);
    Check(page, c.CheckBox_Encryption, "CheckBox_Encryption", "Encryption", 24, 157, 97, 20);
}

void Build3GPage(TWizardControls& c)
{
    QWidget* page = c.Network_3G_sheet;
    Edit(page, c.Edit_APN, "Edit_APN", 93, 21, 364, 27);
    Check(page, c.CheckBox_APN, "CheckBox_APN", "APN", 32, 26, 60, 17);
}

void BuildOcppPage(TWizardControls& c)
{
    QWidget* page = c.Auth_OCPP_sheet;
    Combo(page, c.ComboBox_BackOffice, "ComboBox_BackOffice", 176, 13, 281, 27);
    Combo(page, c.ComboBox_LocalListSupport, "ComboBox_LocalListSupport", 176, 46, 281, 27);
    Combo(page, c.ComboBox_OfflinePolicy, "ComboBox_OfflinePolicy", 176, 79, 281, 27);
    Edit(page, c.Edit_ChargeBoxID, "Edit_ChargeBoxID", 176, 112, 281, 27);
    Edit(page, c.Edit_ServerURL, "Edit_ServerURL", 176, 145, 281, 27);
    Check(page, c.CheckBox_Back_Office, "CheckBox_Back_Office", "Back Office", 24, 18, 97, 17);
    Check(page, c.CheckBox_Local_List_Support, "CheckBox_Local_List_Support", "Local List Support", 25, 50, 145, 20);
    Check(page, c.CheckBox_Offline_Policy, "CheckBox_Offline_Policy", "Offline Policy", 25, 84, 121, 20);
    Check(page, c.CheckBox_Charge_Box_ID, "CheckBox_Charge_Box_ID", "Charge Box ID", 24, 118, 129, 20);
    Check(page, c.CheckBox_Server_URL, "CheckBox_Server_URL", "Server URL", 24, 149, 97, 20);
}

void BuildFinishPage(TWizardControls& c)
{
    QWidget* page = c.End_TabSheet;
    // A font set on the button itself takes precedence over the one it would inherit from the
    // window, so it keeps its larger text.
    Button(page, c.Save_btn, "Save_btn", "Save Configuration File", 112, 203, 250, 40)
        ->setFont(TahomaFont(kSaveButtonFontHeight));
    QWidget* group = Group(page, c.GroupBox1, "GroupBox1", "", 20, 50, 460, 103);
    // The text is far longer than one line of 440 units, so without word wrap it would be cut off
    // at the label's edge.
    Label(group, c.Label2, "Label2",
          "EVSE configuration setting is finished, please press \"Save Configuration File\" button "
          "to generate configuration file. And press \"Done\" button to exit the program",
          3, 20, 440, 69)
        ->SetWordWrap(true);
}

// Each edit takes as many characters as its line of the file may hold, and
// only the characters it may hold.
void GiveEditLimits(TWizardControls& c)
{
    // This copies the twelve pointers as they are now, so the Ethernet page must already be built;
    // before that they would all be null.
    const auto octets = c.OctetEdits();
    auto limit = [](TEdit* edit, const TConfigField& field) {
        edit->SetMaxLength(field.MaxLength);
        switch (field.Characters) {
        case TFieldCharacters::Any:
            break;
        case TFieldCharacters::Digits:
            edit->SetNumbersOnly(true);
            break;
        }
    };
    for (const TConfigField& field : ConfigFields) {
        // The label serves as the index. This holds because the static_assert beside
        // kFieldControls checks that entry i carries label i.
        const TFieldControls& controls = kFieldControls[size_t(field.Label)];
        switch (field.Kind) {
        case TFieldKind::ModelName:
        case TFieldKind::Text:
        case TFieldKind::IdentityText:
        case TFieldKind::WholeNumber:
            // The kind in the field table must agree with the entry in kFieldControls: these kinds
            // need a `Text` member there, as following a null member pointer is undefined. For
            // lblApn the expression yields c.Edit_APN.
            limit(c.*controls.Text, field);
            break;
        case TFieldKind::Address:
            // The limits apply to each octet edit, not to the address as a whole. The net mask has
            // FirstOctet 4, so it covers octets 4 to 7, Edit_Mask1 to Edit_Mask4.
            for (size_t i = 0; i < 4; ++i)
                limit(octets[size_t(controls.FirstOctet) + i], field);
            break;
        // These lines are entered with drop-downs and have no edit, so their `Text` is null and
        // must not be followed.
        case TFieldKind::FactoryDefault:
        case TFieldKind::Choice:
            break;
        }
    }
}

} // namespace

// Meant to run once for a struct and its window. A second call would create a second set of
// controls and overwrite the pointers, while the first set stayed alive under its parents.
void BuildWizardLayout(TWizardControls& c, TForm& window)
{
    window.setObjectName(QStringLiteral("Form1"));
    window.setFont(TahomaFont(kWindowFontHeight));
    // The page control ends at 505 across and 520 down. Back and Next run from 526 to 551 down,
    // and Next also ends at 505, so a change to one of these sizes affects the others.
    window.SetClientSize(509, 557);

    // Created in tab order: the page control and everything on its pages
    // first, then Back and Next.
    Place(&window, c.PageControl, "PageControl", -5, 0, 510, 520);
    // The sheets are created in page order because a page's index is its number less one: wpWifi
    // is 3, so its sheet comes third, at index 2.
    Sheet(c.PageControl, c.System_sheet, "System_sheet", "System");
    Sheet(c.PageControl, c.Ethernet_sheet, "Ethernet_sheet", "Ethernet Setting");
    Sheet(c.PageControl, c.Network_Wifi_TabSheet, "Network_Wifi_TabSheet", "Wi-Fi Network Setting");
    Sheet(c.PageControl, c.Network_3G_sheet, "Network_3G_sheet", "3G Network Setting");
    Sheet(c.PageControl, c.Auth_OCPP_sheet, "Auth_OCPP_sheet", "OCPP Authentication Setting");
    Sheet(c.PageControl, c.End_TabSheet, "End_TabSheet", "Finish Setting");
    BuildSystemPage(c);
    BuildEthernetPage(c);
    BuildWifiPage(c);
    Build3GPage(c);
    BuildOcppPage(c);
    BuildFinishPage(c);
    GiveEditLimits(c);
    c.PageControl->SetActivePageIndex(0);

    // Back and Next are children of the window rather than of a sheet, so they stay in view
    // whichever page is active.
    Button(&window, c.Back_btn, "Back_btn", "Back", 349, 526, 75, 25);
    Button(&window, c.Next_btn, "Next_btn", "Next", 430, 526, 75, 25);
    // The focus starts on the page control, not in the first edit. If the window is not active
    // yet, Qt remembers the choice and applies it once the window becomes active.
    c.PageControl->setFocus();
}
