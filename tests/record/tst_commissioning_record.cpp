// The record from the verdicts it is handed: each outcome in words with the
// probe's reason and what to look at, totals that hold, and times in the
// local zone with its offset.

#include "config/ConfigCheck.h"
#include "record/CommissioningRecord.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Each unit is explained from this one text, so the unit pages differ only in folder, charge box
// identity and probe outcome. The lines end in CR LF, as in a saved file.
const QByteArray kEthernet = "Model Name:QVXE25C5AEF\r\nFactory default:0\r\nCharge Box ID:CB-1\r\n"
                             "Server URL:wss://cs.example.com/ocpp\r\n";

// The identity is made from the folder, not read from the text's CB-1: folder "b" gives CB-b,
// which lets the cover's list tell the units apart. The hash is only 64 letters, the length of a
// SHA-256 in hex.
TRecordUnit Unit(const QString& folder, const TRecordProbe& probe)
{
    TRecordUnit unit;
    unit.Folder = folder;
    unit.ChargeBoxId = QStringLiteral("CB-") + folder;
    unit.Sha256 = QByteArray(64, 'a');
    unit.Explanation = ExplainConfiguration(CheckConfiguration(kEthernet.toStdString()));
    unit.Probe = probe;
    return unit;
}

// The PDF's text page by page, without blanks, which wrapping in a
// table's cells would put anywhere.
QStringList Pages(const QString& pdf)
{
    QProcess process;
    // The "-" sends the text to standard output. A missing tool, a timeout and a failed run all
    // give an empty list, which the callers' page counts then catch.
    process.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    // Pages are split before blanks are removed, because \s matches the form feed too. pdftotext
    // ends each page with one, so two pages give three parts, the last of them empty and dropped
    // below.
    QStringList pages = QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\f'));
    for (QString& page : pages)
        page.remove(QRegularExpression(QStringLiteral("\\s")));
    if (!pages.isEmpty() && pages.last().isEmpty())
        pages.removeLast();
    return pages;
}

// Strips with the same pattern as Pages, so an expected text can be written with its blanks and
// still match.
QString Bare(QString text) { return text.remove(QRegularExpression(QStringLiteral("\\s"))); }

} // namespace

class TestCommissioningRecord : public QObject {
    Q_OBJECT
private slots:
    void verdictsInWords();
    void separatorsShownAsText();
};

// A line or paragraph separator, from a back office's message, a site's
// name or a unit's folder, is shown as its code: it starts no line of its
// own in a cell, in the running header or in the footer.
void TestCommissioningRecord::separatorsShownAsText()
{
    TRecordSite site;
    site.Name = QStringLiteral("Depot\u2029North");
    site.Made = QDateTime(QDate(2026, 12, 17), QTime(23, 30), Qt::UTC);
    site.Program = QStringLiteral("stelvor-config test");
    site.ProbeResultsGiven = true;
    // The probe's members go by position: outcome code, outcome in words, reason, time as text,
    // time as a value, then the words for a missing verdict. The order must follow TRecordProbe.
    const std::vector<TRecordUnit> units {Unit(QStringLiteral("bay\u2028one"),
                                               {"not-ocpp-answer",
                                                "not OCPP answer",
                                                QStringLiteral("said\u2028Accepted\u0085NEL\u000bVT\u000cFF\rCR"),
                                                "",
                                                site.Made,
                                                "",
                                                {},
                                                {}})};
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString pdf = dir.filePath(QStringLiteral("record.pdf"));
    QString why;
    QVERIFY2(WriteCommissioningRecord(pdf, site, units, why), qPrintable(why));
    const QStringList pages = Pages(pdf);
    // The cover and one page for the unit. The count is checked first because pages.at(1) needs
    // that page to exist.
    QCOMPARE(pages.size(), 2);
    for (const QString& page : pages) {
        QVERIFY2(page.contains(QStringLiteral("Depot\\u2029North")), qPrintable(page));
        // Without its Unicode option, \s does not match these two separators, so Pages leaves them
        // in and this check can still find them.
        QVERIFY2(!page.contains(QChar(0x2028)) && !page.contains(QChar(0x2029)), qPrintable(page));
    }
    QVERIFY2(pages.at(1).contains(QStringLiteral("bay\\u2028one")), qPrintable(pages.at(1)));
    QVERIFY2(pages.at(1).contains(QStringLiteral("said\\u2028Accepted\\u0085NEL\\x0bVT\\x0cFF\\x0dCR")),
             qPrintable(pages.at(1)));
}

void TestCommissioningRecord::verdictsInWords()
{
    // The expected times need a local zone one hour ahead of UTC on this date: 13:03 UTC reads
    // 14:03 +01:00.
    const QDateTime probed(QDate(2026, 12, 17), QTime(13, 3), Qt::UTC);
    // One unit is accepted and three are not, each for another reason, so every group in the
    // totals counts one and a wrong sum stands out.
    const std::vector<TRecordUnit> units {
        Unit(QStringLiteral("a"),
             {"accepted",
              "accepted",
              "the back office accepted the boot; heartbeat every 300 s",
              "",
              probed,
              "",
              {},
              {}}),
        Unit(QStringLiteral("b"),
             {"closed",
              "closed",
              "the back office closed the connection; look at the charge box identity",
              "",
              probed,
              "",
              {},
              {}}),
        // From results written before the probe gave its reasons.
        Unit(QStringLiteral("c"), {"http-status", "HTTP status", "", "2026-12-17T13:03:00Z", QDateTime(), "", {}, {}}),
        Unit(QStringLiteral("d"),
             {"", "", "", "", QDateTime(), "no verdict: the file has changed since it was probed", {}, {}}),
    };
    TRecordSite site;
    site.Name = QStringLiteral("Depot");
    // Late enough that the zone moves the day as well: 23:30 UTC on the 17th is 00:30 on the 18th
    // at +01:00.
    site.Made = QDateTime(QDate(2026, 12, 17), QTime(23, 30), Qt::UTC);
    site.Program = QStringLiteral("stelvor-config test");
    site.ProbeResultsGiven = true;

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString pdf = dir.filePath(QStringLiteral("record.pdf"));
    QString why;
    QVERIFY2(WriteCommissioningRecord(pdf, site, units, why), qPrintable(why));
    const QStringList pages = Pages(pdf);
    QCOMPARE(pages.size(), 5);

    const QString& cover = pages.at(0);
    // The parts are written without blanks, as Pages returns them. The four groups add up to 4,
    // and so do 1 accepted and 3 not accepted. In the last part the 4 follows straight on, so an
    // empty reason adds no words.
    for (const char* part :
         {"Date2026-12-1800:30+01:00",
          "1of4acceptedaccepted:1closed:1HTTPstatus:1noverdict:thefilehaschangedsinceitwasprobed:1",
          "Notaccepted:3of4units.unit2,CB-binb:closedunit3,CB-cinc:HTTPstatusunit4,CB-dind:noverdict",
          "acceptedthebackofficeacceptedtheboot;heartbeatevery300s",
          "Notaccepted:closedthebackofficeclosedtheconnection;lookatthechargeboxidentity", "Notaccepted:HTTPstatus4"})
        QVERIFY2(cover.contains(QString::fromUtf8(part)), qPrintable(cover));

    QVERIFY2(
        pages.at(1).contains(Bare("Probe outcome accepted the back office accepted the boot; heartbeat every 300 s "
                                  "Probed at 2026-12-17 14:03 +01:00")),
        qPrintable(pages.at(1)));
    QVERIFY2(pages.at(2).contains(Bare("Probe outcome Not accepted: closed the back office closed the connection; look "
                                       "at the charge box identity Probed at 2026-12-17 14:03 +01:00")),
             qPrintable(pages.at(2)));
    // This unit has its time only as text, so it is printed as given, still in UTC and without the
    // local offset.
    QVERIFY2(pages.at(3).contains(Bare("Probe outcome Not accepted: HTTP status Probed at 2026-12-17T13:03:00Z")),
             qPrintable(pages.at(3)));
    QVERIFY2(pages.at(4).contains(Bare("Not accepted: no verdict: the file has changed since it was probed")),
             qPrintable(pages.at(4)));
}

QTEST_MAIN(TestCommissioningRecord)
#include "tst_commissioning_record.moc"
