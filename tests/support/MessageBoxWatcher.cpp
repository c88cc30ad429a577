#include "MessageBoxWatcher.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>
#include <QTest>

MessageBoxWatcher::MessageBoxWatcher()
{
    connect(&m_timer, &QTimer::timeout, this, &MessageBoxWatcher::poll);
    m_timer.start(5);
}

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

void MessageBoxWatcher::poll()
{
    if (m_busy)
        return;
    const QList<QMessageBox*> open = openBoxes();
    m_seenOrder.removeIf([&open](const QPointer<QMessageBox>& box) { return !box || !open.contains(box.data()); });
    for (QMessageBox* box : open) {
        if (m_seenOrder.contains(QPointer<QMessageBox>(box)))
            continue;
        m_seenOrder.append(box);
        m_boxes.append({box->windowTitle(), box->text(), box->icon()});
        if (whileOpen) {
            m_busy = true;
            whileOpen(box);
            m_busy = false;
        }
    }
    if (m_seenOrder.isEmpty())
        return;

    // Answer the newest box: boxes close last-in, first-out.
    QMessageBox* box = m_seenOrder.last();
    if (!box->isVisible())
        return;
    if (answerKey == Qt::Key_unknown) {
        QAbstractButton* button = box->button(answer);
        if (!button)
            button = box->button(QMessageBox::Ok);
        if (!button)
            button = box->defaultButton();
        if (button)
            QTest::mouseClick(button, Qt::LeftButton);
        return;
    }
    // A keyboard user answers once the box has the focus.
    if (QWidget* focus = box->focusWidget())
        QTest::keyClick(focus, answerKey);
}
