/*
 * Judges a proposed folder name by a chain of tests and returns the words of the first one that
 * fails, or an empty string when none does. The name itself is never altered. A separate key folds
 * case, so that names differing only in case compare equal.
 */
#include "batch/FolderName.h"

#include "text/ShownText.h"

#include <QStringList>

#include <string_view>

namespace {

// Characters Windows file systems (also FAT on a memory stick) refuse in a
// name, beside the path separators.
constexpr char16_t kRefused[] = u"/\\:*?\"<>|";

// Names Windows keeps for devices, with or without an extension.
bool IsDeviceName(const QString& name)
{
    static const QStringList kDevices = {
        QStringLiteral("CON"),
        QStringLiteral("PRN"),
        QStringLiteral("AUX"),
        QStringLiteral("NUL"),
        QStringLiteral("COM1"),
        QStringLiteral("COM2"),
        QStringLiteral("COM3"),
        QStringLiteral("COM4"),
        QStringLiteral("COM5"),
        QStringLiteral("COM6"),
        QStringLiteral("COM7"),
        QStringLiteral("COM8"),
        QStringLiteral("COM9"),
        QStringLiteral("LPT1"),
        QStringLiteral("LPT2"),
        QStringLiteral("LPT3"),
        QStringLiteral("LPT4"),
        QStringLiteral("LPT5"),
        QStringLiteral("LPT6"),
        QStringLiteral("LPT7"),
        QStringLiteral("LPT8"),
        QStringLiteral("LPT9"),
        // The superscript digits count as digits here, and the console has
        // two names of its own.
        QStringLiteral("COM\u00B9"),
        QStringLiteral("COM\u00B2"),
        QStringLiteral("COM\u00B3"),
        QStringLiteral("LPT\u00B9"),
        QStringLiteral("LPT\u00B2"),
        QStringLiteral("LPT\u00B3"),
        QStringLiteral("CONIN$"),
        QStringLiteral("CONOUT$"),
    };
    // The part before the first dot is cut out and then trimmed, so "nul .txt" gives "nul" and
    // matches in any case. The whole stem must match: "COM10" is no device here.
    const QString stem = name.section(QLatin1Char('.'), 0, 0).trimmed();
    return kDevices.contains(stem, Qt::CaseInsensitive);
}

AnsiString Shown(QChar c)
{
    // A control character is shown escaped, as in its raw form it would be unreadable or break up
    // the message.
    if (HasControls(QString(c)))
        return "the control character " + ToAnsi(EscapeControls(QString(c)));
    AnsiString shown = "\"";
    shown.append(ToAnsi(QString(c))).push_back('"');
    return shown;
}

} // namespace

AnsiString FolderNameProblem(const QString& name)
{
    if (name.isEmpty())
        return "it is empty";
    // Tested before the trailing dot below, which would also catch both names but give a less
    // fitting reason.
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return R"("." and ".." name the folder itself and the one above it)";
    for (const QChar c : name) {
        const char16_t code = c.unicode();
        if (HasControls(QString(c)) || std::u16string_view(kRefused).find(code) != std::u16string_view::npos)
            return "it holds " + Shown(c);
    }
    // Only the end counts: ".site" passes, "site." does not.
    if (name.endsWith(QLatin1Char('.')) || name.endsWith(QLatin1Char(' ')))
        return "it ends with a dot or a space, which Windows drops from a name";
    // The message quotes the stem as typed, so "con.txt" is reported as "con".
    if (IsDeviceName(name))
        return "Windows keeps the name " + ToAnsi(name.section(QLatin1Char('.'), 0, 0)) + " for a device";
    return {};
}

// For comparing only: "Box-A" and "BOX-a" both give "box-a".
QString FolderNameKey(const QString& name) { return name.toCaseFolded(); }
