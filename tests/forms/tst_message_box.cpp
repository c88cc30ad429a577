// Message boxes: caption, 8-bit text, no icon, one OK, no owner window; the
// call returns after OK, and the window stays usable while a box is open.

#include "forms/Controls.h"
#include "forms/MessageBox.h"
#include "support/MessageBoxWatcher.h"
#include "support/UserActions.h"

#include <QtTest>

#include <utility>

class TestMessageBox : public QObject {
    Q_OBJECT
private slots:
    void showsCaptionAndTextWithOneOk();
    void returnsOnlyAfterOk();
    void windowStaysUsableWhileBoxIsOpen();
};

namespace {

struct BoxLook {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::Critical;
    QMessageBox::StandardButtons buttons;
    bool hasParent = true;
    bool visible = false;
};

BoxLook lookOf(QMessageBox* box)
{
    return {box->windowTitle(), box->text(), box->icon(), box->standardButtons(), box->parentWidget() != nullptr,
            box->isVisible()};
}

// Clicks the widget as the user's mouse would, through its window: a click
// that a modal box would block.
void clickThroughWindow(QWidget* widget)
{
    QTest::mouseClick(widget->window()->windowHandle(), Qt::LeftButton, {},
                      widget->mapTo(widget->window(), widget->rect().center()));
}

// While it lives, answers the box with the given caption as soon as it
// shows (through the form layer's seam), noting which boxes were open then.
class AnswerBox {
public:
    AnswerBox(QString title, QStringList& log)
        : FTitle(std::move(title))
        , FLog(log)
        , FPrevious(MessageBoxSeam::SetHook([this](QMessageBox& box) { Answer(box); }))
    {
    }
    ~AnswerBox() { MessageBoxSeam::SetHook(std::move(FPrevious)); }
    AnswerBox(const AnswerBox&) = delete;
    AnswerBox& operator=(const AnswerBox&) = delete;

private:
    void Answer(QMessageBox& box)
    {
        if (box.windowTitle() != FTitle) {
            if (FPrevious)
                FPrevious(box);
            return;
        }
        QStringList titles;
        for (QMessageBox* b : MessageBoxWatcher::openBoxes())
            titles << b->windowTitle();
        titles.sort();
        FLog << "open: " + titles.join(',');
        QTest::mouseClick(box.button(QMessageBox::Ok), Qt::LeftButton);
    }

    QString FTitle;
    QStringList& FLog;
    MessageBoxSeam::Hook FPrevious;
};

} // namespace

void TestMessageBox::showsCaptionAndTextWithOneOk()
{
    MessageBoxWatcher watcher;
    BoxLook seen;
    watcher.whileOpen = [&](QMessageBox* box) { seen = lookOf(box); };
    ShowMessageBox("Save configuration file success!!", "Information");
    QCOMPARE(seen.title, QString("Information"));
    QCOMPARE(seen.text, QString("Save configuration file success!!"));
    QCOMPARE(seen.icon, QMessageBox::NoIcon);
    QCOMPARE(seen.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QVERIFY(!seen.hasParent);
    QVERIFY(seen.visible);

    // The text and the caption are 8-bit text in the ANSI code page.
    ShowMessageBox("Price \x80 5", "Alert!!");
    QCOMPARE(watcher.boxes().last(), (SeenMessageBox {"Alert!!", QString::fromUtf8("Price € 5"), QMessageBox::NoIcon}));
}

void TestMessageBox::returnsOnlyAfterOk()
{
    MessageBoxWatcher watcher;
    bool returned = false;
    bool openWhileCallRan = false;
    watcher.whileOpen = [&](QMessageBox* box) {
        // Give the program time: nothing but OK ends the box.
        QTest::qWait(50);
        openWhileCallRan = box->isVisible() && !returned;
    };
    ShowMessageBox("Model name is not complete!!", "Warning");
    returned = true;
    QVERIFY(openWhileCallRan);
    QVERIFY(MessageBoxWatcher::openBoxes().isEmpty());
}

void TestMessageBox::windowStaysUsableWhileBoxIsOpen()
{
    TForm form;
    form.SetClientSize(200, 100);
    auto* button = new TButton(&form);
    button->SetBounds(10, 10, 100, 30);
    button->SetCaption("Next");
    QVERIFY(User::showWindow(&form));

    QStringList log;
    button->OnClick = [&](TObject*) {
        log << "click";
        AnswerBox answer("Second", log);
        ShowMessageBox("over the first", "Second");
        log << "second returned";
    };
    MessageBoxWatcher watcher;
    watcher.whileOpen = [&](QMessageBox* box) {
        if (box->windowTitle() == "First")
            clickThroughWindow(button);
    };
    ShowMessageBox("first", "First");
    log << "first returned";

    QCOMPARE(log, QStringList({"click", "open: First,Second", "second returned", "first returned"}));
    QVERIFY(MessageBoxWatcher::openBoxes().isEmpty());
}

QTEST_MAIN(TestMessageBox)
#include "tst_message_box.moc"
