#pragma once
// The program's icon, for the window and the task bar.

#include <QIcon>
#include <QImage>

// The icon picture: 300 x 300 pixels in 24-bit colour.
QImage WizardIconImage();

QIcon WizardIcon();
