/*
 * Puts answerBox in place as the form layer's message box hook for the watcher's lifetime. Each
 * box is recorded, handed to whileOpen, then answered by a click or a key. The destructor puts the
 * earlier hook back, so nested watchers must end in reverse order.
 */
#include "MessageBoxWatcher.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <utility>

MessageBoxWatcher::MessageBoxWatcher()
    : m_previousHook(MessageBoxSeam::SetHook([this](QMessageBox& box) { answerBox(box); }))
{
}

MessageBoxWatcher::~MessageBoxWatcher() { MessageBoxSeam::SetHook(std::move(m_previousHook)); }

QStringList MessageBoxWatcher::texts() const
{
    QStringList list;
    for (const SeenMessageBox& box : m_boxes)
        list << box.text;
    return list;
}

QList<QMessageBox*> MessageBoxWatcher::openBoxes()
{
    QList<QMessageBox*> boxes;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
            boxes << box;
    }
    return boxes;
}

void MessageBoxWatcher::answerBox(QMessageBox& box)
{
    // Recorded before whileOpen runs, so a box that the callback closes is still in the list.
    m_boxes.append({box.windowTitle(), box.text(), box.icon()});
    // The callback or the answer may delete the box, so the guard is tested before each later use.
    QPointer<QMessageBox> guard(&box);
    if (whileOpen)
        whileOpen(&box);
    if (!guard || !box.isVisible())
        return;

    if (answerKey == Qt::Key_unknown) {
        QAbstractButton* button = box.button(answer);
        if (!button)
            button = box.button(QMessageBox::Ok);
        if (!button)
            button = box.defaultButton();
        if (button)
            QTest::mouseClick(button, Qt::LeftButton);
    } else if (QTest::qWaitFor([&guard] { return !guard || guard->focusWidget() != nullptr; }) && guard) {
        // A keyboard user answers once the box has the focus.
        QTest::keyClick(guard->focusWidget(), answerKey);
    }
    if (guard && guard->isVisible()) {
        // A box the answer did not close fails the test rather than waiting
        // for a user who is not there.
        QTest::qFail("the message box stayed open after its answer", __FILE__, __LINE__);
        // Ends the box even though the test has already failed, so its caller can go on.
        guard->reject();
    }
}
