#include "UserActions.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QTest>

namespace User {

void click(QAbstractButton* button)
{
    QVERIFY2(button->isVisible() && button->isEnabled(), qPrintable(button->objectName()));
    QPoint where = button->rect().center();
    // A check box reacts to its box and text; aim for the box.
    if (qobject_cast<QCheckBox*>(button))
        where = QPoint(8, button->height() / 2);
    QTest::mouseClick(button, Qt::LeftButton, {}, where);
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

void pick(QComboBox* combo, int index)
{
    QVERIFY2(combo->isVisible() && combo->isEnabled(), qPrintable(combo->objectName()));
    combo->showPopup();
    QAbstractItemView* view = combo->view();
    QVERIFY(QTest::qWaitForWindowExposed(view->window()));
    const QModelIndex item = view->model()->index(index, combo->modelColumn(), view->rootIndex());
    view->scrollTo(item);
    const QPoint where = view->visualRect(item).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, where);
    QTRY_VERIFY(!view->window()->isVisible());
}

void showWindow(QWidget* window)
{
    window->show();
    QApplication::setActiveWindow(window);
    QVERIFY(QTest::qWaitForWindowActive(window));
}

} // namespace User
