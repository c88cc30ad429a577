#pragma once
// 8-bit text in the system's ANSI code page.
//
// The window works in wide (UTF-16) text; the option lists, the messages and
// the configuration file are 8-bit text. On Windows the code page is the
// system's ANSI code page; elsewhere Windows-1252 stands for it. A character
// the code page cannot hold becomes '?'.

#include <QString>
#include <string>

using AnsiString = std::string;

// The code page of this 8-bit text, the one the configuration files are
// written in: the system's ANSI code page on Windows (65001 where the system
// is set to UTF-8), 1252 elsewhere.
unsigned AnsiCodePage();

// Wide text to 8-bit text in the ANSI code page.
AnsiString ToAnsi(const QString& wide);

// 8-bit text in the ANSI code page to wide text.
QString FromAnsi(const AnsiString& ansi);

// The first character of the text that the code page cannot hold, named as
// "U+0141"; empty when the code page holds every one.
AnsiString CharacterAnsiLacks(const QString& wide);

// An integer as "%i" formats it: a minus sign when negative, then the digits.
AnsiString IntToAnsi(int value);

// A count and its noun, plural when the count is not one: "1 unit", "3 units".
AnsiString CountOf(long long n, const AnsiString& what);
