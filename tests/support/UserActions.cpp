/*
 * Sends mouse and key events through QTest, so widgets react by their own event handling. The
 * window must be shown first: click and pick refuse a hidden or disabled widget with a warning
 * that names it. The functions type and erase make no such check. Both pick and showWindow wait
 * for the window system before they report success.
 */
#include "UserActions.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QTest>

namespace User {

bool click(QAbstractButton* button)
{
    if (!button->isVisible() || !button->isEnabled()) {
        qWarning("%s cannot be clicked: hidden or disabled", qPrintable(button->objectName()));
        return false;
    }
    // The middle of a wide check box can lie past its caption, where a click does nothing. With a
    // height of 20 the click goes to (8, 10).
    QPoint where = button->rect().center();
    // A check box reacts to its box and text; aim for the box.
    if (qobject_cast<QCheckBox*>(button))
        where = QPoint(8, button->height() / 2);
    QTest::mouseClick(button, Qt::LeftButton, {}, where);
    return true;
}

void type(QWidget* widget, const QString& text)
{
    for (QChar c : text) {
        if (c.unicode() < 0x80) {
            QTest::keyClicks(widget, QString(c));
        } else {
            // A character with no key of its own, as a keyboard layout or an
            // input method delivers it.
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
}

void erase(QWidget* edit)
{
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Delete);
}

bool pick(QComboBox* combo, int index)
{
    if (!combo->isVisible() || !combo->isEnabled()) {
        qWarning("%s cannot be picked from: hidden or disabled", qPrintable(combo->objectName()));
        return false;
    }
    combo->showPopup();
    QAbstractItemView* view = combo->view();
    if (!QTest::qWaitForWindowExposed(view->window()))
        return false;
    const QModelIndex item = view->model()->index(index, combo->modelColumn(), view->rootIndex());
    // Scrolling comes first, because visualRect gives the item's place in the viewport as it is
    // scrolled now.
    view->scrollTo(item);
    const QPoint where = view->visualRect(item).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, where);
    return QTest::qWaitFor([view] { return !view->window()->isVisible(); });
}

bool showWindow(QWidget* window)
{
    window->show();
    QApplication::setActiveWindow(window);
    return QTest::qWaitForWindowActive(window);
}

} // namespace User
