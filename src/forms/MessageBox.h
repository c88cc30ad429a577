#pragma once
// Message boxes with no owner window and a single OK button.
//
// The call returns once the user has pressed OK. While a box is open the
// rest of the program stays usable: the box is not modal, so a click in the
// wizard window runs its handler, which may open a further box over it.

#include "text/AnsiText.h"

#include <QMessageBox>

#include <functional>

// A box with the given caption and 8-bit text, no icon and an OK button.
// (AskYesNo below is the one box with two buttons.)
void ShowMessageBox(const AnsiString& text, const AnsiString& caption);

// The same for wide text and any icon; the error display uses it.
void ShowMessageBoxWide(const QString& text, const QString& caption, QMessageBox::Icon icon);

// A question in the same kind of box, with Yes and No buttons, No the
// default; true when the user answers Yes. Closing the box answers No.
bool AskYesNo(const AnsiString& text, const AnsiString& caption);

// The seam through which tests answer boxes instead of watching the screen
// for them. A hook, when set, is called with each box as soon as the box
// shows, from inside the box's own event loop; it answers by clicking one of
// the box's buttons (or leaves it open for the user). The started program
// never sets one.
namespace MessageBoxSeam {
using Hook = std::function<void(QMessageBox& box)>;
// Installs the hook for the boxes that open from now on and returns the one
// it replaces, which the caller puts back when done.
Hook SetHook(Hook hook);
} // namespace MessageBoxSeam
