#include "forms/MessageBox.h"

#include <QAccessible>
#include <QApplication>
#include <QEventLoop>
#include <QPointer>

void ShowMessageBox(const AnsiString& text, const AnsiString& caption)
{
    ShowMessageBoxWide(FromAnsi(text), FromAnsi(caption), QMessageBox::NoIcon);
}

void ShowMessageBoxWide(const QString& text, const QString& caption, QMessageBox::Icon icon)
{
    // Give focus back to where the user was once the box is gone, as the
    // desktop does for a system message box.
    QPointer<QWidget> previousWindow = QApplication::activeWindow();
    QPointer<QWidget> previousFocus = QApplication::focusWidget();

    QMessageBox box(icon, caption, text, QMessageBox::Ok);
    box.setObjectName(QStringLiteral("MessageBox"));
    box.setWindowModality(Qt::NonModal);
    box.setAccessibleName(caption);
    box.setAccessibleDescription(text);

    QEventLoop loop;
    QObject::connect(&box, &QDialog::finished, &loop, &QEventLoop::quit);
    box.show();
    box.raise();
    box.activateWindow();
    QAccessibleEvent alert(&box, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
    if (box.isVisible())
        loop.exec();
    box.hide();

    if (previousWindow && previousWindow->isVisible()) {
        previousWindow->activateWindow();
        if (previousFocus && previousFocus->isVisible() && previousFocus->window() == previousWindow)
            previousFocus->setFocus(Qt::OtherFocusReason);
    }
}
