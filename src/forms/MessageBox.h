#pragma once
// Message boxes with no owner window and a single OK button.
//
// The call returns once the user has pressed OK. While a box is open the
// rest of the program stays usable: the box is not modal, so a click in the
// wizard window runs its handler, which may open a further box over it.

#include "text/AnsiText.h"

#include <QMessageBox>

// A box with the given caption and 8-bit text, no icon and an OK button.
// (AskYesNo below is the one box with two buttons.)
void ShowMessageBox(const AnsiString& text, const AnsiString& caption);

// The same for wide text and any icon; the error display uses it.
void ShowMessageBoxWide(const QString& text, const QString& caption, QMessageBox::Icon icon);

// A question in the same kind of box, with Yes and No buttons, No the
// default; true when the user answers Yes. Closing the box answers No.
bool AskYesNo(const AnsiString& text, const AnsiString& caption);
