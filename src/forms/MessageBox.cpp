/*
 * Shows a box and holds the caller in a local event loop until the box is answered, while other
 * windows go on receiving input. The public functions differ in text conversion, buttons and use
 * of the answer, and all of them end in RunBox. The hook is one process-wide value read as a box
 * opens, so it has to be set before the call.
 */
#include "forms/MessageBox.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QEventLoop>
#include <QPointer>

#include <utility>

void ShowMessageBox(const AnsiString& text, const AnsiString& caption)
{
    ShowMessageBoxWide(FromAnsi(text), FromAnsi(caption), QMessageBox::NoIcon);
}

namespace {

MessageBoxSeam::Hook& CurrentHook()
{
    static MessageBoxSeam::Hook hook;
    return hook;
}

QMessageBox::StandardButton RunBox(const QString& text, const QString& caption, QMessageBox::Icon icon,
                                   QMessageBox::StandardButtons buttons, QMessageBox::StandardButton escape)
{
    // Give focus back to where the user was once the box is gone, as the
    // desktop does for a system message box.
    QPointer<QWidget> previousWindow = QApplication::activeWindow();
    // A QPointer turns null if its widget is destroyed while the box is open, which a handler run
    // by the nested loop can do.
    QPointer<QWidget> previousFocus = QApplication::focusWidget();

    QMessageBox box(icon, caption, text, buttons);
    box.setObjectName(QStringLiteral("MessageBox"));
    // This holds because the box is shown with show() and a separate loop; exec() would make it
    // modal.
    box.setWindowModality(Qt::NonModal);
    box.setAccessibleName(caption);
    box.setAccessibleDescription(text);
    box.setDefaultButton(escape);
    box.setEscapeButton(escape);

    QEventLoop loop;
    QObject::connect(&box, &QDialog::finished, &loop, &QEventLoop::quit);
    box.show();
    box.raise();
    box.activateWindow();
    QAccessibleEvent alert(&box, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
    if (const MessageBoxSeam::Hook hook = CurrentHook()) {
        // Runs once the loop below is running, so that the hook sees the box
        // as the user does and its click ends the loop.
        QMetaObject::invokeMethod(
            &box, [hook, &box] { hook(box); }, Qt::QueuedConnection);
    }
    // quit() has no effect on a loop that is not yet running, so entering it for a box already
    // closed would wait for ever.
    if (box.isVisible())
        loop.exec();
    box.hide();
    QAbstractButton* clicked = box.clickedButton();
    // With no button clicked the escape answer counts, which makes AskYesNo return false.
    const QMessageBox::StandardButton answer = clicked ? box.standardButton(clicked) : escape;

    if (previousWindow && previousWindow->isVisible()) {
        previousWindow->activateWindow();
        if (previousFocus && previousFocus->isVisible() && previousFocus->window() == previousWindow)
            previousFocus->setFocus(Qt::OtherFocusReason);
    }
    return answer;
}

} // namespace

void ShowMessageBoxWide(const QString& text, const QString& caption, QMessageBox::Icon icon)
{
    RunBox(text, caption, icon, QMessageBox::Ok, QMessageBox::Ok);
}

bool AskYesNo(const AnsiString& text, const AnsiString& caption)
{
    return RunBox(FromAnsi(text), FromAnsi(caption), QMessageBox::NoIcon, QMessageBox::Yes | QMessageBox::No,
                  QMessageBox::No)
        == QMessageBox::Yes;
}

MessageBoxSeam::Hook MessageBoxSeam::SetHook(Hook hook) { return std::exchange(CurrentHook(), std::move(hook)); }
