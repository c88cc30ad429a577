#pragma once
// Composes the text of the configuration file.

#include "ConfigValues.h"
#include "platform/AnsiText.h"

// The file's text in the ANSI code page: one line per written setting, each
// a label followed directly by its value and ended by a single LF, in label
// order. Only ticked settings with a choice or a text are written; a factory
// default of "On" writes none of them.
AnsiString ComposeConfiguration(const TConfigValues& values);

// Joins two 8-bit strings into a new one.
AnsiString JoinAnsi(const AnsiString& first, const AnsiString& second);

// An integer as "%i" formats it: a minus sign when negative, then the digits.
AnsiString IntToAnsi(int value);
