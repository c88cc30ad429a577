#pragma once
// Answers the program's message boxes as a user would, and records them.
// It answers through the form layer's seam (MessageBoxSeam): each box is
// handed to it as soon as it shows, so no test waits for a box on a timer.

#include "forms/MessageBox.h"

#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QString>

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
    ~MessageBoxWatcher() override;
    MessageBoxWatcher(const MessageBoxWatcher&) = delete;
    MessageBoxWatcher& operator=(const MessageBoxWatcher&) = delete;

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
    void answerBox(QMessageBox& box);

    MessageBoxSeam::Hook m_previousHook;
    QList<SeenMessageBox> m_boxes;
};
