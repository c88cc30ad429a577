/*
 * Connects the keyboard shortcuts and file drops to the wizard form, which does the reading,
 * checking and writing itself. AddFileOpening sets both up: a shortcut goes through a file dialog
 * first, while a drop hands its path straight to OpenConfigurationFile. The results of the form's
 * open and save calls are not used here, because the form reports failures to the user itself.
 * AddFileOpening has to run after the form's controls are built, since it reaches only the
 * children that exist at that moment.
 */
#include "ui/FileOpening.h"

#include "config/ConfigFileName.h"
#include "forms/FileDialog.h"
#include "ui/TForm1.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QShortcut>

namespace {

// The one local file a drag carries, or nothing.
QString DraggedFile(const QMimeData* mime)
{
    // Exactly one URL is required: a drag of two files yields an empty string, and the event then
    // takes its normal course.
    if (!mime || !mime->hasUrls() || mime->urls().size() != 1)
        return {};
    const QUrl url = mime->urls().constFirst();
    return url.isLocalFile() ? url.toLocalFile() : QString();
}

// The form is its QObject parent and deletes it, so no other code has to free it.
class TFileDropWatcher : public QObject {
public:
    explicit TFileDropWatcher(TForm1& form)
        : QObject(&form)
        , FForm(form)
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Qt delivers a drop only where the drag was accepted on entering. Returning true also
        // ends the event here, so the watched edit does not handle it as text.
        if (event->type() == QEvent::DragEnter) {
            auto* drag = static_cast<QDragEnterEvent*>(event);
            if (DraggedFile(drag->mimeData()).isEmpty())
                return QObject::eventFilter(watched, event);
            drag->acceptProposedAction();
            return true;
        }
        if (event->type() == QEvent::Drop) {
            auto* drop = static_cast<QDropEvent*>(event);
            const QString file = DraggedFile(drop->mimeData());
            if (file.isEmpty())
                return QObject::eventFilter(watched, event);
            drop->acceptProposedAction();
            FForm.OpenConfigurationFile(file);
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    TForm1& FForm;
};

} // namespace

void ChooseFileToOpen(TForm1& form)
{
    // Only the folder is passed on. While the save path is still the bare default name, this
    // resolves to the working directory.
    const QString start = QFileInfo(form.SavePath()).absolutePath();
    const QString file = AskFileToOpen(&form, QStringLiteral("Open Configuration File"), start,
                                       QStringLiteral("Configuration files (") + kConfigFileName
                                           + QStringLiteral(" *.cfg);;All files (*)"));
    // An empty name means that no file was chosen, and the form is left untouched.
    if (!file.isEmpty())
        form.OpenConfigurationFile(file);
}

void ChooseFileToSaveAs(TForm1& form)
{
    if (form.Step() != wpFinish)
        return;
    // Here the start keeps the file name as well as the folder, unlike in ChooseFileToOpen.
    const QString start = QFileInfo(form.SavePath()).absoluteFilePath();
    const QString file = AskFileToSave(&form, QStringLiteral("Save Configuration File As"), start,
                                       QStringLiteral("Configuration files (") + kConfigFileName
                                           + QStringLiteral(" *.cfg);;All files (*)"));
    if (!file.isEmpty())
        form.SaveConfigurationAs(file);
}

void AddFileOpening(TForm1& form)
{
    auto* open = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_O), &form);
    QObject::connect(open, &QShortcut::activated, &form, [&form] { ChooseFileToOpen(form); });
    auto* saveAs = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), &form);
    QObject::connect(saveAs, &QShortcut::activated, &form, [&form] { ChooseFileToSaveAs(form); });
    // A file dropped anywhere on the window opens, also over an edit that
    // would otherwise take the file's name as text.
    form.setAcceptDrops(true);
    auto* watcher = new TFileDropWatcher(form);
    form.installEventFilter(watcher);
    // A filter on the form does not see events sent to its children, so each child that takes
    // drops needs the watcher too. Children that do not accept drops let the drag pass up to the
    // form. A child created later, or one that starts accepting drops later, is not covered.
    for (QWidget* child : form.findChildren<QWidget*>()) {
        if (child->acceptDrops())
            child->installEventFilter(watcher);
    }
}
