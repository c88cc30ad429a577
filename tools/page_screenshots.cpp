// Writes a picture of each wizard page, as a technician sees it, to the
// folder given as the first argument. Run it with QT_QPA_PLATFORM=offscreen.

#include "ui/TForm1.h"

#include <QApplication>
#include <QDir>
#include <QTextStream>

namespace {

// Qt emits activated only when a user chooses an entry, so setting the index alone would not run
// slots connected to that signal. Emitting it here makes a scripted choice reach them too.
void Pick(TComboBox* combo, int index)
{
    combo->SetItemIndex(index);
    emit combo->activated(index);
}

void Tick(TCheckBox* check) { check->SetChecked(true); }

void Save(TForm1& form, const QDir& dir, const QString& name)
{
    // Handles the events queued by the preceding edits and clicks, so that pending layout work is
    // done before the form is grabbed.
    QApplication::processEvents();
    form.grab().save(dir.filePath(name + ".png"));
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QDir dir(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));
    // Saving an image does not create folders, so the target and any missing parents are made
    // first.
    QDir().mkpath(dir.path());

    TForm1 form;
    form.show();
    Save(form, dir, "0-start");

    form.Edit_ModelName->SetText("QVXE25C5AAF");
    Pick(form.ComboBox_FactoryDefault, 0);
    Tick(form.CheckBox_Max_Charging_Power);
    Pick(form.ComboBox_MaxChargingPower, 12);
    Tick(form.CheckBox_Time_Zone);
    Pick(form.ComboBox_TimeZone, 27);
    Save(form, dir, "1-system");

    // click() emits the button's clicked signal as a mouse press would, so the form's own handler
    // decides what happens before the next picture.
    form.Next_btn->click();
    Tick(form.CheckBox_DHCP_Client);
    Pick(form.ComboBox_DHCPClient, 1);
    // Twelve values in three groups of four, matched by position to OctetEdits(): indexes 4 to 7
    // give 255.255.255.0. Keep the list length and the loop bound equal.
    const QStringList octets = {"192", "168", "1", "10", "255", "255", "255", "0", "192", "168", "1", "1"};
    for (int i = 0; i < 12; ++i)
        form.OctetEdits()[size_t(i)]->SetText(octets[i]);
    Save(form, dir, "2-ethernet");

    form.Next_btn->click();
    Tick(form.CheckBox_APN);
    form.Edit_APN->SetText("internet");
    Save(form, dir, "3-3g");

    form.Next_btn->click();
    Tick(form.CheckBox_SSID);
    form.Edit_SSID->SetText("Depot");
    Tick(form.CheckBox_Password);
    form.Edit_Password->SetText("secret");
    Tick(form.CheckBox_Authentication);
    Pick(form.ComboBox_Authentication, 1);
    form.Edit_Identity->SetText("technician");
    form.Edit_Phase1->SetText("PEAP");
    form.Edit_Phase2->SetText("MSCHAPV2");
    Save(form, dir, "4-wifi");

    form.Next_btn->click();
    Tick(form.CheckBox_Back_Office);
    Pick(form.ComboBox_BackOffice, 1);
    Tick(form.CheckBox_Server_URL);
    form.Edit_ServerURL->SetText("wss://csms.example.com/ocpp");
    Save(form, dir, "5-ocpp");

    form.Next_btn->click();
    Save(form, dir, "6-finish");

    QTextStream(stdout) << "Pictures written to " << dir.absolutePath() << "\n";
    return 0;
}
