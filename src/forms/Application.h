#pragma once
// The application object: owns the Qt application, the forms and the
// message loop.

#include "forms/Exception.h"

#include <QIcon>
#include <QString>

#include <memory>
#include <vector>

class QApplication;
class QWidget;

class TApplication {
public:
    TApplication(int& argc, char** argv);
    ~TApplication();
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    void Initialize();

    // Creates a form owned by the application; the first one created is the
    // main window. A form class takes the application as its owner.
    template <class TFormClass>
    void CreateForm(TFormClass*& reference)
    {
        auto form = std::make_unique<TFormClass>(this);
        reference = form.get();
        AdoptForm(form.release());
    }

    // Shows the main window and runs the message loop until it closes.
    void Run();

    // The error display for an exception that reached the application.
    void ShowException(const Exception& error) const;

    // The executable's name, as the error display's caption uses it.
    QString Title() const;

    QWidget* MainForm() const { return FMainForm; }
    void SetIcon(const QIcon& icon) { FIcon = icon; }

private:
    void AdoptForm(QWidget* form);

    std::unique_ptr<QApplication> FQtApp;
    std::vector<QWidget*> FForms;
    QWidget* FMainForm = nullptr;
    QIcon FIcon;
};

// The one application object while the program runs.
extern TApplication* Application;
