#pragma once
// Ways to open a configuration file in the wizard window that add no
// control to it: Ctrl+O, and dropping a file on the window.

class TForm1;

void AddFileOpening(TForm1& form);

// Asks for a file to open, as Ctrl+O does.
void ChooseFileToOpen(TForm1& form);
