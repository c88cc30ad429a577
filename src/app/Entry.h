#pragma once
// The program's entry: start-up, message loop and end.

#include <functional>

// Initialises the application, creates the forms with createForms, runs the
// message loop until the main window closes, and returns 0. An error during
// any of it is shown with the error display; the result is still 0.
int RunApplication(int argc, char** argv, const std::function<void()>& createForms);
