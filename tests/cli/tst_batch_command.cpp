// stelvor-config batch as a process: the files it writes for a site and its
// units, byte for byte, the report, and tables refused whole.

#include "support/FatVolume.h"
#include "support/FileBytes.h"
#include "support/ToolRun.h"

#include "config/ConfigComposer.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

const QString kFixtures = QStringLiteral(FIXTURES_DIR);

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(cannot read ") + path.toUtf8() + ')';
}

TOctetTexts Octets(const char* a, const char* b, const char* c, const char* d)
{
    return {QString::fromLatin1(a), QString::fromLatin1(b), QString::fromLatin1(c), QString::fromLatin1(d)};
}

// The wizard's controls for tests/fixtures/batch/site.cfg: the System page
// with OCPP authentication, 15 kW, no duration limit, 80 %, UTC-09:30 and
// English; a static address; APN, Wi-Fi with 802.1x; OCPP 1.6-J.
TConfigValues SiteValues()
{
    TConfigValues v;
    v.ModelName = QStringLiteral("QVXE25C5AAF");
    v.FactoryDefault = 0;
    v.AuthenticationMode = {true, 2};
    v.MaxChargingPower = {true, 5};
    v.MaxChargingDuration = {true, 0};
    v.MaxChargingSoc = {true, 1};
    v.TimeZone = {true, 3};
    v.DefaultLanguage = {true, 0};
    v.DhcpClient = {true, 1};
    v.IpAddress = Octets("192", "168", "1", "10");
    v.NetMask = Octets("255", "255", "255", "0");
    v.Gateway = Octets("192", "168", "1", "1");
    v.Apn = {true, QStringLiteral("internet")};
    v.Ssid = {true, QStringLiteral("Depot Net")};
    v.Password = {true, QStringLiteral("p%ss w0rd")};
    v.WifiAuthentication = {true, 2};
    v.WifiProtocol = {true, 0};
    v.WifiEncryption = {true, 2};
    v.Identity = QStringLiteral("tech");
    v.Phase1 = QStringLiteral("PEAP");
    v.Phase2 = QStringLiteral("MSCHAPV2");
    v.BackOffice = {true, 1};
    v.LocalListSupport = {true, 1};
    v.OfflinePolicy = {true, 3};
    v.ServerUrl = {true, QStringLiteral("ws://csms.example.com:8080/ocpp")};
    return v;
}

// Every file under a folder, by relative path.
QStringList FilesUnder(const QString& dir)
{
    QStringList files;
    QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(dir).relativeFilePath(it.next());
    files.sort();
    return files;
}

} // namespace

class TestBatchCommand : public QObject {
    Q_OBJECT
private slots:
    void init();
    void writesEveryUnitAsTheWizard();
    void refusesBadTables_data();
    void refusesBadTables();
    void templateWithErrors();
    void forceReplaces();
    void strictAndQuiet();
    void writesOnFatVolume();
    void refusesLinksInOut_data();
    void refusesLinksInOut();
    void outNamedAsALink();
    void failedForcedRunLeavesNoReport();
    void commandLine_data();
    void commandLine();

private:
    QString Write(const QString& name, const QByteArray& bytes);
    ToolRun Batch(const QString& units, const QStringList& more = {});
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestBatchCommand::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(QFile::copy(kFixtures + QStringLiteral("/batch/site.cfg"), m_dir->filePath(QStringLiteral("site.cfg"))));
}

QString TestBatchCommand::Write(const QString& name, const QByteArray& bytes)
{
    QString path = m_dir->filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        return {};
    return path;
}

// Runs in the temporary folder, so that messages name the files as given.
ToolRun TestBatchCommand::Batch(const QString& units, const QStringList& more)
{
    return RunTool(QStringList {QStringLiteral("batch"), QStringLiteral("--template"), QStringLiteral("site.cfg"),
                                units, QStringLiteral("--out"), QStringLiteral("out")}
                       + more,
                   m_dir->path());
}

void TestBatchCommand::writesEveryUnitAsTheWizard()
{
    // A byte-order mark, CR LF, a blank line, quoted fields with a comma, a
    // doubled quote and a letter outside ASCII.
    QVERIFY(QFile::copy(kFixtures + QStringLiteral("/batch/units.csv"), m_dir->filePath(QStringLiteral("units.csv"))));
    const ToolRun run = Batch(QStringLiteral("units.csv"));
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.errLines(),
             QStringList({
                 "site.cfg:25: warning: the connection to the back office is not encrypted (ws://); use wss:// "
                 "where the back office offers it",
                 "units.csv:3:1: warning: the unit's network option W (Ethernet, Wi-Fi) has no 3G; this setting "
                 "is not used (the \"APN:\" line of site.cfg)",
                 "units.csv:5:1: warning: the unit's network option E (Ethernet) has no 3G; this setting is not used "
                 "(the \"APN:\" line of site.cfg)",
                 "units.csv:5:1: warning: the unit's network option E (Ethernet) has no Wi-Fi; these settings are "
                 "not used (the \"SSID:\" line of site.cfg)",
             }));
    QCOMPARE(run.out, QStringLiteral("Wrote 3 configuration files to out (4 warnings); report: out/report.csv\n"));

    // The first unit is the site with its identity: the file the wizard
    // wrote in the end-to-end run with the same values.
    const QString out = m_dir->filePath(QStringLiteral("out"));
    QCOMPARE(ReadFile(out + QStringLiteral("/CB-0042/TavikEVSEConfig")),
             ReadFile(kFixtures + QStringLiteral("/end_to_end/network_a.cfg")));
    TConfigValues first = SiteValues();
    first.ChargeBoxId = {true, QStringLiteral("CB-0042")};
    QCOMPARE(FileBytes(ComposeConfiguration(first)), ReadFile(kFixtures + QStringLiteral("/end_to_end/network_a.cfg")));

    TConfigValues second = SiteValues();
    second.ModelName = QStringLiteral("QVXE25C5AWF");
    second.ChargeBoxId = {true, QStringLiteral("CB-0043")};
    second.IpAddress[3] = QStringLiteral("11");
    second.Ssid.Text = QStringLiteral("Caf\u00e9 \"N\", west");
    second.MaxChargingPower.Index = 15;
    second.TimeZone.Index = 27;
    TConfigValues third = SiteValues();
    third.ModelName = QStringLiteral("QVXG25D3BEM");
    third.IpAddress[3] = QStringLiteral("12");
    third.MaxChargingPower.Index = 0;

    const QByteArray files[] = {FileBytes(ComposeConfiguration(first)), FileBytes(ComposeConfiguration(second)),
                                FileBytes(ComposeConfiguration(third))};
    QCOMPARE(ReadFile(out + QStringLiteral("/CB-0043/TavikEVSEConfig")), files[1]);
    QVERIFY(files[1].contains("SSID:Caf\xE9 \"N\", west\r\n"));
    QCOMPARE(ReadFile(out + QStringLiteral("/unit-5/TavikEVSEConfig")), files[2]);
    QCOMPARE(
        FilesUnder(out),
        QStringList({"CB-0042/TavikEVSEConfig", "CB-0043/TavikEVSEConfig", "report.csv", "unit-5/TavikEVSEConfig"}));
    // Qt also gives the owner's rights as the user's.
    const auto user = QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser;
    QCOMPARE(QFile::permissions(out + QStringLiteral("/unit-5/TavikEVSEConfig")) & ~user,
             QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    auto sha
        = [](const QByteArray& bytes) { return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex(); };
    const QByteArray report = "Folder,Model Name,Network pages,Settings written,SHA-256\r\n"
                              "CB-0042,QVXE25C5AAF,\"Ethernet, 3G, Wi-Fi\",26,"
        + sha(files[0]) + "\r\nCB-0043,QVXE25C5AWF,\"Ethernet, Wi-Fi\",26," + sha(files[1])
        + "\r\nunit-5,QVXG25D3BEM,Ethernet,25," + sha(files[2]) + "\r\n";
    QCOMPARE(ReadFile(out + QStringLiteral("/report.csv")), report);
}

void TestBatchCommand::refusesBadTables_data()
{
    QTest::addColumn<QByteArray>("table");
    QTest::addColumn<QStringList>("errors"); // standard error's lines

    const QByteArray head = "Model Name,Charge Box ID,IP address,Maximum charging power\n";
    QTest::newRow("bad cell") << QByteArray(head + ",CB-1,192.168.1.21,\n,CB-2,192.168.1.22,26\n")
                              << QStringList {"units.csv:3:4: error: \"Maximum charging power:\" takes 10 to 25, "
                                              "not \"26\""};
    QTest::newRow("duplicate identity")
        << QByteArray(head + ",CB-1,192.168.1.21,\n,CB-2,192.168.1.22,\n,CB-1,192.168.1.23,\n")
        << QStringList {"units.csv:4:2: error: the charge box identity \"CB-1\" is already that of the unit on line 2"};
    QTest::newRow("duplicate static address")
        << QByteArray(head + ",CB-1,192.168.1.21,\n,CB-2,192.168.001.21,\n")
        << QStringList {"units.csv:3:3: error: the static IP address \"192.168.001.21\" is already that of the unit "
                        "on line 2"};
    QTest::newRow("address of the template twice")
        << QByteArray("Charge Box ID\nCB-1\nCB-2\n")
        << QStringList {"units.csv:3:1: error: the static IP address \"192.168.1.10\" is already that of the unit "
                        "on line 2; it comes from line 10 of site.cfg"};
    QTest::newRow("unsafe folder names")
        << QByteArray(head
                      + ",a/b,192.168.1.21,\n,..,192.168.1.22,\n,COM1.x,192.168.1.23,\n,Report.CSV,192.168.1.24,\n")
        << QStringList {
               R"(units.csv:2:2: error: the charge box identity "a/b" cannot be a folder name: it holds "/")",
               "units.csv:3:2: error: the charge box identity \"..\" cannot be a folder name: \".\" and \"..\" name "
               "the folder itself and the one above it",
               "units.csv:4:2: error: the charge box identity \"COM1.x\" cannot be a folder name: Windows keeps the "
               "name COM1 for a device",
               "units.csv:5:2: error: the charge box identity \"Report.CSV\" cannot be a folder name: it is the "
               "name of the batch's report",
           };
    QTest::newRow("device names with superscript digits, console names")
        << QByteArray(head
                      + ",COM\xc2\xb9,192.168.1.21,\n,lpt\xc2\xb3.txt,192.168.1.22,\n,CONIN$,192.168.1.23,\n"
                        ",conout$.log,192.168.1.24,\n,COM10,192.168.1.25,\n")
        << QStringList {
               "units.csv:2:2: error: the charge box identity \"COM\u00b9\" cannot be a folder name: Windows keeps the "
               "name COM\u00b9 for a device",
               "units.csv:3:2: error: the charge box identity \"lpt\u00b3.txt\" cannot be a folder name: Windows keeps "
               "the name lpt\u00b3 for a device",
               "units.csv:4:2: error: the charge box identity \"CONIN$\" cannot be a folder name: Windows keeps the "
               "name CONIN$ for a device",
               "units.csv:5:2: error: the charge box identity \"conout$.log\" cannot be a folder name: Windows keeps "
               "the name conout$ for a device",
           };
    QTest::newRow("folders alike but for case")
        << QByteArray(head + ",unit-3,192.168.1.21,\n,,192.168.1.22,\n,cb-1,192.168.1.23,\n,CB-1,192.168.1.24,\n")
        << QStringList {
               "units.csv:3:2: error: the folder name \"unit-3\" is already that of the unit on line 2 as a file "
               "system that ignores case sees it",
               "units.csv:5:2: error: the folder name \"CB-1\" is already that of the unit on line 4 as a file "
               "system that ignores case sees it",
           };
    QTest::newRow("unknown and doubled columns")
        << QByteArray("Model Name,Chargebox ID,Maximum power,Model Name\nQVXE25C5AWF,CB-1,22,\n")
        << QStringList {
               R"(units.csv:1:2: error: no setting is named "Chargebox ID"; did you mean "Charge Box ID"?)",
               "units.csv:1:3: error: no setting is named \"Maximum power\"; a column is named by a label of the "
               "file without its colon, such as \"Charge Box ID\"",
               "units.csv:1:4: error: the column \"Model Name\" stands twice; first in column 1",
           };
    // The line break inside quotes counts as a line: the next unit starts
    // on line 5.
    QTest::newRow("line break in a quoted cell")
        << QByteArray("Charge Box ID,SSID,IP address\r\nCB-1,\"a,\r\nb\",192.168.1.21\r\nCB-2,,192.168.1.2x\r\n")
        << QStringList {
               "units.csv:2:2: error: the cell holds a line break; a value is one line of the file",
               "units.csv:4:3: error: \"IP address:\" must be four numbers from 0 to 255 joined by dots, not "
               "\"192.168.1.2x\"",
           };
    QTest::newRow("stray quote")
        << QByteArray("Charge Box ID,SSID\nCB-1,ab\"c\"\n")
        << QStringList {"units.csv:2:2: error: a stray quote: a field with a quote in it must be quoted whole, with "
                        "each quote inside doubled (\"say \"\"hi\"\"\")"};
    QTest::newRow("quote never closed")
        << QByteArray("Charge Box ID,SSID\nCB-1,\"ab\nCB-2,x\n")
        << QStringList {"units.csv:2:2: error: a quoted field has no closing quote: it runs to the end of the table"};
    QTest::newRow("rows of another width")
        << QByteArray("Charge Box ID,IP address\nCB-1,192.168.1.21,x\nCB-2\n")
        << QStringList {
               "units.csv:2:3: error: this row has 3 cells; the header names 2 columns",
               "units.csv:3:2: error: this row has 1 cell; the header names 2 columns",
           };
    QTest::newRow("not in the code page, not UTF-8")
        << QByteArray("Charge Box ID,SSID,IP address\nCB-1,\xC5\x91,192.168.1.21\nCB-2,\xE9,192.168.1.22\n")
        << QStringList {
               "units.csv:2:2: error: the cell holds the character U+0151, which the file's 8-bit code page "
               "(Windows-1252) cannot hold",
               "units.csv:3:2: error: the cell is not UTF-8 text; save the table as CSV in UTF-8",
           };
    QTest::newRow("static address turned off")
        << QByteArray("Charge Box ID,DHCP Client\nCB-1,0\n")
        << QStringList {
               R"(units.csv:2:2: error: "IP address:" needs "DHCP Client:1"; column 2 has "DHCP Client:0")",
               R"(units.csv:2:2: error: "NetMask Address:" needs "DHCP Client:1"; column 2 has "DHCP Client:0")",
               R"(units.csv:2:2: error: "Gateway Address:" needs "DHCP Client:1"; column 2 has "DHCP Client:0")",
           };
    QTest::newRow("header only") << QByteArray("Charge Box ID\n")
                                 << QStringList {"units.csv: error: the table has no units; each line after the "
                                                 "first is one unit"};
}

void TestBatchCommand::refusesBadTables()
{
    QFETCH(QByteArray, table);
    QFETCH(QStringList, errors);
    QVERIFY(!Write(QStringLiteral("units.csv"), table).isEmpty());
    // Quiet: the errors alone, without the template's warning and the summary.
    const ToolRun run = Batch(QStringLiteral("units.csv"), {QStringLiteral("--quiet")});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.errLines(), errors);
    QCOMPARE(run.out, QString());
    QVERIFY(!QFileInfo::exists(m_dir->filePath(QStringLiteral("out"))));
}

void TestBatchCommand::templateWithErrors()
{
    QVERIFY(!Write(QStringLiteral("site.cfg"), "Model Name:QVXE25C5AAF\r\nFactory default:0\r\nTime Zone:+8\r\n")
                 .isEmpty());
    QVERIFY(!Write(QStringLiteral("units.csv"), "Charge Box ID\nCB-1\n").isEmpty());
    const ToolRun run = Batch(QStringLiteral("units.csv"));
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.errLines(),
             QStringList {"site.cfg:3: error: \"Time Zone:\" takes a time zone code from -12:00 to +14:00 such as "
                          "+08:00, not \"+8\""});
    QVERIFY(!QFileInfo::exists(m_dir->filePath(QStringLiteral("out"))));
}

void TestBatchCommand::forceReplaces()
{
    const QString out = m_dir->filePath(QStringLiteral("out"));
    QVERIFY(!Write(QStringLiteral("units.csv"), "Charge Box ID,IP address\nCB-1,192.168.1.21\nCB-2,192.168.1.22\n")
                 .isEmpty());
    QCOMPARE(Batch(QStringLiteral("units.csv"), {QStringLiteral("-q")}).exitCode, 0);

    // One file of an earlier batch is there: without --force nothing is
    // written, not even the unit that is new.
    QVERIFY(QFile::remove(out + QStringLiteral("/CB-1/TavikEVSEConfig")));
    QVERIFY(QFile::remove(out + QStringLiteral("/report.csv")));
    const QByteArray before = ReadFile(out + QStringLiteral("/CB-2/TavikEVSEConfig"));
    QVERIFY(!Write(QStringLiteral("units.csv"), "Charge Box ID,IP address\nCB-1,192.168.1.21\nCB-2,192.168.1.32\n")
                 .isEmpty());
    const ToolRun refused = Batch(QStringLiteral("units.csv"));
    QCOMPARE(refused.exitCode, 1);
    QCOMPARE(
        refused.errLines(),
        QStringList({"site.cfg:25: warning: the connection to the back office is not encrypted (ws://); use "
                     "wss:// where the back office offers it",
                     "units.csv:3:1: error: " + QDir::toNativeSeparators(QStringLiteral("out/CB-2/TavikEVSEConfig"))
                         + " exists already; --force replaces it",
                     "Nothing written: 1 error in 1 of 2 units, 1 warning."}));
    QCOMPARE(FilesUnder(out), QStringList {"CB-2/TavikEVSEConfig"});
    QCOMPARE(ReadFile(out + QStringLiteral("/CB-2/TavikEVSEConfig")), before);

    const ToolRun forced = Batch(QStringLiteral("units.csv"), {QStringLiteral("--force"), QStringLiteral("--quiet")});
    QCOMPARE(forced.exitCode, 0);
    QCOMPARE(forced.err, QString());
    QCOMPARE(FilesUnder(out), QStringList({"CB-1/TavikEVSEConfig", "CB-2/TavikEVSEConfig", "report.csv"}));
    QVERIFY(ReadFile(out + QStringLiteral("/CB-2/TavikEVSEConfig")).contains("IP address:192.168.1.32\r\n"));

    // An earlier report alone stops a batch too.
    QVERIFY(!Write(QStringLiteral("units.csv"), "Charge Box ID,IP address\nCB-3,192.168.1.23\n").isEmpty());
    const ToolRun report = Batch(QStringLiteral("units.csv"), {QStringLiteral("-q")});
    QCOMPARE(report.exitCode, 1);
    QCOMPARE(report.errLines(),
             QStringList {QDir::toNativeSeparators(QStringLiteral("out/report.csv"))
                          + ": error: the report of an earlier batch; --force replaces it"});
    QVERIFY(!QFileInfo::exists(out + QStringLiteral("/CB-3")));
}

void TestBatchCommand::strictAndQuiet()
{
    // The template's warning makes a strict batch stop; no password shows.
    QVERIFY(!Write(QStringLiteral("units.csv"), "Charge Box ID,IP address\nCB-1,192.168.1.21\n").isEmpty());
    const ToolRun strict = Batch(QStringLiteral("units.csv"), {QStringLiteral("--strict"), QStringLiteral("-q")});
    QCOMPARE(strict.exitCode, 1);
    QCOMPARE(strict.errLines(),
             QStringList {"site.cfg:25: error: the connection to the back office is not encrypted (ws://); use "
                          "wss:// where the back office offers it"});
    QVERIFY(!QFileInfo::exists(m_dir->filePath(QStringLiteral("out"))));

    const ToolRun quiet = Batch(QStringLiteral("units.csv"), {QStringLiteral("--quiet")});
    QCOMPARE(quiet.exitCode, 0);
    QCOMPARE(quiet.err, QString());
    QCOMPARE(quiet.out, QString());
    QVERIFY(!ReadFile(m_dir->filePath(QStringLiteral("out/report.csv"))).contains("p%ss"));
}

// A depot's USB stick: every unit and the report, also when a second run
// replaces them, and nothing else on the stick.
void TestBatchCommand::writesOnFatVolume()
{
    FatVolume stick;
    MOUNT_FAT_VOLUME_OR_SKIP(stick);
    const QString out = QDir(stick.Path()).filePath(QStringLiteral("depot"));
    QVERIFY(!Write(QStringLiteral("units.csv"), "Charge Box ID,IP address\nCB-1,192.168.1.21\nCB-2,192.168.1.22\n")
                 .isEmpty());
    const QStringList arguments {QStringLiteral("batch"),     QStringLiteral("--template"), QStringLiteral("site.cfg"),
                                 QStringLiteral("units.csv"), QStringLiteral("--out"),      out,
                                 QStringLiteral("-q")};
    const ToolRun first = RunTool(arguments, m_dir->path());
    QCOMPARE(first.err, QString());
    QCOMPARE(first.exitCode, 0);
    const QStringList written {"CB-1/TavikEVSEConfig", "CB-2/TavikEVSEConfig", "report.csv"};
    QCOMPARE(FilesUnder(out), written);
    QVERIFY(ReadFile(out + QStringLiteral("/CB-2/TavikEVSEConfig")).contains("IP address:192.168.1.22\r\n"));

    QVERIFY(!Write(QStringLiteral("units.csv"), "Charge Box ID,IP address\nCB-1,192.168.1.21\nCB-2,192.168.1.32\n")
                 .isEmpty());
    const ToolRun again = RunTool(arguments + QStringList {QStringLiteral("--force")}, m_dir->path());
    QCOMPARE(again.err, QString());
    QCOMPARE(again.exitCode, 0);
    QCOMPARE(FilesUnder(out), written);
    QVERIFY(ReadFile(out + QStringLiteral("/CB-2/TavikEVSEConfig")).contains("IP address:192.168.1.32\r\n"));
    QCOMPARE(FilesUnder(stick.Path()),
             QStringList({"depot/CB-1/TavikEVSEConfig", "depot/CB-2/TavikEVSEConfig", "depot/report.csv"}));
}

// Links planted in DIR, dangling or not, are refused in the check, before
// anything is written, with --force too; nothing lands outside DIR.
void TestBatchCommand::refusesLinksInOut_data()
{
    QTest::addColumn<QString>("planted"); // the link's path in the temporary folder
    QTest::addColumn<QString>("target"); // where it points
    QTest::addColumn<QString>("error");

    const QString row = QStringLiteral("units.csv:2:1: error: ");
    QTest::newRow("unit folder to a folder elsewhere") << "out/CB-1"
                                                       << "../elsewhere"
                                                       << row + QDir::toNativeSeparators("out/CB-1")
            + " is a symbolic link; a unit's folder must be a folder of its own";
    QTest::newRow("dangling unit folder") << "out/CB-1"
                                          << "../nowhere"
                                          << row + QDir::toNativeSeparators("out/CB-1")
            + " is a symbolic link; a unit's folder must be a folder of its own";
    QTest::newRow("unit file to a file elsewhere") << "out/CB-1/TavikEVSEConfig"
                                                   << "../../elsewhere/victim"
                                                   << row + QDir::toNativeSeparators("out/CB-1/TavikEVSEConfig")
            + " is a symbolic link; a unit's file must be a file of its own";
    QTest::newRow("dangling unit file") << "out/CB-1/TavikEVSEConfig"
                                        << "../../elsewhere/new"
                                        << row + QDir::toNativeSeparators("out/CB-1/TavikEVSEConfig")
            + " is a symbolic link; a unit's file must be a file of its own";
    QTest::newRow("report to a file elsewhere")
        << "out/report.csv"
        << "../elsewhere/victim"
        << QDir::toNativeSeparators("out/report.csv") + ": error: a symbolic link stands where the report goes";
    QTest::newRow("dangling report") << "out/report.csv"
                                     << "../elsewhere/new"
                                     << QDir::toNativeSeparators("out/report.csv")
            + ": error: a symbolic link stands where the report goes";
    QTest::newRow("dangling DIR") << "out"
                                  << "nowhere"
                                  << "out: error: a symbolic link to no folder";
    QTest::newRow("DIR to a file") << "out"
                                   << "elsewhere/victim"
                                   << "out: error: a symbolic link to no folder";
}

void TestBatchCommand::refusesLinksInOut()
{
    QFETCH(QString, planted);
    QFETCH(QString, target);
    QFETCH(QString, error);
    const QDir dir(m_dir->path());
    QVERIFY(dir.mkpath(QStringLiteral("elsewhere")));
    QVERIFY(!Write(QStringLiteral("elsewhere/victim"), "the victim's own bytes\n").isEmpty());
    QVERIFY(dir.mkpath(QFileInfo(planted).path()));
    QCOMPARE(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(dir.filePath(planted)).constData()), 0);
    QVERIFY(!Write(QStringLiteral("units.csv"), "Charge Box ID,IP address\nCB-1,192.168.1.21\nCB-2,192.168.1.22\n")
                 .isEmpty());
    const QStringList before = FilesUnder(m_dir->path());

    const ToolRun run = Batch(QStringLiteral("units.csv"), {QStringLiteral("--force"), QStringLiteral("-q")});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.errLines(), QStringList {error});
    QCOMPARE(FilesUnder(m_dir->path()), before);
    QCOMPARE(ReadFile(dir.filePath(QStringLiteral("elsewhere/victim"))), QByteArray("the victim's own bytes\n"));
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("nowhere"))));
}

// DIR named on the command line as a link to a folder: the user chose it,
// and the units go where it leads.
void TestBatchCommand::outNamedAsALink()
{
    const QDir dir(m_dir->path());
    QVERIFY(dir.mkpath(QStringLiteral("stick/depot")));
    QCOMPARE(::symlink("stick/depot", QFile::encodeName(dir.filePath(QStringLiteral("out"))).constData()), 0);
    QVERIFY(!Write(QStringLiteral("units.csv"), "Charge Box ID,IP address\nCB-1,192.168.1.21\n").isEmpty());
    const ToolRun run = Batch(QStringLiteral("units.csv"), {QStringLiteral("-q")});
    QCOMPARE(run.err, QString());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(FilesUnder(dir.filePath(QStringLiteral("stick/depot"))),
             QStringList({"CB-1/TavikEVSEConfig", "report.csv"}));
}

// A --force run that stops part-way (here a file size limit that the
// second unit's file exceeds, as a full disk would) leaves no report: the
// earlier one went before the first unit was replaced, so no report ever
// disagrees with the files on disk.
void TestBatchCommand::failedForcedRunLeavesNoReport()
{
    const QString out = m_dir->filePath(QStringLiteral("out"));
    const QString longUrl = QStringLiteral("ws://csms.example.com/") + QString(200, QLatin1Char('p'));
    QVERIFY(!Write(QStringLiteral("units.csv"),
                   "Charge Box ID,IP address,Server URL\nCB-1,192.168.1.21,\nCB-2,192.168.1.22,\n")
                 .isEmpty());
    QCOMPARE(Batch(QStringLiteral("units.csv"), {QStringLiteral("-q")}).exitCode, 0);
    const QByteArray second = ReadFile(out + QStringLiteral("/CB-2/TavikEVSEConfig"));
    QVERIFY(QFileInfo::exists(out + QStringLiteral("/report.csv")));

    QVERIFY(
        !Write(QStringLiteral("units.csv"),
               "Charge Box ID,IP address,Server URL\nCB-1,192.168.1.31,\nCB-2,192.168.1.32," + longUrl.toUtf8() + "\n")
             .isEmpty());
    // The limit lies between the two units' sizes; the batch inherits it.
    const qint64 limit = ReadFile(out + QStringLiteral("/CB-1/TavikEVSEConfig")).size() + 40;
    std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit saved { };
    QCOMPARE(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    struct rlimit low = saved;
    low.rlim_cur = rlim_t(limit);
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &low), 0);
    const ToolRun run = Batch(QStringLiteral("units.csv"), {QStringLiteral("--force"), QStringLiteral("-q")});
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, SIG_DFL);

    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.errLines().size(), 1);
    QVERIFY2(run.err.contains(QStringLiteral("1 unit of 2 written before it, and no report")), qPrintable(run.err));
    QCOMPARE(FilesUnder(out), QStringList({"CB-1/TavikEVSEConfig", "CB-2/TavikEVSEConfig"}));
    QVERIFY(ReadFile(out + QStringLiteral("/CB-1/TavikEVSEConfig")).contains("IP address:192.168.1.31\r\n"));
    QCOMPARE(ReadFile(out + QStringLiteral("/CB-2/TavikEVSEConfig")), second);
}

void TestBatchCommand::commandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("printed"); // a part of what the program prints

    QTest::newRow("help") << QStringList {"batch", "--help"} << 0 << QStringLiteral("unit-LINE");
    QTest::newRow("no template") << QStringList {"batch", "units.csv", "--out", "out"} << 2
                                 << QStringLiteral("--template is required");
    QTest::newRow("no out") << QStringList {"batch", "--template", "site.cfg", "units.csv"} << 2
                            << QStringLiteral("--out is required");
    QTest::newRow("missing table") << QStringList {"batch", "--template", "site.cfg", "none.csv", "--out", "out"} << 1
                                   << QStringLiteral("none.csv: error: cannot read the file: ");
}

void TestBatchCommand::commandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, printed);
    const ToolRun run = RunTool(arguments, m_dir->path());
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2((run.out + run.err).contains(printed), qPrintable(run.out + run.err));
    QVERIFY(!QFileInfo::exists(m_dir->filePath(QStringLiteral("out"))));
}

QTEST_GUILESS_MAIN(TestBatchCommand)
#include "tst_batch_command.moc"
