/*
 * Turns a reading into a TConfigExplanation and renders that as text or as JSON.
 * ExplainConfiguration alone looks at the reading; both renderers work from its result. That
 * result holds secrets in the clear, and masking happens only on output, through ShownValue. List
 * positions are used unchecked, which is why the reading must be free of errors.
 */
#include "config/ConfigExplainer.h"

#include "config/ConfigComposer.h"
#include "config/ConfigFields.h"
#include "model/NetworkPages.h"
#include "text/ShownText.h"

#include <QJsonArray>

namespace {

QString Name(int label)
{
    QString name = FromAnsi(ConfigLabels[size_t(label)]);
    name.chop(1); // the colon
    return name;
}

// The position must lie inside the list: nothing is checked here, and -1 would become a huge
// index.
QString Item(const OptionList& items, int position) { return FromAnsi(items[size_t(position)]); }

// The line's value as the wizard shows it: a drop-down's item text, an
// address, or an edit's text.
TSettingShown Shown(const TConfigField& field, const TConfigValues& v, int line)
{
    // Code and Shown differ only for the kinds with a list. For the charging power at position 0,
    // Code is "10" while Shown is the list's first item.
    TSettingShown s;
    s.Label = field.Label;
    s.Line = line;
    s.Name = Name(field.Label);
    switch (field.Kind) {
    case TFieldKind::FactoryDefault:
        s.Code = FromAnsi(IntToAnsi(v.*field.Number));
        s.Shown = Item(*field.Items, v.*field.Number);
        break;
    case TFieldKind::Choice: {
        const int position = (v.*field.Choice).Index;
        s.Code = FromAnsi(field.Code(position));
        s.Shown = Item(*field.Items, position);
        break;
    }
    case TFieldKind::Address:
        s.Code = QStringList((v.*field.Octets).begin(), (v.*field.Octets).end()).join(QLatin1Char('.'));
        s.Shown = s.Code;
        break;
    case TFieldKind::Text:
        s.Code = (v.*field.Text).Text;
        s.Shown = s.Code;
        // Only the password is secret as a whole. The server URL may carry a password inside it,
        // and ShownValue finds that one by the label.
        s.Secret = field.Label == lblPassword;
        break;
    case TFieldKind::WholeNumber:
        s.Code = (v.*field.Text).Text;
        s.Shown = s.Code;
        break;
    case TFieldKind::ModelName:
    case TFieldKind::IdentityText:
        s.Code = v.*field.Plain;
        s.Shown = s.Code;
        break;
    }
    return s;
}

// Positions count from 1 and include both ends: 5 to 6 becomes mid(4, 2). A model name that ends
// earlier gives fewer letters or none.
QString Letters(const QString& model, int first, int last) { return model.mid(first - 1, last - first + 1); }

} // namespace

QString ShownValue(const TSettingShown& s, bool showSecrets, bool code)
{
    if (showSecrets)
        return code ? s.Code : s.Shown;
    // Tested before `code` is looked at, so neither form of a secret gets out. The mask has a
    // fixed length and hides how long the secret is, even when it is empty.
    if (s.Secret)
        return kSecretMask;
    const QString& text = code ? s.Code : s.Shown;
    return s.Label == lblServerUrl ? MaskUrlPassword(text) : text;
}

TConfigExplanation ExplainConfiguration(const TConfigReading& reading)
{
    TConfigExplanation e;
    const TConfigValues& v = reading.Values;
    const TModelInfo& m = reading.Model;
    e.ModelName = v.ModelName;
    e.CableLengthMetres = m.CableLength;
    e.NetworkOption = QString(QLatin1Char(m.NetworkOption));
    const TNetworkPages pages = NetworkPagesOf(m.NetworkOption);
    // Splitting gives at least one piece whatever the text, so the test for pages inside the loop
    // keeps the list empty when the option has none.
    for (const QString& page : QString::fromStdString(NetworkPagesText(pages)).split(QStringLiteral(", "))) {
        if (pages.Any())
            e.NetworkPages.append(page);
    }

    const QString& model = v.ModelName;
    // Adds one row for a range of positions, written "8" when both ends are equal and "5-6"
    // otherwise. Without a meaning the row keeps an empty one, which both renderers leave out.
    auto part = [&](int first, int last, const char* name, const QString& meaning = {}) {
        const QString positions = first == last ? QString::number(first) : QStringLiteral("%1-%2").arg(first).arg(last);
        e.ModelParts.push_back({positions, QString::fromLatin1(name), Letters(model, first, last), meaning});
    };
    part(1, 3, "product");
    part(4, 4, "safety regulation");
    part(5, 6, "maximum output", QString::number(m.MaxOutput));
    part(7, 7, "connector type");
    part(8, 8, "cable length", QStringLiteral("%1 m").arg(m.CableLength));
    part(9, 9, "product variation");
    // Uses the page list filled above, so that loop has to run first.
    part(10, 10, "network option",
         pages.Any() ? QStringLiteral("network pages: %1").arg(e.NetworkPages.join(QStringLiteral(", ")))
                     : QStringLiteral("no network pages"));
    part(11, 11, "RFID card reader type");
    // The last part has no fixed length: a name of 13 characters gives the row "12-13", and one of
    // 11 gives no row.
    if (model.size() > 11)
        part(12, int(model.size()), "customization type");

    e.FactoryDefault = Item(FactoryDefaultItems, v.FactoryDefault);
    for (const TConfigField& field : ConfigFields) {
        // A line of 0 means the file does not set this label, so it is left out. The model name
        // and the factory default are skipped because they have members of their own in the
        // explanation.
        const int line = reading.LineOf[size_t(field.Label)];
        if (line != 0 && field.Kind != TFieldKind::ModelName && field.Kind != TFieldKind::FactoryDefault)
            e.Settings.push_back(Shown(field, v, line));
    }
    return e;
}

QString ExplanationText(const TConfigExplanation& e, bool showSecrets)
{
    QString text;
    text += QStringLiteral("Model name: %1\n").arg(e.ModelName);
    for (const TModelPart& p : e.ModelParts) {
        // Negative field widths align to the left, so the part names start in one column.
        QString row = QStringLiteral("  %1  %2  %3").arg(p.Positions, -5).arg(p.Letters, -3).arg(p.Name);
        if (!p.Meaning.isEmpty())
            row += QStringLiteral(": ") + p.Meaning;
        text += row + QLatin1Char('\n');
    }
    text += QStringLiteral("Factory default: %1\n").arg(e.FactoryDefault);
    // The explanation keeps the item's text rather than its position, so "On" is recognised by
    // comparing with the list item itself.
    if (e.FactoryDefault == FromAnsi(FactoryDefaultItems[kFactoryDefaultOn])) {
        text += QStringLiteral("  the charger returns to its factory settings; no setting is written\n");
        return text;
    }
    if (e.Settings.empty()) {
        text += QStringLiteral("Settings: none\n");
        return text;
    }
    text += QStringLiteral("Settings:\n");
    // The widest name sets the column. The padding below adds one for the colon: a longest name of
    // 12 characters gives a field of 13.
    qsizetype width = 0;
    for (const TSettingShown& s : e.Settings)
        width = std::max(width, s.Name.size());
    for (const TSettingShown& s : e.Settings) {
        text += QStringLiteral("  %1  %2\n")
                    .arg(s.Name + QLatin1Char(':'), int(-(width + 1)))
                    .arg(ShownValue(s, showSecrets));
    }
    return text;
}

// Unlike the text form, this writes the settings array in every case, also when it is empty or the
// factory default is "On", so a program can count on the key being there.
QJsonObject ExplanationJson(const TConfigExplanation& e, bool showSecrets)
{
    QJsonArray parts;
    for (const TModelPart& p : e.ModelParts) {
        QJsonObject part {{"positions", p.Positions}, {"name", p.Name}, {"letters", p.Letters}};
        if (!p.Meaning.isEmpty())
            part.insert(QStringLiteral("meaning"), p.Meaning);
        parts.append(part);
    }
    QJsonArray settings;
    for (const TSettingShown& s : e.Settings) {
        // "value" is the code as the file holds it and "shown" is the wizard's wording. Both go
        // through the masking, and "secret" lets a program tell a mask from a real value.
        settings.append(QJsonObject {{"label", s.Name},
                                     {"line", s.Line},
                                     {"value", ShownValue(s, showSecrets, true)},
                                     {"shown", ShownValue(s, showSecrets)},
                                     {"secret", s.Secret}});
    }
    return QJsonObject {
        {"modelName",
         QJsonObject {{"text", e.ModelName},
                      {"positions", parts},
                      {"cableLengthMetres", e.CableLengthMetres},
                      {"networkOption", e.NetworkOption},
                      {"networkPages", QJsonArray::fromStringList(e.NetworkPages)}}},
        {"factoryDefault", e.FactoryDefault},
        {"settings", settings},
    };
}
