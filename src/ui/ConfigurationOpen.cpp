// Opening a configuration file: read it, and apply it to the window as a
// technician would have entered it.

#include "config/ConfigFields.h"
#include "config/ConfigReader.h"
#include "forms/MessageBox.h"
#include "text/TextFile.h"
#include "ui/TForm1.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// The first problems are listed, and a count of the rest.
constexpr int kProblemsListed = 10;

void Refuse(const QString& path, const QString& why)
{
    ShowMessageBoxWide(QStringLiteral("The file cannot be opened:\n%1\n\n%2").arg(QDir::toNativeSeparators(path), why),
                       QStringLiteral("Warning"), QMessageBox::NoIcon);
}

QString ProblemList(const TConfigProblems& problems)
{
    QStringList lines;
    for (const TConfigProblem& problem : problems) {
        if (lines.size() == kProblemsListed)
            break;
        QString message = FromAnsi(problem.Message);
        if (problem.Line > 0)
            message.prepend(QStringLiteral("Line %1: ").arg(problem.Line));
        else if (!message.isEmpty())
            message[0] = message[0].toUpper();
        lines.append(message);
    }
    const qsizetype rest = qsizetype(problems.size()) - lines.size();
    if (rest == 1)
        lines.append(QStringLiteral("and 1 more problem."));
    else if (rest > 1)
        lines.append(QStringLiteral("and %1 more problems.").arg(rest));
    return lines.join(QLatin1Char('\n'));
}

} // namespace

bool TForm1::OpenConfigurationFile(const QString& path)
{
    std::string why;
    const std::optional<std::string> bytes = ReadFileWithin(QFile::encodeName(path).toStdString(), why);
    if (!bytes) {
        // The system's own words come as they are; ours ("it is a folder,
        // not a file") as a sentence.
        QString text = QString::fromLocal8Bit(why);
        if (!text.isEmpty() && text[0].isLower()) {
            text[0] = text[0].toUpper();
            text += QLatin1Char('.');
        }
        Refuse(path, text);
        return false;
    }
    const TConfigReading reading = ReadConfiguration(*bytes);
    if (reading.HasErrors()) {
        Refuse(path, ProblemList(reading.Problems));
        return false;
    }
    if (EntryChanged()
        && !AskYesNo("The settings entered have not been saved.\nDiscard them and open the file?", "Warning"))
        return false;
    ApplyConfigValues(reading.Values);
    FSavePath = QFileInfo(path).absoluteFilePath();
    ShowFileInCaption();
    MarkEntryUnchanged();
    return true;
}

void TForm1::ApplyConfigValues(const TConfigValues& v)
{
    // In label order: the model name first, since typing it decodes it and
    // so makes the pages that follow the unit's.
    const auto octets = OctetEdits();
    const bool staticAddress = HasStaticAddress(v);
    for (const TConfigField& field : ConfigFields) {
        const TFieldControls& controls = kFieldControls[size_t(field.Label)];
        switch (field.Kind) {
        case TFieldKind::ModelName:
        case TFieldKind::IdentityText:
            (this->*controls.Text)->SetText(v.*field.Plain);
            break;
        case TFieldKind::FactoryDefault:
            (this->*controls.Choice)->SetItemIndex(v.*field.Number);
            break;
        case TFieldKind::Choice: {
            // The check box's own handler enables or disables the drop-down.
            const TConfigChoice& choice = v.*field.Choice;
            (this->*controls.Check)->SetChecked(choice.Ticked);
            (this->*controls.Choice)->SetItemIndex(choice.Ticked ? choice.Index : -1);
            break;
        }
        case TFieldKind::Text:
        case TFieldKind::WholeNumber: {
            const TConfigText& text = v.*field.Text;
            (this->*controls.Check)->SetChecked(text.Ticked);
            (this->*controls.Text)->SetText(text.Ticked ? text.Text : QString());
            break;
        }
        case TFieldKind::Address:
            for (size_t i = 0; i < 4; ++i)
                octets[size_t(controls.FirstOctet) + i]->SetText(staticAddress ? (v.*field.Octets)[i] : QString());
            break;
        }
    }

    UpdateStaticIpGroup();
    UpdateIdentityGroup();

    // What is shown now has not been saved.
    FSaved = 0;
    FStep = wpSystem;
    ShowWizardPage(wpSystem);
    Edit_ModelName->SetFocus();
}
