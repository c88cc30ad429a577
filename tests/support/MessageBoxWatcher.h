#pragma once
// Answers the program's message boxes as a user would, and records them.

#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>

struct SeenMessageBox {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    bool operator==(const SeenMessageBox&) const = default;
};

class MessageBoxWatcher : public QObject {
public:
    // While the watcher lives, every message box that opens is recorded and
    // then closed by a click on its OK button.
    MessageBoxWatcher();

    // Runs while a box is open, before it is answered (for example to use
    // the window while the box is still there).
    std::function<void(QMessageBox*)> whileOpen;

    // The button clicked on a box that has it (Yes or No for a question);
    // a box without it gets OK, else its default button.
    QMessageBox::StandardButton answer = QMessageBox::Ok;

    // Answer with this key instead of a click, as a keyboard user does
    // (Qt::Key_Return or Qt::Key_Space on the focused OK button).
    Qt::Key answerKey = Qt::Key_unknown;

    const QList<SeenMessageBox>& boxes() const { return m_boxes; }
    QStringList texts() const;
    void clear() { m_boxes.clear(); }

    // The message boxes open right now.
    static QList<QMessageBox*> openBoxes();

private:
    void poll();

    QTimer m_timer;
    // Boxes in the order they opened. Guarded pointers: a closed box is
    // gone, and a new box may take its address.
    QList<QPointer<QMessageBox>> m_seenOrder;
    QList<SeenMessageBox> m_boxes;
    bool m_busy = false;
};
