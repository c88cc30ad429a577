#pragma once
// What a user does to the window, through real mouse and key events.

#include <QString>

class QAbstractButton;
class QComboBox;
class QWidget;
class TCheckBox;

namespace User {

// A left click on a button, or on a check box's box.
void click(QAbstractButton* button);
// Types the text into the widget, one key at a time.
void type(QWidget* widget, const QString& text);
// Empties an edit as a user would: select all, then delete.
void erase(QWidget* edit);
// Opens the drop-down's list and clicks the item at the position.
void pick(QComboBox* combo, int index);
// Shows the window and waits until it is active, so that focus works.
void showWindow(QWidget* window);

} // namespace User
