#pragma once
// Short ways through the wizard for tests that drive the real window.

#include "support/UserActions.h"
#include "ui/TForm1.h"

#include <QtTest>

namespace Wizard {

// Types a complete model name with the given network option letter.
inline QString ModelName(char network) { return QStringLiteral("QVXE25C5A%1F").arg(QLatin1Char(network)); }

// Shows the window, types the model name and picks the factory default
// ("Off" is item 0, "On" item 1), as a user does on the System page; false
// when a step could not be done.
[[nodiscard]] inline bool Start(TForm1& form, const QString& model, int factoryDefault = 0)
{
    if (!User::showWindow(&form))
        return false;
    User::type(form.Edit_ModelName, model);
    return factoryDefault < 0 || User::pick(form.ComboBox_FactoryDefault, factoryDefault);
}

// Next and Back, clicked; false when the button cannot be clicked.
[[nodiscard]] inline bool Next(TForm1& form) { return User::click(form.Next_btn); }
[[nodiscard]] inline bool Back(TForm1& form) { return User::click(form.Back_btn); }

// Types "10" into the address edits from `from` up to `to` (four to an
// address, in the order of the Ethernet page's rows).
inline void FillOctets(TForm1& form, int from, int to)
{
    const auto edits = form.OctetEdits();
    for (int i = from; i < to; ++i)
        User::type(edits[size_t(i)], "10");
}

// The page whose sheet is shown.
inline int ShownPage(const TForm1& form) { return form.PageControl->currentIndex() + 1; }

} // namespace Wizard
