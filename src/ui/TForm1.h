#pragma once
// The wizard window.

#include "config/ConfigValues.h"
#include "forms/Controls.h"
#include "model/ModelInfo.h"
#include "text/TextFile.h"
#include "ui/SettingsTable.h"
#include "ui/WizardControls.h"
#include "ui/WizardPages.h"

#include <cstdint>
#include <memory>

class TApplication;

class TForm1 : public TForm, public TWizardControls {
    Q_OBJECT
public:
    explicit TForm1(TApplication* owner = nullptr);
    ~TForm1() override;

    // Event handlers
    void Back_btnClick(TObject* Sender);
    void Next_btnClick(TObject* Sender);
    void Save_btnClick(TObject* Sender);
    void Edit_ModelNameChange(TObject* Sender);
    void ComboBox_FactoryDefaultChange(TObject* Sender);
    void ComboBox_DHCPClientChange(TObject* Sender);
    void ComboBox_AuthenticationChange(TObject* Sender);

    // Every setting's check box: its value control follows it.
    void SettingCheckClick(TSettingRowId row);

    void Edit_IP1Change(TObject* Sender);
    void Edit_IP2Change(TObject* Sender);
    void Edit_IP3Change(TObject* Sender);
    void Edit_IP4Change(TObject* Sender);
    void Edit_Mask1Change(TObject* Sender);
    void Edit_Mask2Change(TObject* Sender);
    void Edit_Mask3Change(TObject* Sender);
    void Edit_Mask4Change(TObject* Sender);
    void Edit_GW1Change(TObject* Sender);
    void Edit_GW2Change(TObject* Sender);
    void Edit_GW3Change(TObject* Sender);
    void Edit_GW4Change(TObject* Sender);

    // Model name
    bool DecodeModelName();

    // Pages
    void ShowWizardPage(int page);

    // Setting controls
    void FillFactoryDefaultList();
    void ResetSettingPages(int enable);
    void EnableAllSettings();
    void DisableAllSettings();
    void ApplyFactoryDefault();
    void UpdateIdentityGroup();
    void UpdateStaticIpGroup();
    void EnableSettingCheck(TSettingRowId row, int enable);
    void FollowSettingCheck(TSettingRowId row);

    // Page checks
    bool ValidatePage(TSettingGroup page);
    bool ValidateSystemPage();
    bool ValidateEthernetPage();
    bool ValidateWifiPage();
    bool Validate3GPage();
    bool ValidateOcppPage();

    // Configuration file: writes the composed text to the open file and
    // closes it; false when the text could not be written whole.
    bool WriteConfiguration();
    TConfigValues ReadConfigValues() const;

    // Opening a configuration file: a file without problems is applied to
    // the window as a technician would have entered it, and later saves go
    // back to it. A file with problems changes nothing; a box lists them.
    // An entry changed since the start, the last open or the last save is
    // replaced only once the user agrees to discard it.
    bool OpenConfigurationFile(const QString& path);
    void ApplyConfigValues(const TConfigValues& values);
    // Where Save writes.
    QString SavePath() const { return FSavePath; }
    // Saves the entry to another file, with Save's checks and messages;
    // once saved, that file is where Save writes.
    bool SaveConfigurationAs(const QString& path);
    // Whether the entry differs from the one started with, last opened or
    // last saved.
    bool EntryChanged() const;

    // The wizard's state, for reading.
    int Step() const { return FStep; }
    int Saved() const { return FSaved; }
    int ModelComplete() const { return FModelComplete; }
    int OctetValue() const { return FOctetValue; }
    const TModelInfo& Model() const { return FModel; }
    const TSettingsTable& Settings() const { return FSettings; }

private:
    void WireEvents();
    void OctetChange(int octet);
    void SetAllSettingsEnabled(bool enabled);
    bool SaveConfigurationTo(const QString& path);
    // Everything the user has entered, to tell a changed entry.
    QStringList EntrySnapshot() const;
    void MarkEntryUnchanged();
    // Names the opened or saved-as file in the caption.
    void ShowFileInCaption();

    int32_t FStep = 0;
    int32_t FOctetValue = 0;
    int32_t FSaved = 0;
    int32_t FModelComplete = 0;
    std::unique_ptr<TTextFileWriter> FConfigFile;
    TModelInfo FModel;

    TSettingsTable FSettings;
    QString FSavePath;
    QStringList FEntryBaseline;
};

// The one wizard window while the program runs.
extern TForm1* Form1;
