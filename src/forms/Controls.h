#pragma once
// Thin controls over Qt Widgets with the behaviour the wizard relies on.
//
// When the events fire:
// - an edit's OnChange on every change of its text, by the user or the
//   program, never when the text it already has is set again;
// - a drop-down's OnChange only when the user picks an item or edits its
//   text, never when the program sets its ItemIndex;
// - a check box's OnClick on every change of its checked state, by the user
//   or the program;
// - a button's OnClick when it is pressed.
// An error escaping a handler is shown with the error display.

#include "text/AnsiText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QWidget>

#include <functional>

using TObject = QObject;
using TNotifyEvent = std::function<void(TObject* sender)>;

enum TCheckBoxState { cbUnchecked, cbChecked };

// Runs an event handler, if one is set, under the error display.
void FireEvent(const TNotifyEvent& handler, TObject* sender);

// What every control can do, over any Qt widget class.
template <class QtWidget>
class TControlOf : public QtWidget {
public:
    explicit TControlOf(QWidget* parent)
        : QtWidget(parent)
    {
    }

    // The control's own flags, whatever its parent's state.
    bool Visible() const { return !this->isHidden(); }
    bool Enabled() const { return !this->testAttribute(Qt::WA_Disabled); }

    void Show() { this->show(); }
    void Hide() { this->hide(); }
    void SetEnabled(bool enabled) { this->setEnabled(enabled); }
    void SetFocus() { this->setFocus(Qt::OtherFocusReason); }
    void SetBounds(int left, int top, int width, int height) { this->setGeometry(left, top, width, height); }
};

class TLabel : public TControlOf<QLabel> {
    Q_OBJECT
public:
    explicit TLabel(QWidget* parent);
    QString Caption() const { return text(); }
    void SetCaption(const QString& caption) { setText(caption); }
    void SetWordWrap(bool wrap) { setWordWrap(wrap); }
};

class TEdit : public TControlOf<QLineEdit> {
    Q_OBJECT
public:
    explicit TEdit(QWidget* parent);

    QString Text() const { return text(); }
    void SetText(const QString& text) { setText(text); }
    void Clear() { clear(); }

    int MaxLength() const { return maxLength(); }
    void SetMaxLength(int length) { setMaxLength(length); }

    // Letters typed or pasted are turned into capitals.
    bool UpperCase() const { return FUpperCase; }
    void SetUpperCase(bool on);
    // Only the digits 0 to 9 can be typed or pasted.
    bool NumbersOnly() const { return FNumbersOnly; }
    void SetNumbersOnly(bool on);
    // Typed characters are shown masked.
    bool Masked() const { return echoMode() != QLineEdit::Normal; }
    void SetMasked(bool on) { setEchoMode(on ? QLineEdit::Password : QLineEdit::Normal); }

    TNotifyEvent OnChange;

private:
    bool FUpperCase = false;
    bool FNumbersOnly = false;
};

class TComboBox : public TControlOf<QComboBox> {
    Q_OBJECT
public:
    explicit TComboBox(QWidget* parent);

    // Removes all items and the text.
    void Clear();
    void AddItem(const QString& text) { addItem(text); }
    int ItemCount() const { return count(); }
    QString Item(int index) const { return itemText(index); }

    // The position of the chosen item, -1 for none. Setting -1 empties the
    // text. Setting it never raises OnChange.
    int ItemIndex() const { return currentIndex(); }
    void SetItemIndex(int index);
    QString Text() const { return currentText(); }

    // The name a screen reader speaks, for the list and its text field,
    // which is where the keyboard focus lands.
    void SetAccessibleName(const QString& name);

    TNotifyEvent OnChange;

private:
    void UserEditedText(const QString& text);
};

class TCheckBox : public TControlOf<QCheckBox> {
    Q_OBJECT
public:
    explicit TCheckBox(QWidget* parent);
    QString Caption() const { return text(); }
    void SetCaption(const QString& caption) { setText(caption); }

    TCheckBoxState State() const;
    bool Checked() const { return State() == cbChecked; }
    void SetChecked(bool checked) { setChecked(checked); }

    TNotifyEvent OnClick;
};

class TButton : public TControlOf<QPushButton> {
    Q_OBJECT
public:
    explicit TButton(QWidget* parent);
    QString Caption() const { return text(); }
    void SetCaption(const QString& caption);

    TNotifyEvent OnClick;

protected:
    // Enter or the keypad's Enter presses the button that has the focus, as
    // Space does.
    void keyPressEvent(QKeyEvent* event) override;
};

class TGroupBox : public TControlOf<QGroupBox> {
    Q_OBJECT
public:
    explicit TGroupBox(QWidget* parent);
    QString Caption() const { return title(); }
    void SetCaption(const QString& caption);
};

class TPageControl;

// One page of a page control. Its tab can be hidden on its own.
class TTabSheet : public TControlOf<QWidget> {
    Q_OBJECT
public:
    TTabSheet(TPageControl* pageControl, const QString& caption);

    QString Caption() const;
    int PageIndex() const;
    bool TabVisible() const;
    void SetTabVisible(bool visible);

private:
    TPageControl* FPageControl;
};

// Pages with tabs. Only a page whose tab is visible is ever shown: hiding
// the tab of the page being shown shows a page whose tab is visible.
class TPageControl : public TControlOf<QTabWidget> {
    Q_OBJECT
public:
    explicit TPageControl(QWidget* parent);

    int PageCount() const { return count(); }
    TTabSheet* Page(int index) const;
    int ActivePageIndex() const { return currentIndex(); }
    void SetActivePageIndex(int index);

private:
    friend class TTabSheet;
    int AddSheet(TTabSheet* sheet, const QString& caption) { return addTab(sheet, caption); }
    void SetSheetTabVisible(int index, bool visible);
    void KeepVisiblePageShown(int preferred);
};

// A top-level window with a fixed-size dialog frame.
class TForm : public TControlOf<QWidget> {
    Q_OBJECT
public:
    explicit TForm(QWidget* parent = nullptr);

    QString Caption() const { return windowTitle(); }
    void SetCaption(const QString& caption) { setWindowTitle(caption); }
    // Fixes the size of the client area; the user cannot resize it.
    void SetClientSize(int width, int height) { setFixedSize(width, height); }
    void Close() { close(); }
};
