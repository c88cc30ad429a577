/*
 * Gets a file path either from a queue of prepared answers or, when the queue is empty, from Qt's
 * file dialog. Both asking functions go through one helper, which takes the oldest answer and
 * notes the request, and the seam functions read and change the same process-wide state. An answer
 * has to be queued before the call that is to use it.
 */
#include "forms/FileDialog.h"

#include <QFileDialog>

#include <utility>

namespace {

struct SeamState {
    QList<QString> answers;
    QList<FileDialogSeam::Request> requests;
};

SeamState& Seam()
{
    static SeamState state;
    return state;
}

// The queued answer, if there is one, noting what was asked.
bool TakeQueuedAnswer(const FileDialogSeam::Request& request, QString& answer)
{
    SeamState& seam = Seam();
    // The test is on the list, not on the text: an empty string in the queue is an answer too, a
    // cancelled dialog.
    if (seam.answers.isEmpty())
        return false;
    answer = seam.answers.takeFirst();
    seam.requests.append(request);
    return true;
}

} // namespace

QString AskFileToOpen(QWidget* parent, const QString& caption, const QString& start, const QString& filter)
{
    QString answer;
    if (TakeQueuedAnswer({FileDialogSeam::Request::Open, caption, start, filter}, answer))
        return answer;
    return QFileDialog::getOpenFileName(parent, caption, start, filter);
}

QString AskFileToSave(QWidget* parent, const QString& caption, const QString& start, const QString& filter)
{
    QString answer;
    if (TakeQueuedAnswer({FileDialogSeam::Request::Save, caption, start, filter}, answer))
        return answer;
    return QFileDialog::getSaveFileName(parent, caption, start, filter);
}

void FileDialogSeam::QueueAnswer(const QString& file) { Seam().answers.append(file); }

QList<FileDialogSeam::Request> FileDialogSeam::TakeRequests() { return std::exchange(Seam().requests, {}); }

qsizetype FileDialogSeam::PendingAnswers() { return Seam().answers.size(); }

void FileDialogSeam::Reset() { Seam() = {}; }
