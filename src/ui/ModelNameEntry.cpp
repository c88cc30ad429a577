// Decoding the model name while it is typed.

#include "forms/MessageBox.h"
#include "model/ModelNameDecoder.h"
#include "ui/TForm1.h"

bool TForm1::DecodeModelName()
{
    FModelComplete = 0;
    const TModelDecoding decoding = DecodeModelText(ToAnsi(Edit_ModelName->Text()), FModel);
    if (decoding.Complete) {
        // Once shown, the factory choice stays shown for the rest of the run.
        GroupBox_GroupBox_Factory_Setting->Show();
        FModelComplete = 1;
    }
    if (!decoding.Accepted)
        ShowMessageBox(decoding.Message, "Information");
    return decoding.Accepted;
}

void TForm1::Edit_ModelNameChange(TObject*) { DecodeModelName(); }
