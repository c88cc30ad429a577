#pragma once
// The error display: how an error that escaped an event handler, or the
// start-up, is shown to the user.

#include "forms/Exception.h"

#include <QString>

// The application's title: the executable's file name without its directory
// and without everything from its first full stop on, with every character
// after the first in lower case.
QString ApplicationTitleFromPath(const QString& executablePath);

// The text shown for an exception's message: a full stop is added when the
// message is not empty and its last character's code is above that of '.'.
QString ErrorDisplayText(const QString& message);

// An error box: error icon, OK button, the application's title as caption.
void ShowErrorDisplay(const Exception& error);

// Runs an event handler; an error that escapes it is shown with the error
// display, and the program goes on.
template <class Handler>
void RunGuarded(Handler&& handler)
{
    try {
        handler();
    } catch (const Exception& e) {
        ShowErrorDisplay(e);
    } catch (...) {
        // Anything but the program's own exception shows an empty text, as
        // at start-up.
        ShowErrorDisplay(Exception(QString()));
    }
}
