// Lists the wizard's optional settings as a screen reader finds them, from
// the window's own controls table: one line per control, its page's
// caption, its role and its accessible name, tab-separated. The screen
// reader test expects each of them on its page, so a setting added to the
// window is looked for without the test naming it.

#include "ui/TForm1.h"

#include <QApplication>

#include <cstdio>

namespace {

QString PageOf(const QWidget* control)
{
    for (const QWidget* w = control; w; w = w->parentWidget()) {
        if (auto* sheet = qobject_cast<const TTabSheet*>(w))
            return sheet->Caption();
    }
    return {};
}

void Print(const QWidget* control, const char* role, const QString& name)
{
    std::printf("%s\t%s\t%s\n", qPrintable(PageOf(control)), role, qPrintable(name));
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TForm1 form;
    for (const TFieldControls& controls : kFieldControls) {
        if (controls.Row < 0)
            continue;
        const TCheckBox* check = form.*controls.Check;
        Print(check, "check", check->Caption());
        if (controls.Choice)
            Print(form.*controls.Choice, "combo", (form.*controls.Choice)->accessibleName());
        else
            Print(form.*controls.Text, (form.*controls.Text)->Masked() ? "password" : "text",
                  (form.*controls.Text)->accessibleName());
    }
    return 0;
}
