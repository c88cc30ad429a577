#pragma once
// 8-bit text in a named Windows code page other than the system's, for
// telling which one a file was saved in.

#include <QString>

#include <optional>
#include <string_view>

// The bytes as text in the Windows code page `codePage` (1250, 1252, ...);
// nothing where this system has no converter for it: on Windows the
// system's own, elsewhere Qt's, which has them when built with ICU.
std::optional<QString> FromCodePage(unsigned codePage, std::string_view bytes);
