#pragma once
// The window font.

#include <QFont>

// Tahoma with the given character height in pixels. Where the system has no
// Tahoma, the metric-compatible face from Wine's fonts is loaded for the
// process on first use.
QFont TahomaFont(int pixelHeight);
