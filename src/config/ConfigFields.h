#pragma once
// What each line of the configuration file holds: where its value sits in the
// value record, when it is written and how a choice is coded. Composing and
// reading the file both go by this one table, so that what is written is
// exactly what can be read back.

#include "config/ConfigValues.h"
#include "config/OptionLists.h"
#include "model/NetworkPages.h"

#include <array>

enum class TFieldKind {
    ModelName, // the model name's text, written when it is not empty
    FactoryDefault, // the factory default's position, always written
    Choice, // a ticked drop-down with a choice, written as its position's code
    Text, // a ticked edit's text, written when it is not empty
    Address, // four octet texts joined by dots, written with "DHCP Client:1"
    IdentityText, // an identity edit's text, written when the Wi-Fi authentication calls for it
    WholeNumber, // a ticked edit's whole number from Min to Max, written when it is not empty
};

// The characters an edit takes.
enum class TFieldCharacters {
    Any,
    Digits,
};

struct TConfigField {
    ConfigLabel Label;
    TFieldKind Kind;
    // Choice and FactoryDefault: the drop-down's list, and the code written
    // for a position in it.
    const OptionList* Items = nullptr;
    AnsiString (*Code)(int position) = nullptr;
    // Where the value sits in the record; one of these is set.
    int TConfigValues::*Number = nullptr;
    TConfigChoice TConfigValues::*Choice = nullptr;
    TConfigText TConfigValues::*Text = nullptr;
    QString TConfigValues::*Plain = nullptr;
    TOctetTexts TConfigValues::*Octets = nullptr;
    // Texts: the most characters the wizard's edit takes, and which.
    int MaxLength = 0;
    TFieldCharacters Characters = TFieldCharacters::Any;
    // Whole numbers: the least and the most value.
    int Min = 0;
    int Max = 0;
    // What the page check says when the setting stops Next: a ticked
    // drop-down without a choice, a ticked edit empty or out of its range,
    // an address or an identity that is called for and empty. Null where
    // the page check does not look at the setting.
    const char* Missing = nullptr;
    // The page the setting stands on, which a unit's network option may lack.
    TSettingGroup Group = TSettingGroup::System;
};

// One row per label, in label order.
extern const std::array<TConfigField, kConfigLabelCount> ConfigFields;

// The position in the field's list whose code is the given text, or -1.
int PositionOfCode(const TConfigField& field, const AnsiString& code);

// The position in the field's list whose drop-down text is the given one,
// in any case, or -1.
int PositionOfWord(const TConfigField& field, const AnsiString& word);

// The most characters the wizard's edits take; the window's edits are
// given them from the table.
constexpr int kModelNameMaxLength = 14;
constexpr int kNetworkTextMaxLength = 31; // the Wi-Fi and 3G texts
constexpr int kChargeBoxIdMaxLength = 20;
constexpr int kServerUrlMaxLength = 255;
constexpr int kOctetMaxLength = 3;

// The free text a user typed for the setting, whatever its kind holds it
// in, or null for a setting that is not one (a choice, an address, the
// model name) or a text that is not ticked.
const QString* EnteredText(const TConfigField& field, const TConfigValues& values);

// Whether a whole number's text is digits only and within the field's range.
bool WholeNumberInRange(const TConfigField& field, const QString& text);

// The page of the wizard a setting stands on.
inline TSettingGroup GroupOf(int label) { return ConfigFields[size_t(label)].Group; }
