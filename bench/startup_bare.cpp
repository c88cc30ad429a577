// The floor the toolkit sets: a bare Qt program that shows one window with
// one button, ended once the window is shown and the event loop is idle.

#include "StartupProbe.h"

#include <QApplication>
#include <QPushButton>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(509, 557);
    QPushButton button(QStringLiteral("Next"), &window);
    button.move(430, 526);
    new TStartupProbe(&window);
    window.show();
    return QApplication::exec();
}
