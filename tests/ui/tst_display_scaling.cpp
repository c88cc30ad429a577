// The window at the display's scale: on each page no control leaves the page
// or its group box, no two controls overlap, and every caption fits its
// control in the font as the scale draws it. Run as it is at the machine's
// scale; tests/windows/test_display_scaling.sh runs it under Wine at 100 %,
// 125 %, 150 % and 200 %, with WIZARD_EXPECTED_SCALE set so that a scale
// Wine did not apply fails rather than passes unscaled.

#include "support/DesignedShortfalls.h"
#include "support/UserActions.h"
#include "ui/TForm1.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QtTest>

namespace {

// The controls of the designed window: named widgets, not the parts Qt makes
// inside its own (their names start with "qt_", or they have none).
QList<QWidget*> Controls(QWidget* within)
{
    QList<QWidget*> controls;
    for (QWidget* w : within->findChildren<QWidget*>()) {
        if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")) && w->isVisibleTo(within))
            controls.append(w);
    }
    return controls;
}

QRect RectIn(const QWidget* w, const QWidget* ancestor) { return {w->mapTo(ancestor, QPoint(0, 0)), w->size()}; }

// Where a caption is drawn in its control, and the caption; an empty text
// for a control without one.
struct Caption {
    QRect room;
    QString text;
};

Caption CaptionOf(const QWidget* w)
{
    QStyleOptionButton option;
    option.initFrom(w);
    if (const auto* label = qobject_cast<const QLabel*>(w)) {
        const QMargins margins
            = label->contentsMargins() + QMargins(label->margin(), label->margin(), label->margin(), label->margin());
        return {label->rect().marginsRemoved(margins), label->wordWrap() ? QString() : label->text()};
    }
    if (const auto* check = qobject_cast<const QCheckBox*>(w)) {
        option.text = check->text();
        return {w->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, w), check->text()};
    }
    if (const auto* button = qobject_cast<const QPushButton*>(w)) {
        option.text = button->text();
        return {w->style()->subElementRect(QStyle::SE_PushButtonContents, &option, w), button->text()};
    }
    if (const auto* box = qobject_cast<const QGroupBox*>(w))
        return {box->rect(), box->title()};
    return {};
}

// Whether the caption's letters fit where the control draws them, short by
// no more than the designed window's known shortfalls allow.
bool CaptionFits(const QWidget* w, QString* why)
{
    const Caption caption = CaptionOf(w);
    QString text = caption.text;
    text.remove(QLatin1Char('&'));
    if (text.isEmpty())
        return true;
    const QFontMetrics metrics(w->font());
    const int width = metrics.horizontalAdvance(text);
    const int height = metrics.tightBoundingRect(text).height();
    *why = QStringLiteral("%1x%2 in %3x%4").arg(width).arg(height).arg(caption.room.width()).arg(caption.room.height());
    return width <= caption.room.width() + AcceptedShortfall(qPrintable(w->objectName()), width)
        && height <= caption.room.height();
}

} // namespace

class TestDisplayScaling : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void pageLaidOut_data();
    void pageLaidOut();
    void buttonsInWindow();

private:
    std::unique_ptr<TForm1> m_form;
};

void TestDisplayScaling::initTestCase()
{
    m_form = std::make_unique<TForm1>();
    QVERIFY(User::showWindow(m_form.get()));
    const QByteArray expected = qgetenv("WIZARD_EXPECTED_SCALE");
    qInfo("device pixel ratio %.2f, font %s", m_form->devicePixelRatioF(), qPrintable(m_form->font().toString()));
    if (!expected.isEmpty())
        QCOMPARE(m_form->devicePixelRatioF(), expected.toDouble());
}

void TestDisplayScaling::pageLaidOut_data()
{
    QTest::addColumn<int>("page");
    for (int i = 0; i < m_form->PageControl->PageCount(); ++i)
        QTest::newRow(qPrintable(m_form->PageControl->Page(i)->objectName())) << i;
}

void TestDisplayScaling::pageLaidOut()
{
    QFETCH(int, page);
    TTabSheet* sheet = m_form->PageControl->Page(page);
    // Every page has the room of the first, shown at start (a page not yet
    // shown has no size of its own).
    const QRect room(QPoint(0, 0), m_form->PageControl->Page(0)->size());
    QStringList faults;
    const QList<QWidget*> controls = Controls(sheet);
    QVERIFY(!controls.isEmpty());
    for (QWidget* w : controls) {
        if (!room.contains(RectIn(w, sheet)))
            faults << QStringLiteral("%1 leaves the page").arg(w->objectName());
        else if (w->parentWidget() != sheet && !w->parentWidget()->rect().contains(w->geometry()))
            faults << QStringLiteral("%1 leaves %2").arg(w->objectName(), w->parentWidget()->objectName());
        QString why;
        if (!CaptionFits(w, &why))
            faults << QStringLiteral("the caption of %1 is cut: %2").arg(w->objectName(), why);
    }
    // Controls side by side in one parent; a control inside another (in its
    // group box) is not an overlap.
    for (qsizetype i = 0; i < controls.size(); ++i) {
        for (qsizetype j = i + 1; j < controls.size(); ++j) {
            QWidget* a = controls[i];
            QWidget* b = controls[j];
            if (a->parentWidget() == b->parentWidget() && a->geometry().intersects(b->geometry()))
                faults << QStringLiteral("%1 overlaps %2").arg(a->objectName(), b->objectName());
        }
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
}

void TestDisplayScaling::buttonsInWindow()
{
    QStringList faults;
    for (QPushButton* button : {m_form->Back_btn, m_form->Next_btn}) {
        if (!m_form->rect().contains(RectIn(button, m_form.get())))
            faults << QStringLiteral("%1 leaves the window").arg(button->objectName());
        QString why;
        if (!CaptionFits(button, &why))
            faults << QStringLiteral("the caption of %1 is cut: %2").arg(button->objectName(), why);
        if (button->geometry().intersects(m_form->PageControl->geometry()))
            faults << QStringLiteral("%1 overlaps the pages").arg(button->objectName());
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
}

QTEST_MAIN(TestDisplayScaling)
#include "tst_display_scaling.moc"
