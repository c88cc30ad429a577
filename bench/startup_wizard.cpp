// The wizard's real start-up, as main() does it, ended once the window is
// shown and the event loop is idle.

#include "StartupProbe.h"
#include "app/Entry.h"
#include "forms/Application.h"
#include "ui/TForm1.h"

int main(int argc, char** argv)
{
    return RunApplication(argc, argv, [] {
        Application->CreateForm(Form1);
        new TStartupProbe(Form1);
    });
}
