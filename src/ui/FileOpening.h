#pragma once
// Ways to open and save a configuration file in the wizard window that add
// no control to it: Ctrl+O and dropping a file on the window open one;
// Ctrl+Shift+S, on the Finish page where Save is, saves under another name.

class TForm1;

void AddFileOpening(TForm1& form);

// Asks for a file to open, as Ctrl+O does.
void ChooseFileToOpen(TForm1& form);

// Asks for a file to save the entry to, as Ctrl+Shift+S does on the Finish
// page; elsewhere the entry has not passed the page checks and nothing
// happens.
void ChooseFileToSaveAs(TForm1& form);
