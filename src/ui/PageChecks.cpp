// The checks that gate Next on each setting page, and the entry of the
// static address octets.

#include "config/SettingChecks.h"
#include "forms/Exception.h"
#include "forms/MessageBox.h"
#include "ui/TForm1.h"

namespace {

// The System page warns; the network and OCPP pages alert.
const char* CaptionOf(TSettingGroup page) { return page == TSettingGroup::System ? "Warning" : "Alert!!"; }

} // namespace

// Each page stops at its first setting, in file order, that the field table
// finds missing, with that row's message.
bool TForm1::ValidatePage(TSettingGroup page)
{
    const TConfigField* missing = FirstMissingSetting(page, ReadConfigValues());
    if (!missing)
        return true;
    ShowMessageBox(missing->Missing, CaptionOf(page));
    return false;
}

bool TForm1::ValidateSystemPage() { return ValidatePage(TSettingGroup::System); }
bool TForm1::ValidateEthernetPage() { return ValidatePage(TSettingGroup::Ethernet); }
bool TForm1::ValidateWifiPage() { return ValidatePage(TSettingGroup::Wifi); }
bool TForm1::Validate3GPage() { return ValidatePage(TSettingGroup::Cellular); }
bool TForm1::ValidateOcppPage() { return ValidatePage(TSettingGroup::BackOffice); }

// One octet edit changed: warn above 255, move on to the next octet once
// the value has three digits' worth (100 and above).
void TForm1::OctetChange(int octet)
{
    const auto edits = OctetEdits();
    const QString text = edits[static_cast<size_t>(octet)]->Text();
    if (text.isEmpty())
        return;
    FOctetValue = StrToInt(text);
    if (FOctetValue > 255) {
        ShowMessageBox("Please input range from 0~255!!", "Warning");
    } else if (FOctetValue >= 100) {
        const size_t next = static_cast<size_t>(octet) + 1;
        if (next < edits.size())
            edits[next]->SetFocus();
    }
}

void TForm1::Edit_IP1Change(TObject*) { OctetChange(0); }
void TForm1::Edit_IP2Change(TObject*) { OctetChange(1); }
void TForm1::Edit_IP3Change(TObject*) { OctetChange(2); }
void TForm1::Edit_IP4Change(TObject*) { OctetChange(3); }
void TForm1::Edit_Mask1Change(TObject*) { OctetChange(4); }
void TForm1::Edit_Mask2Change(TObject*) { OctetChange(5); }
void TForm1::Edit_Mask3Change(TObject*) { OctetChange(6); }
void TForm1::Edit_Mask4Change(TObject*) { OctetChange(7); }
void TForm1::Edit_GW1Change(TObject*) { OctetChange(8); }
void TForm1::Edit_GW2Change(TObject*) { OctetChange(9); }
void TForm1::Edit_GW3Change(TObject*) { OctetChange(10); }
void TForm1::Edit_GW4Change(TObject*) { OctetChange(11); }
