// Wide text to the 8-bit ANSI code page and back: Windows-1252 where the
// platform has no ANSI code page, '?' for every character it cannot hold.

#include "text/AnsiText.h"

#include <QtTest>

// The two directions share the rows of addReversibleRows, so each pair there is tested both ways.
// Rows that end in '?' belong to toAnsi alone, since a '?' cannot be turned back into the
// character it replaced.
class TestAnsiText : public QObject {
    Q_OBJECT
private slots:
    void toAnsi_data();
    void toAnsi();
    void fromAnsi_data();
    void fromAnsi();
    void everyByteSurvivesTheRoundTrip();
};

namespace {

// Characters the code page holds: the same both ways.
void addReversibleRows()
{
    QTest::newRow("empty") << QString() << QByteArray();
    QTest::newRow("ASCII") << QString("QVXE25C5ANF: 10.0.0.1") << QByteArray("QVXE25C5ANF: 10.0.0.1");
    QTest::newRow("percent and quotes") << QString("50% \"x\"") << QByteArray("50% \"x\"");
    QTest::newRow("Latin-1 letters") << QString::fromUtf8("Café Zürich ÿ") << QByteArray("Caf\xE9 Z\xFCrich \xFF");
    QTest::newRow("no-break space") << QString(QChar(0x00A0)) << QByteArray("\xA0");
    // From here on the rows use bytes 0x80 to 0x9F, where Windows-1252 has printable characters
    // and Latin-1 has control codes. The euro sign, U+20AC, is byte 0x80, so a plain Latin-1
    // conversion fails here.
    QTest::newRow("euro") << QString::fromUtf8("5 €") << QByteArray("5 \x80");
    QTest::newRow("low quote") << QString(QChar(0x201A)) << QByteArray("\x82");
    QTest::newRow("ellipsis") << QString(QChar(0x2026)) << QByteArray("\x85");
    QTest::newRow("Z caron") << QString(QChar(0x017D)) << QByteArray("\x8E");
    QTest::newRow("trade mark") << QString(QChar(0x2122)) << QByteArray("\x99");
    QTest::newRow("Y diaeresis") << QString(QChar(0x0178)) << QByteArray("\x9F");
}

} // namespace

void TestAnsiText::toAnsi_data()
{
    QTest::addColumn<QString>("wide");
    QTest::addColumn<QByteArray>("ansi");
    addReversibleRows();
    QTest::newRow("Greek") << QString::fromUtf8("Ωmega") << QByteArray("?mega");
    QTest::newRow("Latin Extended-A") << QString(QChar(0x0100)) << QByteArray("?");
    QTest::newRow("CJK") << QString::fromUtf8("站点") << QByteArray("??");
    QTest::newRow("surrogate pair is one character") << QString::fromUtf8("a\U0001F600b") << QByteArray("a?b");
    QTest::newRow("lone surrogate") << QString(QChar(0xD800)) << QByteArray("?");
}

void TestAnsiText::toAnsi()
{
    QFETCH(QString, wide);
    QFETCH(QByteArray, ansi);
    QCOMPARE(QByteArray::fromStdString(ToAnsi(wide)), ansi);
}

void TestAnsiText::fromAnsi_data()
{
    QTest::addColumn<QString>("wide");
    QTest::addColumn<QByteArray>("ansi");
    addReversibleRows();
}

void TestAnsiText::fromAnsi()
{
    QFETCH(QString, wide);
    QFETCH(QByteArray, ansi);
    QCOMPARE(FromAnsi(ansi.toStdString()), wide);
}

// Whatever byte a text holds comes back unchanged through wide text.
void TestAnsiText::everyByteSurvivesTheRoundTrip()
{
    AnsiString all;
    // The counter is an int because an 8-bit one could not reach 256. Starting at 0 also puts a
    // NUL in the text, which must not end it.
    for (int b = 0; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    const QString wide = FromAnsi(all);
    // Windows-1252 leaves a few bytes, such as 0x81, without a character. If they became U+FFFD,
    // they could no longer be told apart on the way back.
    QVERIFY(!wide.contains(QChar(0xFFFD)));
    QCOMPARE(QByteArray::fromStdString(ToAnsi(wide)), QByteArray::fromStdString(all));
}

QTEST_APPLESS_MAIN(TestAnsiText)
#include "tst_ansi_text.moc"
