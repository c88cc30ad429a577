#pragma once
// Composes the text of the configuration file.

#include "config/ConfigValues.h"
#include "text/AnsiText.h"

// The file's text in the ANSI code page: one line per written setting, each
// a label followed directly by its value and ended by a single LF, in label
// order. Only ticked settings with a choice or a text are written; a factory
// default of "On" writes none of them.
AnsiString ComposeConfiguration(const TConfigValues& values);

// An edit's text as a value: 8-bit, cut at its first CR, LF or NUL. The
// window's edits never hold these; a record made elsewhere is cut as the
// edits cut pasted text, so that a value can never add a line to the file or
// end it. A text counts as present when something is left after the cut.
AnsiString TextValue(const QString& text);
