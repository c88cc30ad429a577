// stelvor-config record as a process: the PDF read back as text with
// poppler's pdftotext, as a site owner's search or copy would read it.

#include "config/ConfigFields.h"
#include "support/EveryLine.h"
#include "support/ToolRun.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QByteArray kWifi = "Model Name:QVXE25C5AWF\r\nFactory default:0\r\nSSID:Depot\r\nPassword:Geheim-4711\r\n"
                         "Charge Box ID:CB-1\r\nServer URL:wss://depot:Url-Secret-99@cs.example.com/ocpp\r\n";
const QByteArray kEthernet = "Model Name:QVXE25C5AEF\r\nFactory default:0\r\nCharge Box ID:CB-2\r\n"
                             "Server URL:wss://cs.example.com/ocpp\r\n";
const QByteArray kFactory = "Model Name:QVXG25D3BEM\r\nFactory default:1\r\n";

// Every line the file has, each value as long as it may be: the longest
// page a unit can have. Made from the field table, so that a line added to
// it is here by itself; given are the unit's identity and URL, and the
// lines other lines call for (the address lines want DHCP off, the
// identity lines 802.1x).
QByteArray EveryLine(const QByteArray& identity)
{
    QByteArray text;
    for (const TConfigField& field : ConfigFields) {
        QByteArray value;
        switch (field.Kind) {
        case TFieldKind::ModelName:
            value = "QVXE25C5AAF";
            break;
        case TFieldKind::FactoryDefault:
            value = "0";
            break;
        case TFieldKind::Choice: {
            // The choice of the longest words.
            size_t longest = 0;
            for (size_t i = 0; i < field.Items->size(); ++i)
                longest = (*field.Items)[i].size() > (*field.Items)[longest].size() ? i : longest;
            value = QByteArray::fromStdString(field.Code(int(longest)));
            break;
        }
        case TFieldKind::Text:
        case TFieldKind::IdentityText:
            value = QByteArray(field.MaxLength, 'w');
            break;
        case TFieldKind::Address:
            value = "192.168.100.100";
            break;
        case TFieldKind::WholeNumber:
            value = QByteArray::number(field.Max);
            break;
        }
        const std::pair<ConfigLabel, QByteArray> given[] = {
            {lblDhcpClient, "1"},          {lblNetMask, "255.255.255.0"},
            {lblGateway, "192.168.100.1"}, {lblWifiAuthentication, "2"},
            {lblChargeBoxId, identity},    {lblServerUrl, "wss://" + QByteArray(231, 'h') + ".example.com/ocpp"},
        };
        for (const auto& [label, fixed] : given)
            value = label == field.Label ? fixed : value;
        text += QByteArray::fromStdString(ConfigLabels[size_t(field.Label)]) + value + "\r\n";
    }
    return text;
}

QString Digest(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

} // namespace

class TestRecordCommand : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void siteAndUnitPages();
    void batchFolderInReportOrder();
    void paper_data();
    void paper();
    void refused_data();
    void refused();
    void onePagePerUnit_data();
    void onePagePerUnit();
    void coverSetsApartUnitsNotAccepted();
    void namesCannotSteerTheText();
    void verdictsAsTheProbeWritesThem_data();
    void verdictsAsTheProbeWritesThem();
    void standingVerdict_data();
    void standingVerdict();
    void warningsAndRequestsOnTheUnitPage();
    void oldTableWithUnboundedServerWords();

private:
    QString Write(const QString& name, const QByteArray& bytes);
    // The PDF's text, pages split at form feeds; empty when it is no PDF.
    QStringList Pages(const QString& pdf);
    QString Run(const QString& program, const QStringList& arguments);

    QTemporaryDir m_dir;
};

void TestRecordCommand::initTestCase()
{
    QVERIFY(m_dir.isValid());
    const QString lacking = LineLacking(EveryLine("CB-1"));
    QVERIFY2(lacking.isEmpty(), qPrintable(lacking));
}

QString TestRecordCommand::Write(const QString& name, const QByteArray& bytes)
{
    QString path = m_dir.filePath(name);
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        return {};
    return path;
}

QString TestRecordCommand::Run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        qWarning().noquote() << program << arguments.join(' ') << process.readAllStandardError();
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

QStringList TestRecordCommand::Pages(const QString& pdf)
{
    QStringList pages = Run(QStringLiteral("pdftotext"), {"-layout", pdf, "-"}).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

void TestRecordCommand::siteAndUnitPages()
{
    // Named as the technician types them, from the folder they are in.
    const QString wifi = QStringLiteral("wifi.cfg");
    const QString ethernet = QStringLiteral("ethernet.cfg");
    const QString factory = QStringLiteral("factory.cfg");
    QVERIFY(!Write(wifi, kWifi).isEmpty() && !Write(ethernet, kEthernet).isEmpty()
            && !Write(factory, kFactory).isEmpty());
    // The probe's results: the Wi-Fi unit as it is now; the Ethernet unit
    // with bytes it no longer has; the third not probed.
    const QString results
        = Write(QStringLiteral("results.csv"),
                "Unit,Identity,Endpoint,Outcome,Time,SHA-256\r\n" + wifi.toUtf8()
                    + ",CB-1,wss://cs.example.com/ocpp/CB-1,accepted,2026-05-04T10:11:12Z," + Digest(kWifi).toLatin1()
                    + "\r\n" + ethernet.toUtf8() + ",CB-2,wss://cs.example.com/ocpp/CB-2,accepted,2026-05-04T10:11:13Z,"
                    + Digest("an earlier file").toLatin1() + "\r\n");
    const QString pdf = m_dir.filePath(QStringLiteral("record.pdf"));
    const ToolRun run = RunTool({"record", wifi, ethernet, factory, "--out", pdf, "--probe-results", results, "--site",
                                 "Depot Nord & Söhne", "--technician", "A. Técnico"},
                                m_dir.path());
    // Written, and a unit not accepted makes the exit status 1.
    QVERIFY2(run.exitCode == 1, qPrintable(run.err));
    QCOMPARE(run.err, QString());
    QVERIFY2(run.outLines().contains("3 units: 1 accepted, 1 changed since probed, 1 not probed."),
             qPrintable(run.out));

    const QStringList pages = Pages(pdf);
    QCOMPARE(pages.size(), 4);
    const QString site = pages.at(0).simplified();
    for (const char* part :
         {"Commissioning record", "Site Depot Nord & Söhne", "Technician A. Técnico", "Units 3", "1 of 3 accepted",
          "Not accepted: 2 of 3 units.", "unit 3, factory.cfg: not probed", "1 wifi.cfg QVXE25C5AWF CB-1",
          "2 ethernet.cfg QVXE25C5AEF CB-2", "3 factory.cfg QVXG25D3BEM"})
        QVERIFY2(site.contains(QString::fromUtf8(part)), qPrintable(site));

    const QStringList names {wifi, ethernet, factory};
    const QList<QByteArray> bytes {kWifi, kEthernet, kFactory};
    for (int i = 0; i < 3; ++i) {
        const QString page = pages.at(i + 1).simplified();
        // The running header names the unit, its folder and the site.
        QVERIFY2(page.contains(QStringLiteral("Unit %1 of 3").arg(i + 1)), qPrintable(page));
        QVERIFY2(page.contains(QStringLiteral("\u00b7 ") + names.at(i)), qPrintable(page));
        QVERIFY2(page.contains(QStringLiteral("Site: Depot Nord & Söhne")), qPrintable(page));
        QVERIFY2(page.contains(QStringLiteral("SHA-256 of the file ") + Digest(bytes.at(i))), qPrintable(page));
        QVERIFY2(page.contains(QStringLiteral("Date of installation")), qPrintable(page));
        QVERIFY2(page.contains(QStringLiteral("Name and signature")), qPrintable(page));
        QVERIFY2(page.contains(QStringLiteral("stelvor-config ")), qPrintable(page));
        QVERIFY2(page.endsWith(QStringLiteral("Page %1 of 4").arg(i + 2)), qPrintable(page));
    }
    // The model name position by position, and each setting as show says it.
    const QString first = pages.at(1).simplified();
    for (const char* part :
         {"Model name: QVXE25C5AWF", "10 W network option: network pages: Ethernet, Wi-Fi", "8 5 cable length: 5 m",
          "SSID Depot", "Password ********", "Server URL wss://depot:***@cs.example.com/ocpp", "Probe outcome accepted",
          "Probed at 2026-05-04"})
        QVERIFY2(first.contains(QString::fromUtf8(part)), qPrintable(first));
    QVERIFY2(pages.at(2).simplified().contains(
                 "Probe outcome Not accepted: no verdict: the file has changed since it was probed"),
             qPrintable(pages.at(2)));
    QVERIFY2(pages.at(3).simplified().contains("Probe outcome Not accepted: not probed"), qPrintable(pages.at(3)));

    // No password anywhere, also not in the PDF's bytes.
    const QString all = pages.join(QString());
    QVERIFY(!all.contains(QStringLiteral("Geheim-4711")));
    QVERIFY(!all.contains(QStringLiteral("Url-Secret-99")));
    QFile raw(pdf);
    QVERIFY(raw.open(QIODevice::ReadOnly));
    const QByteArray pdfBytes = raw.readAll();
    QVERIFY(!pdfBytes.contains("Geheim-4711") && !pdfBytes.contains("Url-Secret-99"));
}

void TestRecordCommand::batchFolderInReportOrder()
{
    const QString depot = QStringLiteral("depot");
    Write(QStringLiteral("depot/Z-9/TavikEVSEConfig"), kEthernet);
    Write(QStringLiteral("depot/A-1/TavikEVSEConfig"), kWifi);
    Write(QStringLiteral("depot/report.csv"),
          "Folder,Model Name,Network pages,Settings written,SHA-256\r\n"
          "Z-9,QVXE25C5AEF,Ethernet,4,x\r\nA-1,QVXE25C5AWF,\"Ethernet, Wi-Fi\",6,y\r\n");
    const QString pdf = m_dir.filePath(QStringLiteral("depot.pdf"));
    const ToolRun run = RunTool({"record", depot, "--out", pdf}, m_dir.path());
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    const QStringList pages = Pages(pdf);
    QCOMPARE(pages.size(), 3);
    // Each unit by its folder within the fleet's folder.
    QVERIFY2(pages.at(1).simplified().contains("Unit 1 of 2"), qPrintable(pages.at(1)));
    QVERIFY2(pages.at(1).simplified().contains("CB-2 \u00b7 Z-9"), qPrintable(pages.at(1)));
    QVERIFY2(pages.at(2).simplified().contains("CB-1 \u00b7 A-1"), qPrintable(pages.at(2)));
    // Without probe results there is no verdict column.
    QVERIFY(!pages.at(0).contains(QStringLiteral("Probe outcome")));
}

void TestRecordCommand::paper_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("size");
    QTest::newRow("A4 by default") << QStringList() << "595 x 842 pts (A4)";
    QTest::newRow("letter") << QStringList {"--paper", "letter"} << "612 x 792 pts (letter)";
}

void TestRecordCommand::paper()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, size);
    const QString pdf = m_dir.filePath(QStringLiteral("paper.pdf"));
    const ToolRun run
        = RunTool(QStringList {"record", Write(QStringLiteral("one.cfg"), kEthernet), "--out", pdf} + arguments);
    QCOMPARE(run.exitCode, 0);
    const QString info = Run(QStringLiteral("pdfinfo"), {pdf});
    QVERIFY2(info.contains(size), qPrintable(info));
}

void TestRecordCommand::refused_data()
{
    QTest::addColumn<QStringList>("arguments"); // %1 a good file, %2 a file with errors, %3 the PDF
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("errPart");

    QTest::newRow("a file with errors") << QStringList {"record", "%1", "%2", "--out", "%3"} << 1
                                        << "error: the file has no \"Factory default:\" line";
    QTest::newRow("results that are not the probe's")
        << QStringList {"record", "%1", "--out", "%3", "--probe-results", "%1"} << 1
        << "not one that 'probe --out' wrote";
    QTest::newRow("no output") << QStringList {"record", "%1"} << 2 << "--out";
    QTest::newRow("unknown paper") << QStringList {"record", "%1", "--out", "%3", "--paper", "a5"} << 2 << "--paper";
}

void TestRecordCommand::refused()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, errPart);

    const QString good = Write(QStringLiteral("good.cfg"), kEthernet);
    const QString bad = Write(QStringLiteral("bad.cfg"), "Model Name:QVXE25C5AEF\r\nCharge Box ID:CB-3\r\n");
    // A record from before stays as it was.
    const QString pdf = Write(QStringLiteral("kept.pdf"), "an earlier record");
    for (QString& argument : arguments)
        argument = argument.replace("%1", good).replace("%2", bad).replace("%3", pdf);
    const ToolRun run = RunTool(arguments);
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.err.contains(errPart), qPrintable(run.err));
    QFile kept(pdf);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("an earlier record"));
}

void TestRecordCommand::onePagePerUnit_data()
{
    QTest::addColumn<QString>("paper");
    QTest::newRow("A4") << "a4";
    QTest::newRow("letter") << "letter";
}

// A fleet of every network option, the longest page a file can make among
// them, and more units than the cover's first page holds: one page for
// each unit, all named, numbered "Page N of M", and the site's long name
// cut before it reaches the number.
void TestRecordCommand::onePagePerUnit()
{
    QFETCH(QString, paper);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString fixtures = QStringLiteral(FIXTURES_DIR) + QStringLiteral("/end_to_end/");
    const QStringList models {"network_a.cfg", "network_e.cfg", "network_n.cfg",
                              "network_u.cfg", "network_w.cfg", "factory_default_on.cfg"};
    QStringList files;
    QStringList identities;
    for (int i = 0; i < 48; ++i) {
        QByteArray bytes;
        const QString identity = QStringLiteral("CB-%1-%2").arg(i + 1, 2, 10, QLatin1Char('0')).arg(QString(14, 'x'));
        if (i % 7 == 0) {
            bytes = EveryLine(identity.toLatin1());
        } else {
            QFile model(fixtures + models.at(i % models.size()));
            QVERIFY(model.open(QIODevice::ReadOnly));
            bytes
                = QString::fromLatin1(model.readAll())
                      .replace(QRegularExpression(QStringLiteral("Charge Box ID:[^\r]*")), "Charge Box ID:" + identity)
                      .toLatin1();
        }
        const QString name = QStringLiteral("site/building-%1/unit-%2.cfg").arg(i / 10).arg(i + 1);
        QDir(dir.path()).mkpath(QFileInfo(dir.filePath(name)).path());
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        files << name;
        identities << (bytes.contains("Charge Box ID:") ? identity : QStringLiteral("(no charge box identity)"));
    }
    const QString site = QStringLiteral("Depot Nord, Halle 7, Ladeinfrastruktur f\u00fcr die st\u00e4dtischen Busse "
                                        "und Lieferfahrzeuge der Stadtwerke Neustadt an der Weinstra\u00dfe");
    const QString pdf = dir.filePath(QStringLiteral("record.pdf"));
    const ToolRun run
        = RunTool(QStringList {"record"} + files + QStringList {"--out", pdf, "--site", site, "--paper", paper, "-q"},
                  dir.path());
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));

    const QStringList pages = Pages(pdf);
    const QString info = Run(QStringLiteral("pdfinfo"), {pdf});
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages: +%1\n").arg(pages.size()))), qPrintable(info));
    const int cover = int(pages.size()) - int(files.size());
    QVERIFY2(cover >= 1 && cover <= 3, qPrintable(QString::number(pages.size())));
    for (int p = 0; p < pages.size(); ++p) {
        const QStringList lines = pages.at(p).trimmed().split(QLatin1Char('\n'));
        const QString footer = lines.last().simplified();
        const QString number = QStringLiteral("Page %1 of %2").arg(p + 1).arg(pages.size());
        QVERIFY2(footer.endsWith(QStringLiteral("\u2026 ") + number), qPrintable(footer));
        QVERIFY2(footer.contains(QStringLiteral("Depot Nord, Halle 7")), qPrintable(footer));
        QVERIFY2(!footer.contains(QStringLiteral("Weinstra\u00dfe")), qPrintable(footer));
        if (p < cover)
            continue;
        const int unit = p - cover;
        const QString text = pages.at(p).simplified();
        QVERIFY2(text.contains(QStringLiteral("Unit %1 of %2").arg(unit + 1).arg(files.size())), qPrintable(text));
        QVERIFY2(text.contains(identities.at(unit) + QStringLiteral(" \u00b7 ") + files.at(unit)), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("Site: Depot Nord, Halle 7")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("Name and signature")), qPrintable(text));
    }
    // The longest page keeps its last setting on its own page.
    QVERIFY2(QString(pages.at(cover))
                 .remove(QRegularExpression(QStringLiteral("\\s")))
                 .contains(QStringLiteral("hhhh.example.com/ocpp")),
             qPrintable(pages.at(cover)));
}

void TestRecordCommand::coverSetsApartUnitsNotAccepted()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QStringList files;
    QByteArray results = "Unit,Identity,Endpoint,Outcome,Time,SHA-256\r\n";
    const QStringList outcomes {"accepted", "closed", "accepted", "http-status", "accepted"};
    for (int i = 0; i < outcomes.size(); ++i) {
        const QByteArray bytes = QByteArray(kEthernet).replace("CB-2", "CB-" + QByteArray::number(i + 1));
        const QString name = QStringLiteral("u%1.cfg").arg(i + 1);
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        files << name;
        results += name.toUtf8() + ",CB-" + QByteArray::number(i + 1) + ",wss://cs.example.com/ocpp,"
            + outcomes[i].toUtf8() + ",2026-12-17T13:03:00Z," + Digest(bytes).toLatin1() + "\r\n";
    }
    // The last unit changed since it was probed.
    QFile changed(dir.filePath(files.last()));
    QVERIFY(changed.open(QIODevice::Append) && changed.write("Time Zone:+01:00\r\n") > 0);
    changed.close();
    QFile table(dir.filePath(QStringLiteral("results.csv")));
    QVERIFY(table.open(QIODevice::WriteOnly) && table.write(results) == results.size());
    table.close();

    // Dates in the local time, with its offset.
    qputenv("TZ", "XST-1");
    const QString pdf = dir.filePath(QStringLiteral("record.pdf"));
    const ToolRun run
        = RunTool(QStringList {"record"} + files
                      + QStringList {"--out", pdf, "--probe-results", "results.csv", "-q", "--allow-unaccepted"},
                  dir.path());
    qunsetenv("TZ");
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    const QStringList pages = Pages(pdf);
    QCOMPARE(pages.size(), 6);
    const QString cover = pages.at(0).simplified();
    for (const char* part :
         {"2 of 5 accepted accepted: 2 closed: 1 HTTP status: 1 no verdict: the file has changed since it was "
          "probed: 1",
          ("Not accepted: 3 of 5 units. unit 2, CB-2 in u2.cfg: closed unit 4, CB-4 in u4.cfg: HTTP status unit 5, "
           "CB-5 in u5.cfg: no verdict"),
          "Not accepted: closed"})
        QVERIFY2(cover.contains(QString::fromUtf8(part)), qPrintable(cover));
    QVERIFY2(cover.contains(QRegularExpression(QStringLiteral("Date 20\\d\\d-\\d\\d-\\d\\d \\d\\d:\\d\\d \\+01:00"))),
             qPrintable(cover));
    QVERIFY2(pages.at(1).simplified().contains(QStringLiteral("Probed at 2026-12-17 14:03 +01:00")),
             qPrintable(pages.at(1)));
}

// Names that hold control characters and marks that turn the direction of
// text: shown as codes on the page and in the PDF's title, never raw.
void TestRecordCommand::namesCannotSteerTheText()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile file(dir.filePath(QStringLiteral("one.cfg")));
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(kEthernet) == kEthernet.size());
    file.close();
    QString raw;
    for (const char16_t c : {u'\x01', u'\x1b', u'\x7f', u'\x85', u'\x9b', u'\x200e', u'\x200f', u'\x061c', u'\x202a',
                             u'\x202b', u'\x202c', u'\x202d', u'\x202e', u'\x2066', u'\x2067', u'\x2068', u'\x2069'})
        raw += QStringLiteral("a") + QChar(c);
    const QString pdf = dir.filePath(QStringLiteral("record.pdf"));
    const ToolRun run = RunTool(
        {"record", "one.cfg", "--out", pdf, "--site", "Site " + raw + "z", "--technician", "Tech " + raw + "z", "-q"},
        dir.path());
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    const QString shown = QStringLiteral("a\\x01a\\x1ba\\x7fa\\u0085a\\u009ba\\u200ea\\u200fa\\u061ca\\u202aa\\u202ba"
                                         "\\u202ca\\u202da\\u202ea\\u2066a\\u2067a\\u2068a\\u2069z");
    // Table cells wrap the long names.
    const QString text = Pages(pdf).join(QString()).remove(QRegularExpression(QStringLiteral("\\s")));
    QVERIFY2(text.contains(QStringLiteral("SiteSite") + shown), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("TechnicianTech") + shown), qPrintable(text));
    for (const QChar c : raw) {
        if (c != QLatin1Char('a'))
            QVERIFY2(!text.contains(c), qPrintable(QString::number(c.unicode(), 16)));
    }
    const QString info = Run(QStringLiteral("pdfinfo"), {pdf});
    QVERIFY2(info.contains(QStringLiteral("Commissioning record: Site ") + shown + QLatin1Char('\n')),
             qPrintable(info));
}

void TestRecordCommand::verdictsAsTheProbeWritesThem_data()
{
    QTest::addColumn<QByteArray>("outcome");
    QTest::addColumn<QByteArray>("time");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("expected"); // on standard error, or the summary line

    QTest::newRow("accepted") << QByteArray("accepted") << QByteArray("2026-05-04T10:11:12Z") << 0
                              << "1 unit: 1 accepted.";
    QTest::newRow("pending") << QByteArray("pending") << QByteArray("2026-05-04T10:11:12Z") << 1
                             << "1 unit: 1 pending.";
    QTest::newRow("an outcome of its own")
        << QByteArray("accepted-and-signed-off <b>OK</b>") << QByteArray("2026-05-04T10:11:12Z") << 1
        << "results.csv:2: error: the outcome \"accepted-and-signed-off <b>OK</b>\" is not one the probe writes";
    QTest::newRow("a time of its own")
        << QByteArray("accepted") << QByteArray("yesterday") << 1
        << "results.csv:2: error: the time \"yesterday\" is not a date and time in ISO 8601";
    QTest::newRow("a verdict for other bytes") << QByteArray("accepted") << QByteArray("2026-05-04T10:11:12Z") << 1
                                               << "results.csv: warning: no verdict here matches any of the files";
    QTest::newRow("a time in the future")
        << QByteArray("accepted") << QByteArray("2099-01-01T00:00:00Z") << 1
        << R"(results.csv:2: error: the time "2099-01-01T00:00:00Z" is later than now)";
    QTest::newRow("a time within the clocks' tolerance")
        << QByteArray("accepted") << QDateTime::currentDateTimeUtc().addSecs(60).toString(Qt::ISODate).toLatin1() << 0
        << "1 unit: 1 accepted.";
    QTest::newRow("control characters shown") << QByteArray("accepted\x1b[31m") << QByteArray("2026-05-04T10:11:12Z")
                                              << 1 << R"(error: the outcome "accepted\x1b[31m" is not one)";
}

// A verdict is one of the probe's outcome names with an ISO 8601 time; a
// row with anything else is an error on its line, and no record is drawn.
void TestRecordCommand::verdictsAsTheProbeWritesThem()
{
    QFETCH(QByteArray, outcome);
    QFETCH(QByteArray, time);
    QFETCH(int, exitCode);
    QFETCH(QString, expected);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString unit = Write(QStringLiteral("verdict/one.cfg"), kEthernet);
    const QString results = dir.filePath(QStringLiteral("results.csv"));
    QFile table(results);
    QVERIFY(table.open(QIODevice::WriteOnly));
    const QByteArray probed
        = QTest::currentDataTag() == QLatin1String("a verdict for other bytes") ? "before" : kEthernet;
    table.write("Unit,Identity,Endpoint,Outcome,Time,SHA-256,Message\r\none.cfg,CB-2,wss://cs.example.com/ocpp/CB-2,"
                + outcome + ',' + time + ',' + Digest(probed).toLatin1() + ",Said the probe.\r\n");
    table.close();
    const QString pdf = dir.filePath(QStringLiteral("record.pdf"));
    const ToolRun run = RunTool({"record", unit, "--out", pdf, "--probe-results", results}, dir.path());
    QCOMPARE(run.exitCode, exitCode);
    if (expected.contains(QLatin1String("error: "))) {
        QVERIFY2(run.err.contains(expected), qPrintable(run.err));
        QVERIFY(!QFile::exists(pdf));
    } else if (expected.contains(QLatin1String("warning: "))) {
        QVERIFY2(run.err.contains(expected), qPrintable(run.err));
        QVERIFY(QFile::exists(pdf));
    } else {
        QVERIFY2(run.outLines().contains(expected), qPrintable(run.out));
    }
}

void TestRecordCommand::standingVerdict_data()
{
    QTest::addColumn<QByteArrayList>("verdicts"); // OUTCOME@TIME for one file's bytes, in table order
    QTest::addColumn<QString>("summary");

    const QByteArray before = "2026-01-02T03:04:05Z";
    const QByteArray later = "2026-02-03T04:05:06Z";
    QTest::newRow("the newest, first") << QByteArrayList {"rejected@" + later, "accepted@" + before}
                                       << "1 unit: 1 rejected.";
    QTest::newRow("the newest, last") << QByteArrayList {"rejected@" + before, "accepted@" + later}
                                      << "1 unit: 1 accepted.";
    QTest::newRow("one time: the later row")
        << QByteArrayList {"accepted@" + before, "pending@" + before} << "1 unit: 1 pending.";
    QTest::newRow("one time: the later row, again")
        << QByteArrayList {"pending@" + before, "accepted@" + before} << "1 unit: 1 accepted.";
}

// Of several verdicts for the same bytes the newest stands, of equal times
// the later in the table: the rule --retry and the update go by too.
void TestRecordCommand::standingVerdict()
{
    QFETCH(QByteArrayList, verdicts);
    QFETCH(QString, summary);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString unit = Write(QStringLiteral("standing/one.cfg"), kEthernet);
    const QString results = dir.filePath(QStringLiteral("results.csv"));
    QFile table(results);
    QVERIFY(table.open(QIODevice::WriteOnly));
    table.write("Unit,Identity,Endpoint,Outcome,Time,SHA-256,Message\r\n");
    for (const QByteArray& verdict : verdicts) {
        const QByteArrayList parts = verdict.split('@');
        table.write("one.cfg,CB-2,wss://cs.example.com/ocpp/CB-2," + parts.at(0) + ',' + parts.at(1) + ','
                    + Digest(kEthernet).toLatin1() + ",Said the probe.\r\n");
    }
    table.close();
    const ToolRun run = RunTool(
        {"record", unit, "--out", dir.filePath("record.pdf"), "--probe-results", results, "--allow-unaccepted"});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QVERIFY2(run.outLines().contains(summary), qPrintable(run.out));
}

// The probe's warnings and what the back office asked are on the unit's
// page, a line each, shown as text however they were written.
void TestRecordCommand::warningsAndRequestsOnTheUnitPage()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString unit = Write(QStringLiteral("asked/one.cfg"), kEthernet);
    const QString results = dir.filePath(QStringLiteral("results.csv"));
    QFile table(results);
    QVERIFY(table.open(QIODevice::WriteOnly));
    table.write("\xEF\xBB\xBFUnit,Identity,Endpoint,Outcome,Time,SHA-256,Message,Warnings,Back office asked\r\n"
                "one.cfg,CB-2,wss://cs.example.com/ocpp/CB-2,accepted,2026-01-02T03:04:05Z,"
                + Digest(kEthernet).toLatin1()
                + ",Accepted.,\"The certificate expires on 2026-01-09.\r\nThe clock\\x1b[2J is off.\","
                  "\"ChangeConfiguration HeartbeatInterval=60\r\nGetConfiguration\r\n"
                  "ChangeConfiguration LocalAuthListEnabled=false\"\r\n");
    table.close();
    const QString pdf = dir.filePath(QStringLiteral("record.pdf"));
    const ToolRun run = RunTool({"record", unit, "--out", pdf, "--probe-results", results});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    const QStringList pages = Pages(pdf);
    QCOMPARE(pages.size(), 2);
    const QString& page = pages.at(1);
    const QStringList expected {"Probe warnings",
                                "The certificate expires on 2026-01-09.",
                                "The clock\\x1b[2J is off.",
                                "Back office asked",
                                "ChangeConfiguration HeartbeatInterval=60",
                                "GetConfiguration",
                                "ChangeConfiguration LocalAuthListEnabled=false"};
    for (const QString& line : expected)
        QVERIFY2(page.contains(line), qPrintable(line + QStringLiteral("\n") + page));
    // A line each: the two warnings are not run together.
    QVERIFY2(!page.contains("2026-01-09. The clock"), qPrintable(page));
}

// A results table written before a server's words were bounded where they
// came in: its 60 KB message and warning are cut on the unit's one page.
void TestRecordCommand::oldTableWithUnboundedServerWords()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString unit = Write(QStringLiteral("old/one.cfg"), kEthernet);
    const QString results = dir.filePath(QStringLiteral("results.csv"));
    QFile table(results);
    QVERIFY(table.open(QIODevice::WriteOnly));
    const QByteArray words(qsizetype(60) * 1024, 'z');
    table.write("Unit,Identity,Endpoint,Outcome,Time,SHA-256,Message,Warnings\r\n"
                "one.cfg,CB-2,wss://cs.example.com/ocpp/CB-2,rejected,2026-01-02T03:04:05Z,"
                + Digest(kEthernet).toLatin1() + ",Rejected: " + words + "," + words + "\r\n");
    table.close();
    const QString pdf = dir.filePath(QStringLiteral("record.pdf"));
    const ToolRun run = RunTool({"record", unit, "--out", pdf, "--probe-results", results, "--allow-unaccepted"});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    const QStringList pages = Pages(pdf);
    QCOMPARE(pages.size(), 2);
    const QString letters = QString(pages.at(1)).remove(QRegularExpression(QStringLiteral("[^z]")));
    QVERIFY2(letters.size() < qsizetype(2) * 2000, qPrintable(QString::number(letters.size())));
    QVERIFY(pages.at(1).contains(QChar(0x2026)));
}

QTEST_GUILESS_MAIN(TestRecordCommand)
#include "tst_record_command.moc"
