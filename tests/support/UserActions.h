#pragma once
// What a user does to the window, through real mouse and key events.
// Actions that can fail return whether they did what they say; the test
// verifies it (QVERIFY(User::click(...))), so that a failed step stops the
// test where it failed.

#include <QString>

class QAbstractButton;
class QComboBox;
class QWidget;
class TCheckBox;

namespace User {

// A left click on a button, or on a check box's box; false when the button
// is hidden or disabled, as a user could not click it.
[[nodiscard]] bool click(QAbstractButton* button);
// Types the text into the widget, one key at a time.
void type(QWidget* widget, const QString& text);
// Empties an edit as a user would: select all, then delete.
void erase(QWidget* edit);
// Opens the drop-down's list and clicks the item at the position; false
// when the drop-down cannot be used or its list does not open and close.
[[nodiscard]] bool pick(QComboBox* combo, int index);
// Shows the window and waits until it is active, so that focus works;
// false when it does not become active.
[[nodiscard]] bool showWindow(QWidget* window);

} // namespace User
