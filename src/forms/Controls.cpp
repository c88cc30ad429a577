#include "forms/Controls.h"

#include "forms/ErrorDisplay.h"
#include "text/LineEnds.h"

#include <QAccessibleWidget>
#include <QCompleter>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QValidator>

void FireEvent(const TNotifyEvent& handler, TObject* sender)
{
    if (handler)
        RunGuarded([&] { handler(sender); });
}

namespace {

// Capitals, one character at a time: a character whose capital is not one
// character of the same length ('\u00df', the ligature '\ufb01') stays as it
// is, so the text never grows.
void ToUpperInPlace(QString& text)
{
    for (qsizetype i = 0; i < text.size();) {
        const bool pair = text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
        if (!pair) {
            text[i] = text.at(i).toUpper();
            ++i;
            continue;
        }
        const char32_t code = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
        const char32_t upper = QChar::toUpper(code);
        if (QChar::requiresSurrogates(upper)) {
            text[i] = QChar(QChar::highSurrogate(upper));
            text[i + 1] = QChar(QChar::lowSurrogate(upper));
        }
        i += 2;
    }
}

// What a single-line edit accepts: never a line break or NUL (text pasted is
// cut at the first one), optionally capitals only or digits only.
class SingleLineValidator : public QValidator {
public:
    SingleLineValidator(bool upperCase, bool digitsOnly, QObject* parent)
        : QValidator(parent)
        , FUpperCase(upperCase)
        , FDigitsOnly(digitsOnly)
    {
    }

    State validate(QString& input, int& pos) const override
    {
        input.truncate(FirstLine(input).size());
        if (FUpperCase)
            ToUpperInPlace(input);
        if (FDigitsOnly) {
            for (QChar c : input) {
                if (c < u'0' || c > u'9')
                    return Invalid;
            }
        }
        pos = std::min(pos, static_cast<int>(input.size()));
        return Acceptable;
    }

private:
    bool FUpperCase;
    bool FDigitsOnly;
};

} // namespace

TLabel::TLabel(QWidget* parent)
    : TControlOf(parent)
{
    // A fixed box: text that does not fit is cut.
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setTextFormat(Qt::PlainText);
}

TEdit::TEdit(QWidget* parent)
    : TControlOf(parent)
{
    setValidator(new SingleLineValidator(false, false, this));
    connect(this, &QLineEdit::textChanged, this, [this] { FireEvent(OnChange, this); });
}

void TEdit::SetUpperCase(bool on)
{
    FUpperCase = on;
    setValidator(new SingleLineValidator(FUpperCase, FNumbersOnly, this));
}

void TEdit::SetNumbersOnly(bool on)
{
    FNumbersOnly = on;
    setValidator(new SingleLineValidator(FUpperCase, FNumbersOnly, this));
}

namespace {

// An editable drop-down builds a default completer, with proxy models of its
// own, when it gets its line edit, unless the line edit already has a
// completer. These drop-downs complete nothing, so each line edit borrows this
// one for the moment it is attached and gives it back at once: one completer
// for the program instead of one built and thrown away per drop-down.
QCompleter* BorrowedCompleter()
{
    static QPointer<QCompleter> completer;
    if (!completer)
        completer = new QCompleter(QCoreApplication::instance());
    return completer;
}

} // namespace

TComboBox::TComboBox(QWidget* parent)
    : TControlOf(parent)
{
    // Made editable by giving it its line edit, rather than with setEditable():
    // the popup list is then built when it is first needed, and built for an
    // editable drop-down from the start.
    auto* edit = new QLineEdit(this);
    edit->setPalette(palette()); // as setEditable() would
    edit->setCompleter(BorrowedCompleter());
    setLineEdit(edit);
    edit->setCompleter(nullptr);
    setInsertPolicy(QComboBox::NoInsert);
    edit->setValidator(new SingleLineValidator(false, false, edit));
    connect(this, &QComboBox::activated, this, [this] { FireEvent(OnChange, this); });
    connect(edit, &QLineEdit::textEdited, this, [this](const QString& text) {
        UserEditedText(text);
        FireEvent(OnChange, this);
    });
}

void TComboBox::Clear()
{
    clear();
    clearEditText();
}

void TComboBox::SetItemIndex(int index)
{
    if (index < -1 || index >= count())
        index = -1;
    setCurrentIndex(index);
    if (index == -1)
        clearEditText();
}

void TComboBox::SetAccessibleName(const QString& name)
{
    setAccessibleName(name);
    lineEdit()->setAccessibleName(name);
}

// Typed text chooses the item it matches exactly, or none.
void TComboBox::UserEditedText(const QString& text)
{
    const int match = findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (match == currentIndex())
        return;
    QLineEdit* edit = lineEdit();
    const int cursor = edit->cursorPosition();
    setCurrentIndex(match);
    if (edit->text() != text)
        edit->setText(text);
    edit->setCursorPosition(cursor);
}

TCheckBox::TCheckBox(QWidget* parent)
    : TControlOf(parent)
{
    connect(this, &QCheckBox::toggled, this, [this] { FireEvent(OnClick, this); });
}

TCheckBoxState TCheckBox::State() const
{
    // The boxes are never tristate: checked or not.
    return isChecked() ? cbChecked : cbUnchecked;
}

TButton::TButton(QWidget* parent)
    : TControlOf(parent)
{
    setAutoDefault(false);
    connect(this, &QPushButton::clicked, this, [this] { FireEvent(OnClick, this); });
}

void TButton::SetCaption(const QString& caption) { setText(caption); }

void TButton::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (!enter || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
        QPushButton::keyPressEvent(event);
        return;
    }
    event->accept();
    // Holding the key down presses the button once.
    if (!event->isAutoRepeat())
        click();
}

TGroupBox::TGroupBox(QWidget* parent)
    : TControlOf(parent)
{
}

void TGroupBox::SetCaption(const QString& caption) { setTitle(caption); }

TTabSheet::TTabSheet(TPageControl* pageControl, const QString& caption)
    : TControlOf(pageControl)
    , FPageControl(pageControl)
{
    pageControl->AddSheet(this, caption);
}

QString TTabSheet::Caption() const { return FPageControl->tabText(PageIndex()); }

int TTabSheet::PageIndex() const { return FPageControl->indexOf(const_cast<TTabSheet*>(this)); }

bool TTabSheet::TabVisible() const { return FPageControl->isTabVisible(PageIndex()); }

void TTabSheet::SetTabVisible(bool visible) { FPageControl->SetSheetTabVisible(PageIndex(), visible); }

TPageControl::TPageControl(QWidget* parent)
    : TControlOf(parent)
{
    connect(this, &QTabWidget::currentChanged, this, [this] { KeepVisiblePageShown(-1); });
}

TTabSheet* TPageControl::Page(int index) const { return static_cast<TTabSheet*>(widget(index)); }

void TPageControl::SetActivePageIndex(int index)
{
    if (index >= 0 && index < count() && isTabVisible(index))
        setCurrentIndex(index);
}

void TPageControl::SetSheetTabVisible(int index, bool visible)
{
    if (isTabVisible(index) == visible)
        return;
    setTabVisible(index, visible);
    KeepVisiblePageShown(visible ? index : -1);
}

void TPageControl::KeepVisiblePageShown(int preferred)
{
    if (currentIndex() >= 0 && isTabVisible(currentIndex()))
        return;
    if (preferred >= 0 && isTabVisible(preferred)) {
        setCurrentIndex(preferred);
        return;
    }
    for (int i = 0; i < count(); ++i) {
        if (isTabVisible(i)) {
            setCurrentIndex(i);
            return;
        }
    }
}

namespace {

// A form is a window to a screen reader, named by its caption, as a
// program's window is announced when it gets the focus. Left to Qt, a plain
// widget window reads as a nameless filler.
QAccessibleInterface* FormAccessible(const QString& /*className*/, QObject* object)
{
    auto* form = qobject_cast<TForm*>(object);
    if (!form || !form->isWindow())
        return nullptr;
    return new QAccessibleWidget(form, QAccessible::Window);
}

} // namespace

TForm::TForm(QWidget* parent)
    : TControlOf(parent)
{
    static const bool accessibleAsWindow = [] {
        QAccessible::installFactory(FormAccessible);
        return true;
    }();
    Q_UNUSED(accessibleAsWindow);
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // The background is the button face, as a dialog's is.
    QPalette pal = palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Button));
    setPalette(pal);
    setAutoFillBackground(true);
}
