#include "forms/Application.h"

#include "forms/ErrorDisplay.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

TApplication* Application = nullptr;

namespace {

// Ends the message loop when the main window has closed.
class MainWindowCloseWatcher : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Close && event->isAccepted())
            QCoreApplication::quit();
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

TApplication::TApplication(int& argc, char** argv)
{
    // Every size of the window is in device pixels, at any resolution.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    FQtApp = std::make_unique<QApplication>(argc, argv);
    FQtApp->setQuitOnLastWindowClosed(false);
}

TApplication::~TApplication()
{
    // The forms go in the reverse order of their making.
    while (!FForms.empty()) {
        delete FForms.back();
        FForms.pop_back();
    }
}

void TApplication::Initialize() { QApplication::setApplicationName(Title()); }

void TApplication::AdoptForm(QWidget* form)
{
    FForms.push_back(form);
    if (!FMainForm) {
        FMainForm = form;
        form->installEventFilter(new MainWindowCloseWatcher(form));
    }
}

void TApplication::Run()
{
    if (!FMainForm)
        return;
    // The task bar's icon; each window carries its own.
    if (!FIcon.isNull())
        QApplication::setWindowIcon(FIcon);
    FMainForm->show();
    QApplication::exec();
}

void TApplication::ShowException(const Exception& error) const { ShowErrorDisplay(error); }

QString TApplication::Title() const { return ApplicationTitleFromPath(QCoreApplication::applicationFilePath()); }
