#include "MessageBoxWatcher.h"

#include <QAbstractButton>
#include <QApplication>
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
    if (open.isEmpty())
        return;
    for (QMessageBox* box : open) {
        if (!m_seenOrder.contains(box))
            m_seenOrder.append(box);
    }
    m_seenOrder.removeIf([&open](QMessageBox* box) { return !open.contains(box); });
    // Answer the newest box: boxes close last-in, first-out.
    QMessageBox* box = m_seenOrder.last();
    m_boxes.append({box->windowTitle(), box->text(), box->icon()});
    m_busy = true;
    if (whileOpen)
        whileOpen(box);
    m_busy = false;
    if (box->isVisible())
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
}
