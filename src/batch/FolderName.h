#pragma once
// Whether a text can name one folder: a plain single name on every system
// the files may be carried on, never a path.

#include "text/AnsiText.h"

#include <QString>

// Empty when the text is a safe folder name; otherwise why it is not, in
// words that follow "cannot be a folder name: ".
AnsiString FolderNameProblem(const QString& name);

// The name as a file system that ignores case compares it.
QString FolderNameKey(const QString& name);
