/*
 * Keeps the one TApplication on the stack and publishes it through the global Application, which
 * is set before createForms runs and cleared before the object is destroyed.
 */
#include "app/Entry.h"

#include "forms/Application.h"
#include "ui/AppIcon.h"

int RunApplication(int argc, char** argv, const std::function<void()>& createForms)
{
    TApplication application(argc, argv);
    Application = &application;
    try {
        Application->Initialize();
        Application->SetIcon(WizardIcon());
        createForms();
        Application->Run();
    } catch (const Exception& e) {
        Application->ShowException(e);
    } catch (...) {
        Application->ShowException(Exception(QString()));
    }
    Application = nullptr;
    return 0;
}
