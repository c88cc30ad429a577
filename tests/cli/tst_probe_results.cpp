// The probe's results table in process: read in any pieces as read whole,
// each row within its bound, no verdict from the future, and the one rule
// by which a unit's row stands and a round updates the table.

#include "cli/ProbeResults.h"

#include <QtTest>

#include <sstream>

namespace {

const QDateTime kNow = QDateTime::fromString(QStringLiteral("2026-06-01T12:00:00Z"), Qt::ISODate);
const std::string kDigest(64, 'a');

struct TRead {
    bool Good = false;
    TProbeResults Results;
    std::string Err;
};

TRead Read(const std::string& table, size_t piece)
{
    TRead read;
    std::ostringstream err;
    TProbeResultsReader reader("results.csv", read.Results, err, kNow);
    for (size_t at = 0; at < table.size(); at += piece) {
        if (!reader.Feed(std::string_view(table).substr(at, piece)))
            break;
    }
    read.Good = reader.Finish();
    read.Err = err.str();
    return read;
}

std::string Row(const std::string& unit, const std::string& outcome, const std::string& time)
{
    return unit + ",ID-" + unit + ",ws://h/ocpp," + outcome + ',' + time + ',' + kDigest + ",Said.\r\n";
}

const std::string kHeader = "Unit,Identity,Endpoint,Outcome,Time,SHA-256,Message\r\n";

} // namespace

class TestProbeResults : public QObject {
    Q_OBJECT
private slots:
    void readInPieces_data();
    void readInPieces();
    void eachRowBounded();
    void noVerdictFromTheFuture_data();
    void noVerdictFromTheFuture();
    void updateKeepsOneRowPerUnit();
};

void TestProbeResults::readInPieces_data()
{
    QTest::addColumn<QByteArray>("table");
    QTest::addColumn<int>("rows");

    QTest::newRow("byte order mark, CR LF")
        << QByteArray::fromStdString("\xEF\xBB\xBF" + kHeader + Row("a", "accepted", "2026-01-01T00:00:00Z")
                                     + Row("b", "rejected", "2026-01-01T00:00:00Z"))
        << 2;
    QTest::newRow("lone CRs") << QByteArray(("Unit,Identity,Outcome,Time,SHA-256\r"
                                             "a,A,accepted,2026-01-01T00:00:00Z,"
                                             + kDigest + "\rb,B,not-probed,,\r")
                                                .c_str())
                              << 2;
    QTest::newRow("line breaks in cells") << QByteArray(
        ("\xEF\xBB\xBFUnit,Identity,Outcome,Time,SHA-256,Warnings,Back office asked\r\n"
         "a,A,accepted,2026-01-01T00:00:00Z,"
         + kDigest + ",\"one\r\ntwo\",\"GetConfiguration\r\nChangeConfiguration K=v\"\r\nb,B,not-probed,,,,\r\n")
            .c_str()) << 2;
    QTest::newRow("semicolons, no last line end")
        << QByteArray(("Unit;Identity;Outcome;Time;SHA-256\r\na;A;accepted;2026-01-01T00:00:00Z;" + kDigest).c_str())
        << 1;
}

// A file is read 64 KiB at a time: a line end, a byte order mark or a
// quoted cell split between two pieces reads as it does whole.
void TestProbeResults::readInPieces()
{
    QFETCH(QByteArray, table);
    QFETCH(int, rows);

    const TRead whole = Read(table.toStdString(), size_t(table.size()));
    QVERIFY2(whole.Good, whole.Err.c_str());
    QCOMPARE(int(whole.Results.Rows.size()), rows);
    for (const size_t piece : {1, 2, 3, 5, 8}) {
        const TRead pieces = Read(table.toStdString(), piece);
        QVERIFY2(pieces.Good, pieces.Err.c_str());
        QCOMPARE(pieces.Results.Separator, whole.Results.Separator);
        QCOMPARE(pieces.Results.Rows.size(), whole.Results.Rows.size());
        for (size_t i = 0; i < whole.Results.Rows.size(); ++i) {
            const TProbeResultRow& a = whole.Results.Rows[i];
            const TProbeResultRow& b = pieces.Results.Rows[i];
            QCOMPARE(b.Unit, a.Unit);
            QCOMPARE(b.Line, a.Line);
            QCOMPARE(b.Time, a.Time);
            QCOMPARE(b.Warnings, a.Warnings);
            QCOMPARE(b.Asked, a.Asked);
        }
    }
    if (QTest::currentDataTag() == QLatin1String("line breaks in cells")) {
        QCOMPARE(whole.Results.Rows[0].Warnings, (std::vector<std::string> {"one", "two"}));
        QCOMPARE(whole.Results.Rows[0].Asked,
                 (std::vector<std::string> {"GetConfiguration", "ChangeConfiguration K=v"}));
        QCOMPARE(whole.Results.Rows[1].Line, 5); // after the three lines of the first row
    }
}

// The table is bounded by its rows, not as a whole: a row beyond the bound
// (a quote left open, a planted cell) stops the reading on its line.
void TestProbeResults::eachRowBounded()
{
    std::string table = kHeader + Row("a", "accepted", "2026-01-01T00:00:00Z");
    table += "b,B,ws://h,accepted,2026-01-01T00:00:00Z," + kDigest + ",\"" + std::string(kMaxResultsRowBytes, 'x')
        + "\"\r\n";
    const TRead read = Read(table, 65536);
    QVERIFY(!read.Good);
    QVERIFY2(read.Err.find("results.csv:3:") == 0
                 && read.Err.find("a record of more than 256 KiB") != std::string::npos,
             read.Err.c_str());
}

void TestProbeResults::noVerdictFromTheFuture_data()
{
    QTest::addColumn<QString>("time");
    QTest::addColumn<bool>("good");

    QTest::newRow("now") << "2026-06-01T12:00:00Z" << true;
    QTest::newRow("within the clocks' tolerance") << "2026-06-01T12:04:59Z" << true;
    QTest::newRow("in another zone, the same instant") << "2026-06-01T14:04:00+02:00" << true;
    QTest::newRow("beyond the tolerance") << "2026-06-01T12:05:01Z" << false;
    QTest::newRow("2099") << "2099-01-01T00:00:00Z" << false;
}

void TestProbeResults::noVerdictFromTheFuture()
{
    QFETCH(QString, time);
    QFETCH(bool, good);

    const TRead read = Read(kHeader + Row("a", "accepted", time.toStdString()), 65536);
    QCOMPARE(read.Good, good);
    if (!good)
        QVERIFY2(read.Err.find("results.csv:2: error: the time \"" + time.toStdString() + "\" is later than now") == 0,
                 read.Err.c_str());
}

// A round's row takes the place of every row of its unit (found by name, or
// by digest and identity); rows of units not in the round stay as they were.
void TestProbeResults::updateKeepsOneRowPerUnit()
{
    const TRead read
        = Read(kHeader + Row("a", "accepted", "2026-01-01T00:00:00Z") + Row("b", "rejected", "2026-01-01T00:00:00Z")
                   + Row("a", "rejected", "2026-01-02T00:00:00Z") + Row("c", "timed-out", "2026-01-01T00:00:00Z"),
               65536);
    QVERIFY2(read.Good, read.Err.c_str());
    TProbeResults table = read.Results;
    const TResultsIndex index(table.Rows);
    // The newest of a's rows stands, whatever the order.
    QCOMPARE(index.Verdict({"a", "ID-a", kDigest, {}})->Outcome, std::string("rejected"));

    TProbeResultRow fresh;
    fresh.Unit = "renamed-a";
    fresh.Identity = "ID-a";
    fresh.Outcome = "accepted";
    fresh.Time = kNow;
    fresh.Digest = std::string(64, 'b');
    TProbeResultRow moved = fresh;
    moved.Unit = "moved-c";
    moved.Identity = "ID-c";
    moved.Digest = kDigest;
    UpdateProbeResults(table, {{{"a", "ID-a", fresh.Digest, {}}, fresh}, {{"moved-c", "ID-c", kDigest, {}}, moved}});
    std::vector<std::string> units;
    for (const TProbeResultRow& row : table.Rows)
        units.push_back(row.Unit + ':' + row.Outcome);
    QCOMPARE(units, (std::vector<std::string> {"renamed-a:accepted", "b:rejected", "moved-c:accepted"}));
}

QTEST_GUILESS_MAIN(TestProbeResults)
#include "tst_probe_results.moc"
