#pragma once
// The file dialogs the window asks for a file to open or to save to.
//
// Each returns the chosen file's path, or an empty string when the user
// cancels. Tests do not drive the dialog on the screen: they queue the
// answer of the next dialog through FileDialogSeam, and the dialog is then
// not shown at all.

#include <QList>
#include <QString>

class QWidget;

// Asks for an existing file to open.
QString AskFileToOpen(QWidget* parent, const QString& caption, const QString& start, const QString& filter);

// Asks for a file to save to; the dialog asks before replacing a file.
QString AskFileToSave(QWidget* parent, const QString& caption, const QString& start, const QString& filter);

namespace FileDialogSeam {

// What the program asked a dialog for.
struct Request {
    enum Kind { Open, Save };
    Kind kind = Open;
    QString caption;
    QString start;
    QString filter;
    bool operator==(const Request&) const = default;
};

// The answer of the next dialog (empty: cancelled). Answers are used in the
// order they were queued; while one is queued no dialog shows.
void QueueAnswer(const QString& file);

// The dialogs answered from the queue since the last call, oldest first.
QList<Request> TakeRequests();

// Answers still queued (a test ends with none).
qsizetype PendingAnswers();

// Forgets queued answers and noted requests.
void Reset();

} // namespace FileDialogSeam
