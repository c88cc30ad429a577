/*
 * Turns an exception into a critical message box, deriving the caption from the executable's path
 * and closing the message with a full stop where needed.
 */
#include "forms/ErrorDisplay.h"

#include "forms/MessageBox.h"

#include <QCoreApplication>
#include <QFileInfo>

QString ApplicationTitleFromPath(const QString& executablePath)
{
    QString name = QFileInfo(executablePath).fileName();
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        name.truncate(dot);
    if (name.size() > 1)
        name = name.left(1) + name.mid(1).toLower();
    return name;
}

QString ErrorDisplayText(const QString& message)
{
    // "Failed" gains a stop; "Failed!" does not, as '!' sorts below '.'.
    if (!message.isEmpty() && message.back().unicode() > u'.')
        return message + QLatin1Char('.');
    return message;
}

void ShowErrorDisplay(const Exception& error)
{
    const QString title = ApplicationTitleFromPath(QCoreApplication::applicationFilePath());
    ShowMessageBoxWide(ErrorDisplayText(error.Message()), title, QMessageBox::Critical);
}
