// Runs the program's entry in one of a few ways and reports, on standard
// output, every message box that opens (then answers it with OK) and whether
// a window was ever shown. The exit code is the entry's result.
//
//   entry_probe throw-exception   the form's construction raises Exception("Boom")
//   entry_probe throw-other       the form's construction throws 42
//   entry_probe close-window      the wizard window opens and is closed
//   entry_probe wizard ARGS...    the wizard program with ARGS as its command
//                                 line; once the window is up and no box is
//                                 open, reports the model name and where Save
//                                 writes, then closes the window

#include "app/Entry.h"
#include "app/WizardStart.h"
#include "forms/Application.h"
#include "forms/Controls.h"
#include "forms/Exception.h"
#include "forms/MessageBox.h"
#include "ui/TForm1.h"

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTextStream>

#include <cstring>
#include <functional>
#include <utility>

namespace {

bool gWindowShown = false;

QString IconName(QMessageBox::Icon icon)
{
    switch (icon) {
    case QMessageBox::NoIcon:
        return "none";
    case QMessageBox::Information:
        return "information";
    case QMessageBox::Warning:
        return "warning";
    case QMessageBox::Critical:
        return "critical";
    case QMessageBox::Question:
        return "question";
    }
    return "?";
}

void Report(const QString& line)
{
    QTextStream out(stdout);
    out << line << '\n';
    out.flush();
}

// Whether a message box is on the screen.
bool BoxOpen()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMessageBox*>(widget) && widget->isVisible())
            return true;
    }
    return false;
}

// Answers message boxes as a user would, notes shown windows and, when told
// to, closes the wizard window once it is up and no box is open. Boxes are
// handed over by the form layer's seam as soon as they show, and the window
// is closed from its Show event: nothing here waits on a timer.
class Watcher : public QObject {
public:
    // `onceUp` runs once, with the window up and no box open, just before
    // the window is closed; none: the window is left open.
    explicit Watcher(std::function<void()> onceUp = {})
        : QObject(qApp)
        , FOnceUp(std::move(onceUp))
    {
        MessageBoxSeam::SetHook([this](QMessageBox& box) { Answer(box); });
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && qobject_cast<TForm*>(watched)) {
            gWindowShown = true;
            if (FOnceUp && watched == Form1)
                QueueClose();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void Answer(QMessageBox& box)
    {
        // One line a box: a line break in its text is reported as \n.
        const QString text = box.text().replace(QLatin1Char('\n'), QLatin1String("\\n"));
        Report(QString("box\t%1\t%2\t%3").arg(box.windowTitle(), text).arg(IconName(box.icon())));
        QTest::mouseClick(box.button(QMessageBox::Ok), Qt::LeftButton);
        // A close put off for this box is tried again once it is gone.
        if (std::exchange(FClosePending, false))
            QueueClose();
    }

    void QueueClose()
    {
        QMetaObject::invokeMethod(
            this, [this] { Close(); }, Qt::QueuedConnection);
    }

    void Close()
    {
        if (!FOnceUp || !Form1 || !Form1->isVisible())
            return;
        // A box shown but not yet handed over (its hand-over is queued behind
        // this call): its answer tries again.
        if (BoxOpen()) {
            FClosePending = true;
            return;
        }
        std::exchange(FOnceUp, {})();
        Form1->close();
    }

    std::function<void()> FOnceUp;
    bool FClosePending = false;
};

class FailingForm : public TForm {
public:
    FailingForm(TApplication*, bool platformException)
    {
        if (platformException)
            throw Exception("Boom");
        throw 42;
    }
};

class ExceptionForm : public FailingForm {
public:
    explicit ExceptionForm(TApplication* owner)
        : FailingForm(owner, true)
    {
    }
};

class OtherThrowForm : public FailingForm {
public:
    explicit OtherThrowForm(TApplication* owner)
        : FailingForm(owner, false)
    {
    }
};

} // namespace

int main(int argc, char** argv)
{
    const char* scenario = argc > 1 ? argv[1] : "";
    std::function<void()> createForms;
    if (std::strcmp(scenario, "throw-exception") == 0) {
        createForms = [] {
            new Watcher;
            ExceptionForm* form = nullptr;
            Application->CreateForm(form);
        };
    } else if (std::strcmp(scenario, "throw-other") == 0) {
        createForms = [] {
            new Watcher;
            OtherThrowForm* form = nullptr;
            Application->CreateForm(form);
        };
    } else if (std::strcmp(scenario, "close-window") == 0) {
        createForms = [] {
            // Once the window is up, close it as its close box does.
            new Watcher([] {});
            Application->CreateForm(Form1);
        };
    } else if (std::strcmp(scenario, "wizard") == 0) {
        const int result = RunWizard(argc - 1, argv + 1, [] {
            new Watcher([] {
                Report(QString("model\t%1").arg(Form1->Edit_ModelName->Text()));
                Report(QString("save\t%1").arg(Form1->SavePath()));
            });
        });
        Report(QString("shown\t%1").arg(gWindowShown ? "yes" : "no"));
        return result;
    } else {
        Report(QString("unknown scenario %1").arg(scenario));
        return 2;
    }

    const int result = RunApplication(argc, argv, createForms);
    Report(QString("shown\t%1").arg(gWindowShown ? "yes" : "no"));
    return result;
}
