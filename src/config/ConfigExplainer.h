#pragma once
// What a configuration file holds, in words: the model name position by
// position, and each setting as the wizard shows it.

#include "config/ConfigReader.h"

#include <QJsonObject>
#include <QString>

#include <vector>

struct TModelPart {
    QString Positions; // "1-3", "8"
    QString Name; // "cable length"
    QString Letters; // as they stand in the model name
    QString Meaning; // what the wizard makes of them, if anything
};

struct TSettingShown {
    int Label = 0;
    int Line = 0;
    QString Name; // the label without its colon
    QString Code; // as the file holds it
    QString Shown; // as the wizard shows it
    bool Secret = false;
};

struct TConfigExplanation {
    QString ModelName;
    std::vector<TModelPart> ModelParts;
    QString NetworkOption;
    QStringList NetworkPages;
    int CableLengthMetres = 0;
    QString FactoryDefault; // "Off" or "On"
    std::vector<TSettingShown> Settings; // in the file's label order
};

// For a file read without errors.
TConfigExplanation ExplainConfiguration(const TConfigReading& reading);

// The mask that stands for a secret.
inline const QString kSecretMask = QStringLiteral("********");

// A setting's value as it is shown to a person: `show`, its JSON and the
// commissioning record all go by this one masking. A secret is the mask and
// a password in the server URL is ***, unless `showSecrets`; `code` gives
// the value as the file holds it rather than as the wizard shows it.
QString ShownValue(const TSettingShown& setting, bool showSecrets, bool code = false);

// As text for a person, and as JSON for programs. Secrets are masked unless
// `showSecrets`.
QString ExplanationText(const TConfigExplanation& explanation, bool showSecrets);
QJsonObject ExplanationJson(const TConfigExplanation& explanation, bool showSecrets);
