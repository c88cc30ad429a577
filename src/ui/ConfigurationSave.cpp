// Saving the configuration file from the Finish page.

#include "config/ConfigComposer.h"
#include "config/ConfigFields.h"
#include "forms/MessageBox.h"
#include "ui/TForm1.h"

#include <QFileInfo>

namespace {

void ReportSaveFailure() { ShowMessageBox("Create configuration file failed!!", "Warning"); }

} // namespace

TConfigValues TForm1::ReadConfigValues() const
{
    TConfigValues v;
    const auto octets = OctetEdits();
    for (const TConfigField& field : ConfigFields) {
        const TFieldControls& controls = kFieldControls[size_t(field.Label)];
        const bool ticked = controls.Check && (this->*controls.Check)->State() == cbChecked;
        switch (field.Kind) {
        case TFieldKind::ModelName:
        case TFieldKind::IdentityText:
            v.*field.Plain = (this->*controls.Text)->Text();
            break;
        case TFieldKind::FactoryDefault:
            v.*field.Number = (this->*controls.Choice)->ItemIndex();
            break;
        case TFieldKind::Choice:
            v.*field.Choice = {ticked, (this->*controls.Choice)->ItemIndex()};
            break;
        case TFieldKind::Text:
        case TFieldKind::WholeNumber:
            v.*field.Text = {ticked, (this->*controls.Text)->Text()};
            break;
        case TFieldKind::Address:
            for (size_t i = 0; i < 4; ++i)
                (v.*field.Octets)[i] = octets[size_t(controls.FirstOctet) + i]->Text();
            break;
        }
    }
    return v;
}

bool TForm1::WriteConfiguration()
{
    if (!FConfigFile)
        return false;
    const bool written = FConfigFile->Write(ComposeConfiguration(ReadConfigValues())) && FConfigFile->Commit();
    FConfigFile.reset();
    return written;
}

void TForm1::Save_btnClick(TObject*) { SaveConfigurationTo(FSavePath); }

bool TForm1::SaveConfigurationAs(const QString& path) { return SaveConfigurationTo(path); }

bool TForm1::SaveConfigurationTo(const QString& path)
{
    // The file under its own name is replaced only once the whole new text
    // is on disk: a failure leaves the earlier file as it was.
    FConfigFile = std::make_unique<TTextFileWriter>(path);
    if (!FConfigFile->Open()) {
        FConfigFile.reset();
        ReportSaveFailure();
        return false;
    }
    if (!WriteConfiguration()) {
        ReportSaveFailure();
        return false;
    }
    // The file counts as saved once it is on disk, before the box is shown:
    // the box leaves the window usable, and a Back pressed while it is open
    // must still demand a new save.
    FSaved = 1;
    MarkEntryUnchanged();
    if (path != FSavePath) {
        FSavePath = QFileInfo(path).absoluteFilePath();
        ShowFileInCaption();
    }
    ShowMessageBox("Save configuration file success!!", "Information");
    return true;
}
