// Text from outside as each audience gets it: the terminal, the record, and
// the program itself as it takes in a server's words. Every line break and
// line or paragraph separator is shown as its code, so that no text can
// start a line of its own; and a server's words are cut where they enter.

#include "text/ShownText.h"

#include <QtTest>

class TestShownText : public QObject {
    Q_OBJECT
private slots:
    void lineBreaksShownAsCodes_data();
    void lineBreaksShownAsCodes();
    void serverTextBounded_data();
    void serverTextBounded();
};

void TestShownText::lineBreaksShownAsCodes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("terminal"); // EscapeControls, line breaks kept
    QTest::addColumn<QString>("record"); // RecordText
    QTest::addColumn<QString>("server"); // BoundServerText

    QTest::newRow("LF") << "a\nb"
                        << "a\nb"
                        << R"(a\x0ab)"
                        << R"(a\x0ab)";
    QTest::newRow("CR") << "a\rb"
                        << R"(a\x0db)"
                        << R"(a\x0db)"
                        << R"(a\x0db)";
    QTest::newRow("VT") << "a\vb"
                        << R"(a\x0bb)"
                        << R"(a\x0bb)"
                        << R"(a\x0bb)";
    QTest::newRow("FF") << "a\fb"
                        << R"(a\x0cb)"
                        << R"(a\x0cb)"
                        << R"(a\x0cb)";
    QTest::newRow("NEL") << QStringLiteral("a\u0085b") << R"(a\u0085b)"
                         << R"(a\u0085b)"
                         << R"(a\u0085b)";
    QTest::newRow("line separator") << QStringLiteral("a\u2028b") << R"(a\u2028b)"
                                    << R"(a\u2028b)"
                                    << R"(a\u2028b)";
    QTest::newRow("paragraph separator") << QStringLiteral("a\u2029b") << R"(a\u2029b)"
                                         << R"(a\u2029b)"
                                         << R"(a\u2029b)";
    // Other controls are each audience's to show; the server's words keep
    // them for it.
    QTest::newRow("escape") << "a\x1b[2Jb"
                            << R"(a\x1b[2Jb)"
                            << R"(a\x1b[2Jb)"
                            << "a\x1b[2Jb";
    QTest::newRow("plain") << "Pøerov ✓"
                           << "Pøerov ✓"
                           << "Pøerov ✓"
                           << "Pøerov ✓";
}

void TestShownText::lineBreaksShownAsCodes()
{
    QFETCH(QString, text);
    QFETCH(QString, terminal);
    QFETCH(QString, record);
    QFETCH(QString, server);
    QCOMPARE(EscapeControls(text, true), terminal);
    QCOMPARE(RecordText(text), record);
    QCOMPARE(BoundServerText(QStringView(text)), server);
    QCOMPARE(BoundServerText(QByteArrayView(text.toUtf8())), server);
}

void TestShownText::serverTextBounded_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("bounded");

    const QString ellipsis(QChar(0x2026));
    QTest::newRow("at the bound") << QString(kMaxServerText, 'x') << QString(kMaxServerText, 'x');
    QTest::newRow("one past") << QString(kMaxServerText + 1, 'x') << QString(kMaxServerText, 'x') + ellipsis;
    // 60 KB of a call error's description that would print a verdict of
    // its own on the next line.
    QTest::newRow("60 KB with line breaks")
        << QStringLiteral("first\nAccepted: the back office accepts\u2028") + QString(qsizetype(60) * 1024, 'z')
        << QStringLiteral(R"(first\x0aAccepted: the back office accepts\u2028)") + QString(kMaxServerText - 48, 'z')
            + ellipsis;
    // The escapes count as shown: endless line breaks end at the bound too.
    QTest::newRow("only line breaks") << QString(qsizetype(60) * 1024, '\n')
                                      << QString(R"(\x0a)").repeated(kMaxServerText / 4) + ellipsis;
    // A character beyond the 16-bit plane is never cut in two.
    QTest::newRow("a pair at the cut") << QString(kMaxServerText - 1, 'x') + QStringLiteral("\U0001F600tail")
                                       << QString(kMaxServerText - 1, 'x') + QStringLiteral("\U0001F600") + ellipsis;
}

void TestShownText::serverTextBounded()
{
    QFETCH(QString, text);
    QFETCH(QString, bounded);
    QCOMPARE(BoundServerText(QStringView(text)), bounded);
    QCOMPARE(BoundServerText(QByteArrayView(text.toUtf8())), bounded);
}

QTEST_GUILESS_MAIN(TestShownText)
#include "tst_shown_text.moc"
