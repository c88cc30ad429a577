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
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

// Set when the test is built, so the path holds whatever folder a run works in. The end-to-end
// test's expected files lie under the same folder and are used here too.
const QString kFixtures = QStringLiteral(FIXTURES_DIR);

// A file that cannot be read gives a text with its path, not empty bytes. A comparison then fails
// with the reason in its output, and two missing files under different paths never compare equal.
QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(cannot read ") + path.toUtf8() + ')';
}

// Builds the four texts of one address. They stay texts because the wizard's edits hold texts; a
// single octet can be replaced later, as the second and third units do with index 3.
TOctetTexts Octets(const char* a, const char* b, const char* c, const char* d)
{
    return {QString::fromLatin1(a), QString::fromLatin1(b), QString::fromLatin1(c), QString::fromLatin1(d)};
}

// The wizard's controls for tests/fixtures/batch/site.cfg: the System page
// with OCPP authentication, 15 kW, no duration limit, 80 %, UTC-09:30 and
// English; a static address; APN, Wi-Fi with 802.1x; OCPP 1.6-J.
TConfigValues SiteValues()
{
    // A field in braces is a pair: whether its box is ticked, then the item index or the text. The
    // index is the item's place in the drop-down and not always the code in the file.
    TConfigValues v;
    v.ModelName = QStringLiteral("QVXE25C5AAF");
    v.FactoryDefault = 0;
    v.AuthenticationMode = {true, 2};
    // The list of powers starts at 10 kW, so index 5 is 10 + 5 = 15 kW.
    v.MaxChargingPower = {true, 5};
    v.MaxChargingDuration = {true, 0};
    v.MaxChargingSoc = {true, 1};
    v.TimeZone = {true, 3};
    v.DefaultLanguage = {true, 0};
    // Index 1 is Off, which the static address, mask and gateway below depend on.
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
    // These three have no tick of their own, so they are plain texts and an empty one means unset.
    v.Identity = QStringLiteral("tech");
    v.Phase1 = QStringLiteral("PEAP");
    v.Phase2 = QStringLiteral("MSCHAPV2");
    v.BackOffice = {true, 1};
    v.LocalListSupport = {true, 1};
    v.OfflinePolicy = {true, 3};
    v.ServerUrl = {true, QStringLiteral("ws://csms.example.com:8080/ocpp")};
    // The charge box identity stays unticked, as it belongs to a unit and not to the site. A
    // caller sets it for a unit that has one; a unit without one is composed from these values as
    // they are.
    return v;
}

// Every file under a folder, by relative path.
QStringList FilesUnder(const QString& dir)
{
    // Paths relative to the folder let two output folders be compared with each other. Hidden
    // files are listed so that a leftover temporary file shows up, and linked folders are not
    // entered.
    QStringList files;
    QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(dir).relativeFilePath(it.next());
    // The iterator promises no order, and the callers compare with lists written in sorted order.
    files.sort();
    return files;
}

// Each unit's file under a folder, by folder, without the report.
QMap<QString, QByteArray> UnitFiles(const QString& dir)
{
    // The map is sorted by path, so first() is the unit whose folder sorts first, and comparing
    // two maps compares names and bytes together.
    QMap<QString, QByteArray> files;
    for (const QString& path : FilesUnder(dir)) {
        // Just the report at the top of the folder is skipped. A file of that name inside a unit's
        // folder has a longer relative path and would be kept, so a test would see it.
        if (path != QLatin1String("report.csv"))
            files.insert(path, ReadFile(dir + QLatin1Char('/') + path));
    }
    return files;
}

// A site without a warning of its own, for a fleet of Ethernet, Wi-Fi and
// 3G models.
const QByteArray kMixedSite = "Model Name:QVXE25C5AAF\r\nFactory default:0\r\nAPN:internet\r\nSSID:Depot\r\n"
                              "Password:secret123\r\nAuthentication:0\r\nBack Office:2\r\n"
                              "Server URL:wss://csms.example.com/ocpp\r\n";

} // namespace

// Each test writes a table into a fresh folder, runs the program there as its own process and
// checks the exit code, the two output streams and the files. Exit code 0 means written, 1 that
// the input or the output folder was refused, 2 a wrong command line. A refused batch has to leave
// nothing behind, which is why most failing cases end by looking for the output folder.
class TestBatchCommand : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before each test function and before each data row, so no row sees
    // another one's files.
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
    void spreadsheetSavesGiveTheSameFiles_data();
    void spreadsheetSavesGiveTheSameFiles();
    void wordsAndCodesGiveTheSameFiles();
    void mixedFleetPassesStrict();
    void mangledCellsAreNamed();
    void ssidOf32BytesIsTheLimit();
    void reportOpensSafelyInSpreadsheets();
    void foldersOfOtherUnitsAreLeftAndCounted();
    void tableOfARolloutIsRead();
    void reportSeparatedAsTheTable();
    void plantedReportIsReadSafely_data();
    void plantedReportIsReadSafely();
    void tableInAnotherCodePage_data();
    void tableInAnotherCodePage();
    void tablesOfEurope_data();
    void tablesOfEurope();
    void tableReadInTheCodePageNamed_data();
    void tableReadInTheCodePageNamed();
    void tableMixingEncodings_data();
    void tableMixingEncodings();
    void commandLine_data();
    void commandLine();

private:
    // Gives the path, or an empty string when the file could not be written. Callers check for the
    // empty string, since the program would otherwise run on an old or missing table and fail for
    // another reason.
    QString Write(const QString& name, const QByteArray& bytes);
    // Covers the usual call, with site.cfg as template and "out" as target. Tests that need
    // another template, target or command call RunTool themselves.
    ToolRun Batch(const QString& units, const QStringList& more = {});
    // Held by pointer so that init can put a new folder in its place; the old object's destructor
    // removes the old folder with its files.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestBatchCommand::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // The copy goes into an empty folder, which QFile::copy needs, as it does not overwrite. A
    // test that wants another template replaces this copy with Write.
    QVERIFY(QFile::copy(kFixtures + QStringLiteral("/batch/site.cfg"), m_dir->filePath(QStringLiteral("site.cfg"))));
}

// The name may hold a subfolder, but that folder must exist already, since opening a file creates
// none. An existing file is emptied first, so a shorter table leaves no tail of the longer one
// before it.
QString TestBatchCommand::Write(const QString& name, const QByteArray& bytes)
{
    QString path = m_dir->filePath(name);
    QFile file(path);
    // A short write counts as a failure too. The file closes when the function returns, so the
    // bytes are flushed before the program reads them.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        return {};
    return path;
}

// Runs in the temporary folder, so that messages name the files as given.
ToolRun TestBatchCommand::Batch(const QString& units, const QStringList& more)
{
    // Relative names matter here: the program repeats them in its messages, and the expected lines
    // can then say "units.csv" and "out" without the random path of the temporary folder. Extra
    // options are added at the end.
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
    // The three units are a model with all three networks, one with Ethernet and Wi-Fi, and one
    // with Ethernet alone. That explains the numbers in the note: the 3G line is left out for two
    // units, the Wi-Fi lines for one.
    const ToolRun run = Batch(QStringLiteral("units.csv"));
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.errLines(),
             QStringList({
                 "site.cfg:25: warning: the connection to the back office is not encrypted (ws://); use wss:// "
                 "where the back office offers it",
                 // A mixed fleet: the lines for other models' pages go into
                 // no unit's file that cannot use them, told once.
                 "site.cfg: note: left out of the files of units whose model lacks their page: the 3G line "
                 "\"APN:\" (line 13) from 2 units; the Wi-Fi lines \"SSID:\" (line 14), \"Password:\" (line 15), "
                 "\"Authentication:\" (line 16), \"Prorocol:\" (line 17), \"Encryption:\" (line 18), \"Identity:\" "
                 "(line 19), \"Phase1:\" (line 20), \"Phase2:\" (line 21) from 1 unit",
             }));
    // The note is not counted: standard error shows a warning and a note, the summary one warning.
    QCOMPARE(run.out, QStringLiteral("Wrote 3 configuration files to out (1 warning); report: out/report.csv\n"));

    // The first unit is the site with its identity: the file the wizard
    // wrote in the end-to-end run with the same values.
    const QString out = m_dir->filePath(QStringLiteral("out"));
    // Ties the batch to the real window: the same fixture is what the end-to-end test expects the
    // wizard to save.
    QCOMPARE(ReadFile(out + QStringLiteral("/CB-0042/TavikEVSEConfig")),
             ReadFile(kFixtures + QStringLiteral("/end_to_end/network_a.cfg")));
    // The third way to the same bytes. Composing the values in this process has to give the
    // fixture too, which makes the composer a fair yardstick for the next two units, for which
    // there is no fixture.
    TConfigValues first = SiteValues();
    first.ChargeBoxId = {true, QStringLiteral("CB-0042")};
    QCOMPARE(FileBytes(ComposeConfiguration(first)), ReadFile(kFixtures + QStringLiteral("/end_to_end/network_a.cfg")));

    // Starts from the site and changes just what the row's own cells change, as the batch does
    // with the template.
    TConfigValues second = SiteValues();
    second.ModelName = QStringLiteral("QVXE25C5AWF");
    second.ChargeBoxId = {true, QStringLiteral("CB-0043")};
    second.IpAddress[3] = QStringLiteral("11");
    // In the table this cell is quoted and its inner quotes are doubled; here it stands as it
    // should come out.
    second.Ssid.Text = QStringLiteral("Caf\u00e9 \"N\", west");
    // Index 15 is 10 + 15 = 25 kW, and the next line's index 27 is +08:00.
    second.MaxChargingPower.Index = 15;
    second.TimeZone.Index = 27;
    // The model has no 3G page, so the APN that comes from the template must not reach its file.
    second.Apn = {};
    // Ethernet only: neither 3G nor Wi-Fi lines, nor their password.
    TConfigValues third = SiteValues();
    third.ModelName = QStringLiteral("QVXG25D3BEM");
    third.IpAddress[3] = QStringLiteral("12");
    third.MaxChargingPower.Index = 0;
    third.Apn = {};
    third.Ssid = {};
    third.Password = {};
    third.WifiAuthentication = {};
    third.WifiProtocol = {};
    third.WifiEncryption = {};
    third.Identity.clear();
    third.Phase1.clear();
    third.Phase2.clear();

    // Kept in an array because the same bytes are compared with the files and then hashed for the
    // report.
    const QByteArray files[] = {FileBytes(ComposeConfiguration(first)), FileBytes(ComposeConfiguration(second)),
                                FileBytes(ComposeConfiguration(third))};
    QCOMPARE(ReadFile(out + QStringLiteral("/CB-0043/TavikEVSEConfig")), files[1]);
    // Checks the letter's byte on its own. The comparison above uses the program's own composer,
    // so a wrong encoding shared by both sides would pass it.
    QVERIFY(files[1].contains("SSID:Caf\xE9 \"N\", west\r\n"));
    QCOMPARE(ReadFile(out + QStringLiteral("/unit-5/TavikEVSEConfig")), files[2]);
    // A unit without Wi-Fi must not carry the site's Wi-Fi password.
    QVERIFY(!files[2].contains("p%ss"));
    QCOMPARE(
        FilesUnder(out),
        QStringList({"CB-0042/TavikEVSEConfig", "CB-0043/TavikEVSEConfig", "report.csv", "unit-5/TavikEVSEConfig"}));
    // Qt also gives the owner's rights as the user's.
    const auto user = QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser;
    // The owner may read and write, and group and others may do nothing, as these files can hold a
    // Wi-Fi password. The user's bits are masked out because Qt sets them in addition to the
    // owner's.
    QCOMPARE(QFile::permissions(out + QStringLiteral("/unit-5/TavikEVSEConfig")) & ~user,
             QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    auto sha
        = [](const QByteArray& bytes) { return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex(); };
    // The byte-order mark is a literal of its own because the F of "Folder" is a hex digit and
    // would be drawn into the last escape. The counts follow from the template's 25 lines: the
    // first unit adds its identity, 26; the second loses the APN, 25; the third has no identity
    // and loses the APN and eight Wi-Fi lines, 25 - 1 - 8 = 16.
    const QByteArray report = "\xEF\xBB\xBF"
                              "Folder,Model Name,Network pages,Settings written,SHA-256\r\n"
                              "CB-0042,QVXE25C5AAF,\"Ethernet, 3G, Wi-Fi\",26,"
        + sha(files[0]) + "\r\nCB-0043,QVXE25C5AWF,\"Ethernet, Wi-Fi\",25," + sha(files[1])
        + "\r\nunit-5,QVXG25D3BEM,Ethernet,16," + sha(files[2]) + "\r\n";
    QCOMPARE(ReadFile(out + QStringLiteral("/report.csv")), report);
}

void TestBatchCommand::refusesBadTables_data()
{
    QTest::addColumn<QByteArray>("table");
    QTest::addColumn<QStringList>("errors"); // standard error's lines

    // An empty cell keeps the template's value, so these rows need no model name or power. Each
    // row has its own address because the template's static one would otherwise be reported as a
    // duplicate beside the error under test.
    const QByteArray head = "Model Name,Charge Box ID,IP address,Maximum charging power\n";
    // 26 is one above the highest power. The good row before it must not be written either.
    QTest::newRow("bad cell") << QByteArray(head + ",CB-1,192.168.1.21,\n,CB-2,192.168.1.22,26\n")
                              << QStringList {"units.csv:3:4: error: \"Maximum charging power:\" takes 10 to 25, "
                                              "not \"26\""};
    // The later row gets the error and the message names the earlier one, so both can be found.
    QTest::newRow("duplicate identity")
        << QByteArray(head + ",CB-1,192.168.1.21,\n,CB-2,192.168.1.22,\n,CB-1,192.168.1.23,\n")
        << QStringList {"units.csv:4:2: error: the charge box identity \"CB-1\" is already that of the unit on line 2"};
    QTest::newRow("duplicate static address")
        << QByteArray(head + ",CB-1,192.168.1.21,\n,CB-2,192.168.001.21,\n")
        << QStringList {"units.csv:3:3: error: the static IP address \"192.168.001.21\" is already that of the unit "
                        "on line 2"};
    // Without an address column both units inherit the template's address. There is no cell to
    // blame, so the error stands at column 1 and adds the template's line the address comes from.
    QTest::newRow("address of the template twice")
        << QByteArray("Charge Box ID\nCB-1\nCB-2\n")
        << QStringList {"units.csv:3:1: error: the static IP address \"192.168.1.10\" is already that of the unit "
                        "on line 2; it comes from line 10 of site.cfg"};
    // One bad name of each kind, and all four are reported in one run. A device name counts up to
    // its first dot, as in "COM1.x", and the report's name is matched without regard to case.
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
    // Superscript digits count as digits in a device name, and the message repeats the name as the
    // table spells it. The fifth row has no error: COM10 has two digits and is an ordinary name.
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
    // All faults of the header go into one message placed at the first of them. "Maximum power" is
    // too far from any label for a suggestion.
    QTest::newRow("unknown and doubled columns")
        << QByteArray("Model Name,Chargebox ID,Maximum power,Model Name\nQVXE25C5AWF,CB-1,22,\n")
        << QStringList {
               "units.csv:1:2: error: no setting is named \"Chargebox ID\" (column 2; did you mean \"Charge Box "
               "ID\"?) or \"Maximum power\" (column 3); a column is named by a label of the file without its colon, "
               "such as \"Charge Box ID\"; the column \"Model Name\" stands twice, in columns 1 and 4; no unit is "
               "read",
           };
    // The file's own spelling is the name; the usual one gets it suggested.
    // Rows after a bad header are not read: no error for each unit.
    QTest::newRow("a bad header stops the run")
        << QByteArray("Charge Box ID,Protocol,SSID\nCB-1,0,a\nCB-2,9,b\nCB-1,0,c\n")
        << QStringList {
               "units.csv:1:2: error: no setting is named \"Protocol\" (column 2; did you mean \"Prorocol\"?); a "
               "column is named by a label of the file without its colon, such as \"Charge Box ID\"; no unit is read",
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
    // The cell does not start with a quote, so the quote in its middle cannot open a quoted field.
    QTest::newRow("stray quote")
        << QByteArray("Charge Box ID,SSID\nCB-1,ab\"c\"\n")
        << QStringList {"units.csv:2:2: error: a stray quote: a field with a quote in it must be quoted whole, with "
                        "each quote inside doubled (\"say \"\"hi\"\"\")"};
    // The open quote takes in the rest of the table, CB-2's row included. The error points to the
    // cell where it opened, which is where the user has to look.
    QTest::newRow("quote never closed")
        << QByteArray("Charge Box ID,SSID\nCB-1,\"ab\nCB-2,x\n")
        << QStringList {"units.csv:2:2: error: a quoted field has no closing quote: it runs to the end of the table"};
    // A row may be too long or too short. The column given is the first one too many, 3, or the
    // first one missing, 2.
    QTest::newRow("rows of another width")
        << QByteArray("Charge Box ID,IP address\nCB-1,192.168.1.21,x\nCB-2\n")
        << QStringList {
               "units.csv:2:3: error: this row has 3 cells; the header names 2 columns",
               "units.csv:3:2: error: this row has 1 cell; the header names 2 columns",
           };
    // The bytes C5 91 and C3 A9 are the UTF-8 forms of U+0151 and U+00E9. Windows-1252 has the
    // second letter but not the first, so the second row gets no error.
    QTest::newRow("not in the code page")
        << QByteArray("Charge Box ID,SSID,IP address\nCB-1,\xC5\x91,192.168.1.21\nCB-2,\xC3\xA9,192.168.1.22\n")
        << QStringList {
               "units.csv:2:2: error: the cell holds the character U+0151, which the file's 8-bit code page "
               "(Windows-1252) cannot hold",
           };
    // The cell is valid by itself but contradicts three lines of the template. Each of them gets
    // its own error, and all three point to the one cell that causes them.
    QTest::newRow("static address turned off")
        << QByteArray("Charge Box ID,DHCP Client\nCB-1,0\n")
        << QStringList {
               R"(units.csv:2:2: error: "IP address:" needs "DHCP Client:1" (Off); column 2 has "DHCP Client:0" (On))",
               "units.csv:2:2: error: \"NetMask Address:\" needs \"DHCP Client:1\" (Off); column 2 has \"DHCP "
               "Client:0\" (On)",
               "units.csv:2:2: error: \"Gateway Address:\" needs \"DHCP Client:1\" (Off); column 2 has \"DHCP "
               "Client:0\" (On)",
           };
    // No row can be named here, so the message has neither line nor column.
    QTest::newRow("header only") << QByteArray("Charge Box ID\n")
                                 << QStringList {"units.csv: error: the table has no units; each line after the "
                                                 "first is one unit"};
}

// A table is accepted or refused as a whole. The errors are compared as a complete list, so an
// extra message fails a row just as a missing one does.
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
    // Not even an empty folder may be created, as a second attempt would then start from another
    // state than the first.
    QVERIFY(!QFileInfo::exists(m_dir->filePath(QStringLiteral("out"))));
}

// The template is checked as well, and its errors carry its own name and a line but no column. The
// table is in order, so the template's error has to be the one line printed.
void TestBatchCommand::templateWithErrors()
{
    // Replaces the copy that init made. "+8" lacks the two-digit hours and the minutes that a time
    // zone code has.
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

// Goes through the states an output folder can be in: complete, holding one unit's file, replaced
// by force, and holding a report but not the new unit. Each step builds on the files the one
// before left, so their order matters.
void TestBatchCommand::forceReplaces()
{
    const QString out = m_dir->filePath(QStringLiteral("out"));
    QVERIFY(!Write(QStringLiteral("units.csv"), "Charge Box ID,IP address\nCB-1,192.168.1.21\nCB-2,192.168.1.22\n")
                 .isEmpty());
    QCOMPARE(Batch(QStringLiteral("units.csv"), {QStringLiteral("-q")}).exitCode, 0);

    // A fleet's files there already are one error naming the count, then
    // the units.
    const ToolRun again = Batch(QStringLiteral("units.csv"), {QStringLiteral("-q")});
    QCOMPARE(again.exitCode, 1);
    QCOMPARE(again.errLines(),
             QStringList({"units.csv: error: the files of 2 units exist already in out (--force replaces them): CB-1 "
                          "(line 2), CB-2 (line 3)",
                          QDir::toNativeSeparators(QStringLiteral("out/report.csv"))
                              + ": error: the report of an earlier batch; --force replaces it"}));

    // One file of an earlier batch is there: without --force nothing is
    // written, not even the unit that is new.
    QVERIFY(QFile::remove(out + QStringLiteral("/CB-1/TavikEVSEConfig")));
    // After these two removals CB-2's file is the one thing in the way, and the error should speak
    // of one unit, not two.
    QVERIFY(QFile::remove(out + QStringLiteral("/report.csv")));
    const QByteArray before = ReadFile(out + QStringLiteral("/CB-2/TavikEVSEConfig"));
    // CB-2 gets another address, so that its old file and a newly written one can be told apart by
    // their bytes.
    QVERIFY(!Write(QStringLiteral("units.csv"), "Charge Box ID,IP address\nCB-1,192.168.1.21\nCB-2,192.168.1.32\n")
                 .isEmpty());
    const ToolRun refused = Batch(QStringLiteral("units.csv"));
    QCOMPARE(refused.exitCode, 1);
    // Run without -q to see the summary of a refused batch: the errors, how many of the units have
    // one, and the warnings.
    QCOMPARE(
        refused.errLines(),
        QStringList({"site.cfg:25: warning: the connection to the back office is not encrypted (ws://); use "
                     "wss:// where the back office offers it",
                     "units.csv: error: the file of 1 unit exists already in out (--force replaces it): CB-2 (line "
                     "3)",
                     "Nothing written: 1 error in 1 of 2 units, 1 warning."}));
    // CB-1's file had been removed and could have been written, but the one conflict holds back
    // the whole batch.
    QCOMPARE(FilesUnder(out), QStringList {"CB-2/TavikEVSEConfig"});
    QCOMPARE(ReadFile(out + QStringLiteral("/CB-2/TavikEVSEConfig")), before);

    const ToolRun forced = Batch(QStringLiteral("units.csv"), {QStringLiteral("--force"), QStringLiteral("--quiet")});
    QCOMPARE(forced.exitCode, 0);
    // The template's warning is still due here; --quiet keeps it off standard error.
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

// The two options work against each other on the template's one warning: --strict turns it into an
// error, --quiet hides it.
void TestBatchCommand::strictAndQuiet()
{
    // The template's warning makes a strict batch stop; no password shows.
    QVERIFY(!Write(QStringLiteral("units.csv"), "Charge Box ID,IP address\nCB-1,192.168.1.21\n").isEmpty());
    // With both options the line is still printed: it has become an error, and -q silences
    // warnings, notes and the summary, not errors.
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
    // The report goes from hand to hand more freely than the configurations, so the template's
    // password must not appear in it.
    QVERIFY(!ReadFile(m_dir->filePath(QStringLiteral("out/report.csv"))).contains("p%ss"));
}

// A depot's USB stick: every unit and the report, also when a second run
// replaces them, and nothing else on the stick.
void TestBatchCommand::writesOnFatVolume()
{
    // FAT knows neither owners' rights nor symbolic links and ignores case in names, so writing
    // that works in the temporary folder can still fail here. Where no such volume can be mounted,
    // the test is skipped.
    FatVolume stick;
    MOUNT_FAT_VOLUME_OR_SKIP(stick);
    const QString out = QDir(stick.Path()).filePath(QStringLiteral("depot"));
    QVERIFY(!Write(QStringLiteral("units.csv"), "Charge Box ID,IP address\nCB-1,192.168.1.21\nCB-2,192.168.1.22\n")
                 .isEmpty());
    // Batch always writes to "out", so this test needs its own argument list with the folder on
    // the stick.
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
    // Replacing is a path of its own on such a volume, since a file of the same name is already
    // there. CB-2's changed address shows that the new bytes arrived.
    const ToolRun again = RunTool(arguments + QStringList {QStringLiteral("--force")}, m_dir->path());
    QCOMPARE(again.err, QString());
    QCOMPARE(again.exitCode, 0);
    QCOMPARE(FilesUnder(out), written);
    QVERIFY(ReadFile(out + QStringLiteral("/CB-2/TavikEVSEConfig")).contains("IP address:192.168.1.32\r\n"));
    // Lists the stick from its root, so that a temporary file left beside the output folder would
    // be seen as well.
    QCOMPARE(FilesUnder(stick.Path()),
             QStringList({"depot/CB-1/TavikEVSEConfig", "depot/CB-2/TavikEVSEConfig", "depot/report.csv"}));
}

// Links planted in DIR, dangling or not, are refused in the check, before
// anything is written, with --force too; nothing lands outside DIR.
void TestBatchCommand::refusesLinksInOut_data()
{
    // The cases cover the four places where a link can stand: a unit's folder, a unit's file, the
    // report and the output folder itself. Each is tried with a target that exists and with one
    // that does not, except the last, whose second target is a file.
    QTest::addColumn<QString>("planted"); // the link's path in the temporary folder
    QTest::addColumn<QString>("target"); // where it points
    QTest::addColumn<QString>("error");

    // A unit's link is reported on the row that names the unit. The report and the output folder
    // belong to no row, so their errors carry a path instead.
    const QString row = QStringLiteral("units.csv:2:1: error: ");
    QTest::newRow("unit folder to a folder elsewhere") << "out/CB-1"
                                                       << "../elsewhere"
                                                       << row + QDir::toNativeSeparators("out/CB-1")
            + " is a symbolic link; a unit's folder must be a folder of its own";
    // A test for existence follows the link and finds nothing, so a dangling link looks like a
    // free place unless the link itself is asked for.
    QTest::newRow("dangling unit folder") << "out/CB-1"
                                          << "../nowhere"
                                          << row + QDir::toNativeSeparators("out/CB-1")
            + " is a symbolic link; a unit's folder must be a folder of its own";
    // A relative target is resolved from the folder that holds the link. From out/CB-1 it takes
    // two steps up to reach "elsewhere".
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
    // A link is allowed in this place when it leads to a folder, as outNamedAsALink shows. Here it
    // leads to nothing, and in the next row to a file.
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
    // Makes the folder the link will stand in, for instance out/CB-1 for a unit's file. For "out"
    // itself this is the temporary folder, which exists.
    QVERIFY(dir.mkpath(QFileInfo(planted).path()));
    // The system call stores the target as it is given, so it may be relative and need not exist.
    QCOMPARE(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(dir.filePath(planted)).constData()), 0);
    QVERIFY(!Write(QStringLiteral("units.csv"), "Charge Box ID,IP address\nCB-1,192.168.1.21\nCB-2,192.168.1.22\n")
                 .isEmpty());
    // Taken after the link and the table are in place, so the later comparison shows just what the
    // program added or removed.
    const QStringList before = FilesUnder(m_dir->path());

    // --force permits replacing earlier output, and a link is no earlier output, so it has to be
    // refused all the same.
    const ToolRun run = Batch(QStringLiteral("units.csv"), {QStringLiteral("--force"), QStringLiteral("-q")});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.errLines(), QStringList {error});
    // CB-2 has no link in its way, but the check covers the whole batch before the first write, so
    // its file must be absent too.
    QCOMPARE(FilesUnder(m_dir->path()), before);
    QCOMPARE(ReadFile(dir.filePath(QStringLiteral("elsewhere/victim"))), QByteArray("the victim's own bytes\n"));
    // Writing through a dangling link would create its target, so this name must still be free.
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("nowhere"))));
}

// DIR named on the command line as a link to a folder: the user chose it,
// and the units go where it leads.
void TestBatchCommand::outNamedAsALink()
{
    // The counterpart to the refused links: inside the output folder a link is refused, but the
    // folder given on the command line may be one.
    const QDir dir(m_dir->path());
    QVERIFY(dir.mkpath(QStringLiteral("stick/depot")));
    QCOMPARE(::symlink("stick/depot", QFile::encodeName(dir.filePath(QStringLiteral("out"))).constData()), 0);
    QVERIFY(!Write(QStringLiteral("units.csv"), "Charge Box ID,IP address\nCB-1,192.168.1.21\n").isEmpty());
    const ToolRun run = Batch(QStringLiteral("units.csv"), {QStringLiteral("-q")});
    QCOMPARE(run.err, QString());
    QCOMPARE(run.exitCode, 0);
    // Looks in the real folder and not through the link, which shows that the files followed it
    // and that it was not replaced by a new folder.
    QCOMPARE(FilesUnder(dir.filePath(QStringLiteral("stick/depot"))),
             QStringList({"CB-1/TavikEVSEConfig", "report.csv"}));
}

// A --force run that stops part-way (here a file size limit that the
// second unit's file exceeds, as a full disk would) leaves no report: the
// earlier one went before the first unit was replaced, so no report ever
// disagrees with the files on disk.
void TestBatchCommand::failedForcedRunLeavesNoReport()
{
    // The first run leaves two units and a report. The second one replaces CB-1, fails on CB-2 and
    // must leave a state that nobody can take for a complete batch.
    const QString out = m_dir->filePath(QStringLiteral("out"));
    // This address has 222 characters where the template's has 31, so CB-2's new file grows by 191
    // bytes.
    const QString longUrl = QStringLiteral("ws://csms.example.com/") + QString(200, QLatin1Char('p'));
    // The empty address cells keep the template's server, so in the first run both files have
    // nearly the same size.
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
    // By default this signal ends a process that writes past the limit. An ignored signal stays
    // ignored in a started program, so there the write fails with an error the batch can report.
    std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit saved { };
    QCOMPARE(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    struct rlimit low = saved;
    // Just the soft limit goes down. The hard one stays, so the test can raise its own limit again
    // without special rights.
    low.rlim_cur = rlim_t(limit);
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &low), 0);
    // No check stands between lowering the limit and restoring it, so a failed comparison cannot
    // leave the test process with the low limit.
    const ToolRun run = Batch(QStringLiteral("units.csv"), {QStringLiteral("--force"), QStringLiteral("-q")});
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, SIG_DFL);

    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.errLines().size(), 1);
    // The message has to tell how far the run got, since the folder now holds new and old files
    // side by side.
    QVERIFY2(run.err.contains(QStringLiteral("1 unit of 2 written before it, and no report")), qPrintable(run.err));
    // The half-written file of CB-2 must be gone, and so must the report of the first run.
    QCOMPARE(FilesUnder(out), QStringList({"CB-1/TavikEVSEConfig", "CB-2/TavikEVSEConfig"}));
    QVERIFY(ReadFile(out + QStringLiteral("/CB-1/TavikEVSEConfig")).contains("IP address:192.168.1.31\r\n"));
    // The failed unit keeps its earlier file whole, so writing must not start by emptying it.
    QCOMPARE(ReadFile(out + QStringLiteral("/CB-2/TavikEVSEConfig")), second);
}

void TestBatchCommand::spreadsheetSavesGiveTheSameFiles_data()
{
    // One table as spreadsheet programs save it: the encoding, the
    // separator and the line ends of their "CSV" and "Unicode text" saves.
    QTest::addColumn<QString>("encoding");
    // These two columns hold the characters themselves, while the encoding is a name that the test
    // turns into bytes. No row tells the program what it gets; it has to find out from the table.
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QString>("lineEnd");
    QTest::newRow("UTF-8, commas, LF") << "UTF-8"
                                       << ","
                                       << "\n";
    QTest::newRow("UTF-8 with BOM, commas, CR LF") << "UTF-8 BOM"
                                                   << ","
                                                   << "\r\n";
    QTest::newRow("Windows-1252, commas, CR LF (a Western CSV save)") << "Windows-1252"
                                                                      << ","
                                                                      << "\r\n";
    QTest::newRow("Windows-1252, semicolons, CR LF (German, French settings)") << "Windows-1252"
                                                                               << ";"
                                                                               << "\r\n";
    // A lone CR ends each line. A reader that knows just LF would see the whole table as its
    // header.
    QTest::newRow("UTF-8, semicolons, CR (an old Mac save)") << "UTF-8"
                                                             << ";"
                                                             << "\r";
    // A "Unicode text" save has tabs between the cells even though its file may be called CSV.
    QTest::newRow("UTF-16 LE with BOM, tabs, CR LF (Unicode text)") << "UTF-16LE"
                                                                    << "\t"
                                                                    << "\r\n";
    QTest::newRow("UTF-16 BE with BOM, tabs, LF") << "UTF-16BE"
                                                  << "\t"
                                                  << "\n";
}

// Runs the batch twice, on a plain UTF-8 reference and on the row's version of the same table, and
// compares the units' files. The reports are left out of the comparison because their separator
// follows the table's.
void TestBatchCommand::spreadsheetSavesGiveTheSameFiles()
{
    QFETCH(QString, encoding);
    QFETCH(QString, separator);
    QFETCH(QString, lineEnd);
    // A quoted cell holding the separator and a quote, and letters beyond
    // ASCII that Windows-1252 holds.
    const QList<QStringList> rows = {
        {"Model Name", "Charge Box ID", "IP address", "SSID", "Time Zone"},
        {"QVXE25C5AWF", "CB-0043", "192.168.1.11", "\"D\u00e9p\u00f4t \"\"N\"\", e;w \u20ac\"", "+08:00"},
        {"QVXG25D3BEM", "", "192.168.1.12", "", ""},
    };
    // The cells are joined as they stand, without quoting, so a cell that needs quotes has them in
    // the rows above already. That cell holds a comma and a semicolon, so it is a trial for both
    // separators.
    auto table = [&](const QString& sep, const QString& end) {
        QString text;
        for (const QStringList& row : rows)
            text += row.join(sep) + end;
        return text;
    };
    const QString reference = table(QStringLiteral(","), QStringLiteral("\n"));
    QVERIFY(!Write(QStringLiteral("reference.csv"), reference.toUtf8()).isEmpty());
    // The reference goes into its own folder, "expected", so the second run finds no files in its
    // way.
    QCOMPARE(RunTool({"batch", "--template", "site.cfg", "reference.csv", "--out", "expected", "-q"}, m_dir->path())
                 .exitCode,
             0);

    const QString text = table(separator, lineEnd);
    QByteArray bytes;
    if (encoding == QLatin1String("UTF-8 BOM")) {
        bytes = "\xEF\xBB\xBF" + text.toUtf8();
    } else if (encoding.startsWith(QLatin1String("UTF-16"))) {
        // The byte order is given by name, and without the flag the encoder would write no mark,
        // which such saves start with.
        QStringEncoder encoder(encoding == QLatin1String("UTF-16LE") ? QStringEncoder::Utf16LE
                                                                     : QStringEncoder::Utf16BE,
                               QStringEncoder::Flag::WriteBom);
        bytes = encoder(text);
    } else if (encoding == QLatin1String("Windows-1252")) {
        // ToAnsi is the program's own conversion to the file's code page, which has the accented
        // letters and the euro sign used here.
        bytes = QByteArray::fromStdString(ToAnsi(text));
    } else {
        bytes = text.toUtf8();
    }
    QVERIFY(!Write(QStringLiteral("units.csv"), bytes).isEmpty());
    const ToolRun run = Batch(QStringLiteral("units.csv"), {QStringLiteral("-q")});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    const QMap<QString, QByteArray> files = UnitFiles(m_dir->filePath(QStringLiteral("out")));
    QCOMPARE(files.keys(), QStringList({"CB-0043/TavikEVSEConfig", "unit-3/TavikEVSEConfig"}));
    QCOMPARE(files, UnitFiles(m_dir->filePath(QStringLiteral("expected"))));
    // In Windows-1252 the accented letters are E9 and F4 and the euro sign is 80, one byte each.
    // The doubled quote has become a single one.
    QVERIFY(files.first().contains("SSID:D\xE9p\xF4t \"N\", e;w \x80\r\n"));
}

// Two tables say the same in codes and in words and have to give equal files. A code is what the
// file holds, not the item's index: OCPP authentication is index 2 in SiteValues and code 3 here.
void TestBatchCommand::wordsAndCodesGiveTheSameFiles()
{
    // A choice's cell as its drop-down shows it, in any case, or its code.
    QVERIFY(!Write(QStringLiteral("codes.csv"),
                   "Charge Box ID,Maximum charging SOC,Time Zone,Back Office,Authentication Mode,DHCP Client,"
                   "IP address,NetMask Address,Gateway Address,Maximum charging duration,Factory default\n"
                   "CB-1,80,+08:00,2,3,1,10.0.0.2,255.0.0.0,10.0.0.1,0,0\n"
                   "CB-2,0,-09:30,0,2,1,10.0.0.3,255.0.0.0,10.0.0.1,15,0\n")
                 .isEmpty());
    QVERIFY(!Write(QStringLiteral("words.csv"),
                   "Charge Box ID,Maximum charging SOC,Time Zone,Back Office,Authentication Mode,DHCP Client,"
                   "IP address,NetMask Address,Gateway Address,Maximum charging duration,Factory default\n"
                   "CB-1,80%,UTC+08:00,OCPP 1.6-J,OCPP,Off,10.0.0.2,255.0.0.0,10.0.0.1,No Limitation,Off\n"
                   "CB-2,disable,utc-09:30,ocpp 1.5-s,No Authentication,oFF,10.0.0.3,255.0.0.0,10.0.0.1,15,off\n")
                 .isEmpty());
    // The codes go first and into a folder of their own; they are the yardstick for the words.
    QCOMPARE(RunTool({"batch", "--template", "site.cfg", "codes.csv", "--out", "codes", "-q"}, m_dir->path()).exitCode,
             0);
    const ToolRun words
        = RunTool({"batch", "--template", "site.cfg", "words.csv", "--out", "words", "-q"}, m_dir->path());
    QVERIFY2(words.exitCode == 0, qPrintable(words.err));
    const QMap<QString, QByteArray> files = UnitFiles(m_dir->filePath(QStringLiteral("words")));
    QCOMPARE(files.size(), 2);
    QCOMPARE(files, UnitFiles(m_dir->filePath(QStringLiteral("codes"))));
    // Shows which form is written: "80%" becomes 80 and "UTC+08:00" becomes +08:00, so the words
    // stay in the table.
    QVERIFY(files.first().contains("Maximum charging SOC:80\r\nTime Zone:+08:00\r\n"));

    // A word that is no item gets the codes with their words; a blank
    // beside a word or a code is named.
    QVERIFY(!Write(QStringLiteral("wrong.csv"), "Charge Box ID,DHCP Client\nCB-1,Of\nCB-2,Off \nCB-3,1 \n").isEmpty());
    // The three cells are a misspelt word, a right word with a blank after it and a right code
    // with a blank after it. A blank is named and not cut off silently, and its message differs
    // for a word and a code.
    const ToolRun wrong
        = RunTool({"batch", "--template", "site.cfg", "wrong.csv", "--out", "wrong", "-q"}, m_dir->path());
    QCOMPARE(wrong.errLines(),
             QStringList({R"(wrong.csv:2:2: error: "DHCP Client:" takes 0 (On) or 1 (Off), not "Of")",
                          R"(wrong.csv:3:2: error: the cell has a space after "Off"; remove it)",
                          R"(wrong.csv:4:2: error: "DHCP Client:" has a space after the value "1"; remove it)"}));
}

void TestBatchCommand::mixedFleetPassesStrict()
{
    // One template for Wi-Fi, Ethernet-only and 3G models: no unit warns of
    // the lines its model does not use, and the note says it once.
    QVERIFY(!Write(QStringLiteral("site.cfg"), kMixedSite).isEmpty());
    QVERIFY(!Write(QStringLiteral("units.csv"),
                   "Model Name,Charge Box ID\nQVXE25C5AWF,CB-1\nQVXE25C5AEF,CB-2\nQVXE25C5AAF,CB-3\n"
                   "QVXE25C5AEF,CB-4\n")
                 .isEmpty());
    // A note is no warning: --strict would otherwise stop a batch over lines the program handles
    // by leaving them out.
    const ToolRun run = Batch(QStringLiteral("units.csv"), {QStringLiteral("--strict")});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    // One model has no 3G and the model used twice has neither 3G nor Wi-Fi. That makes 1 + 2 = 3
    // units without the APN and 2 without the Wi-Fi lines.
    QCOMPARE(run.errLines(),
             QStringList {"site.cfg: note: left out of the files of units whose model lacks their page: the 3G line "
                          "\"APN:\" (line 3) from 3 units; the Wi-Fi lines \"SSID:\" (line 4), \"Password:\" (line 5), "
                          "\"Authentication:\" (line 6) from 2 units"});
    QCOMPARE(run.out, QStringLiteral("Wrote 4 configuration files to out; report: out/report.csv\n"));
    // Each file holds what its unit uses, so check agrees with the batch;
    // the Wi-Fi password goes only where there is Wi-Fi.
    const QMap<QString, QByteArray> files = UnitFiles(m_dir->filePath(QStringLiteral("out")));
    // The loop below would pass without a single check if there were no files.
    QCOMPARE(files.size(), 4);
    for (auto file = files.begin(); file != files.end(); ++file) {
        const ToolRun check = RunTool({"check", "--strict", "out/" + file.key()}, m_dir->path());
        QVERIFY2(check.exitCode == 0 && check.err.isEmpty(), qPrintable(file.key() + ": " + check.err));
    }
    QCOMPARE(files.value("CB-1/TavikEVSEConfig").contains("Password:secret123\r\n"), true);
    QCOMPARE(files.value("CB-3/TavikEVSEConfig").contains("APN:internet\r\nSSID:Depot\r\n"), true);
    // Of the template's eight lines the APN and three Wi-Fi lines go, and the identity comes in: 8
    // - 4 + 1 = 5. The identity stands before the server address, in the order of the file's
    // settings and not at the end.
    QCOMPARE(files.value("CB-2/TavikEVSEConfig"),
             QByteArray("Model Name:QVXE25C5AEF\r\nFactory default:0\r\nBack Office:2\r\nCharge Box ID:CB-2\r\n"
                        "Server URL:wss://csms.example.com/ocpp\r\n"));

    // A row that fills a page its model lacks still warns, on its cell.
    QVERIFY(!Write(QStringLiteral("units.csv"), "Model Name,Charge Box ID,SSID\nQVXE25C5AEF,CB-5,Yard\n").isEmpty());
    // A line of the template is meant for the whole fleet, but a cell is meant for its unit.
    // Leaving the cell out silently would drop something the user asked for, so it warns, and
    // --strict makes that an error.
    const ToolRun own = Batch(QStringLiteral("units.csv"), {QStringLiteral("--strict"), QStringLiteral("-q")});
    QCOMPARE(own.exitCode, 1);
    QVERIFY2(own.err.contains(QStringLiteral("units.csv:2:1: error: the unit's network option E (Ethernet) has no "
                                             "Wi-Fi; these settings are not used")),
             qPrintable(own.err));
}

// Each row holds damage that spreadsheets or hand editing do to a table. What could still be meant
// is a warning, such as a number in scientific notation; what cannot be used, such as a blank in
// an identity, is an error.
void TestBatchCommand::mangledCellsAreNamed()
{
    QVERIFY(!Write(QStringLiteral("site.cfg"), kMixedSite).isEmpty());
    QVERIFY(!Write(QStringLiteral("units.csv"),
                   "Model Name,Charge Box ID,Time Zone,DHCP Client,IP address,NetMask Address,Gateway Address,SSID\n"
                   "QVXE25C5AWF,1.23457E+10,8:00:00 AM,1,192.168.010.011,255.255.255.0,192.168.10.1,Depot \n"
                   "QVXE25C5AWF, CB-4,+08:00,1,192.168.10.12,255.255.255.0,192.168.10.1,\n"
                   "QVXE25C5AWF,CB 5,+08:00,0,,,,\n"
                   // As a spreadsheet with a decimal comma writes it.
                   "QVXE25C5AWF,\"4,90012E+11\",+08:00,1,192.168.10.15,255.255.255.0,192.168.10.1,\n")
                 .isEmpty());
    const ToolRun run = Batch(QStringLiteral("units.csv"));
    QCOMPARE(run.exitCode, 1);
    // Messages come in the order of the table, by line and then column, with warnings and errors
    // mixed. One cell can have both: the clock time in 2:3 is no valid code, and the warning
    // before it says how it came about. The template's note follows the cells, and the summary is
    // last.
    QCOMPARE(
        run.errLines(),
        QStringList({
            ("units.csv:2:2: warning: the cell holds \"1.23457E+10\", a long number as a spreadsheet shows it in "
             "scientific notation; format the column as Text and type the values again"),
            ("units.csv:2:3: warning: the time zone \"8:00:00 AM\" looks like a clock time, as a spreadsheet "
             "turns \"+08:00\" into; format the column as Text and type the codes again"),
            ("units.csv:2:3: error: \"Time Zone:\" takes a time zone code from -12:00 to +14:00 such as +08:00, "
             "not \"8:00:00 AM\""),
            ("units.csv:2:5: warning: the address \"192.168.010.011\" has a number with a leading zero, which "
             "some network stacks read as octal (010 as 8); write it without"),
            ("units.csv:2:8: warning: the value of \"SSID:\" ends with a space, which the charger takes as part of "
             "it: \"Depot \""),
            ("units.csv:3:2: error: the charge box identity \" CB-4\" holds a space; it goes into the back "
             "office's URL and the folder's name"),
            ("units.csv:4:2: error: the charge box identity \"CB 5\" holds a space; it goes into the back "
             "office's URL and the folder's name"),
            ("units.csv:5:2: warning: the cell holds \"4,90012E+11\", a long number as a spreadsheet shows it in "
             "scientific notation; format the column as Text and type the values again"),
            ("site.cfg: note: left out of the files of units whose model lacks their page: the 3G line \"APN:\" "
             "(line 3) from 2 units"),
            "Nothing written: 3 errors in 3 of 4 units, 5 warnings.",
        }));
}

// A Wi-Fi network name holds 32 bytes: a cell of 32 passes, 33 warns (é is
// two bytes as UTF-8, and the wizard's edit takes 31 characters).
void TestBatchCommand::ssidOf32BytesIsTheLimit()
{
    // Sixteen letters of two bytes make exactly 32 bytes, and the "x" in the second row makes 33.
    // Counted in characters they are 16 and 17, so a limit on characters would not notice the
    // second.
    const QByteArray e16 = QString(16, QChar(0xe9)).toUtf8();
    QVERIFY(!Write(QStringLiteral("units.csv"),
                   "Model Name,Charge Box ID,IP address,SSID\nQVXE25C5AWF,CB-1,192.168.1.11," + e16
                       + "\nQVXE25C5AWF,CB-2,192.168.1.12," + e16 + "x\n")
                 .isEmpty());
    const ToolRun run = Batch(QStringLiteral("units.csv"));
    // Too long a name is a warning, so both units are written.
    QCOMPARE(run.exitCode, 0);
    // Looks at the lines on the SSID alone, since the template's own warning and the note on the
    // 3G line are printed as well.
    QCOMPARE(
        run.errLines().filter(QStringLiteral("SSID")),
        QStringList {"units.csv:3:4: warning: the SSID takes 33 bytes as UTF-8; a Wi-Fi network name has at most 32"});
}

// Spreadsheets take a cell that begins with =, -, @ or + for a formula. The report puts an
// apostrophe before such a name, which makes it a text. The last row needs none and stays as it
// is.
void TestBatchCommand::reportOpensSafelyInSpreadsheets()
{
    QVERIFY(!Write(QStringLiteral("units.csv"),
                   "Charge Box ID,IP address\n=1+2,192.168.1.21\n-CB,192.168.1.22\n@CB,192.168.1.23\n"
                   "+CB,192.168.1.24\nCB-1,192.168.1.25\n")
                 .isEmpty());
    QCOMPARE(Batch(QStringLiteral("units.csv"), {QStringLiteral("-q")}).exitCode, 0);
    const QByteArray report = ReadFile(m_dir->filePath(QStringLiteral("out/report.csv")));
    QVERIFY(report.startsWith("\xEF\xBB\xBF"
                              "Folder,"));
    QStringList folders;
    // The first line is the header and is skipped, and the empty piece after the last line end is
    // passed over. Cutting at the first comma is enough because no folder name here holds one.
    for (const QByteArray& line : report.split('\n').mid(1)) {
        if (!line.isEmpty())
            folders << QString::fromUtf8(line.left(line.indexOf(',')));
    }
    QCOMPARE(folders, QStringList({"'=1+2", "'-CB", "'@CB", "'+CB", "CB-1"}));
    // The folders keep their names.
    QVERIFY(QFileInfo::exists(m_dir->filePath(QStringLiteral("out/=1+2/TavikEVSEConfig"))));
}

void TestBatchCommand::reportSeparatedAsTheTable()
{
    // A spreadsheet that saved the table with semicolons opens the report
    // in columns too.
    QVERIFY(!Write(QStringLiteral("units.csv"), "Model Name;Charge Box ID;IP address\nQVXE25C5AWF;CB-1;192.168.1.11\n")
                 .isEmpty());
    // The table does not set a net mask or a gateway, so those come from the template with the
    // rest.
    QCOMPARE(Batch(QStringLiteral("units.csv"), {QStringLiteral("-q")}).exitCode, 0);
    const QByteArray file = ReadFile(m_dir->filePath(QStringLiteral("out/CB-1/TavikEVSEConfig")));
    // With semicolons between the cells the comma in "Ethernet, Wi-Fi" needs no quotes, unlike in
    // a report with commas. The 25 settings are the template's 25 lines without the APN and with
    // the identity.
    QCOMPARE(ReadFile(m_dir->filePath(QStringLiteral("out/report.csv"))),
             "\xEF\xBB\xBF"
             "Folder;Model Name;Network pages;Settings written;SHA-256\r\n"
             "CB-1;QVXE25C5AWF;Ethernet, Wi-Fi;25;"
                 + QCryptographicHash::hash(file, QCryptographicHash::Sha256).toHex() + "\r\n");
}

void TestBatchCommand::plantedReportIsReadSafely_data()
{
    // A report.csv in a fleet folder is read as batch writes it, in either
    // separator, and a Folder cell batch could not have written is refused
    // before anything is probed, its controls escaped.
    QTest::addColumn<QByteArray>("report");
    QTest::addColumn<QString>("error"); // after "out/report.csv:"
    // The semicolon inside the planted text ends the cell, so the folder's name stops at "]0". The
    // expected text is a raw string: the message shows the escapes as letters, and the control
    // characters themselves never reach the terminal.
    QTest::newRow("control characters, semicolons")
        << QByteArray("\xEF\xBB\xBF"
                      "Folder;Model Name;Network pages;Settings written;SHA-256\r\n"
                      "x\x1b[2J\x1b]0;T\x07;QVXE25C5AWF;Ethernet;26;00\r\n")
        << R"(2: error: "x\x1b[2J\x1b]0" is not a unit's folder: it holds the control character \x1b)";
    // C2 9B is the UTF-8 form of the control character U+009B, which terminals can take for the
    // start of a command. The literal is split before the "1" because that is a hex digit and
    // would be read into the escape.
    QTest::newRow("a C1 control, commas")
        << QByteArray("Folder,Model Name,Network pages,Settings written,SHA-256\nCB\xc2\x9b"
                      "1,QVXE25C5AWF,Ethernet,26,00\n")
        << R"(2: error: "CB\u009b1" is not a unit's folder: it holds the control character \u009b)";
    // A name with a slash would lead out of the fleet's folder. A header with this one column is
    // enough for the report to be read.
    QTest::newRow("a path") << QByteArray("Folder\n../CB-1\n")
                            << R"(2: error: "../CB-1" is not a unit's folder: it holds "/")";
}

// The report is read by the probe command and not by batch, so the output folder is made by hand
// with nothing in it but the report.
void TestBatchCommand::plantedReportIsReadSafely()
{
    QFETCH(QByteArray, report);
    QFETCH(QString, error);
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("out")));
    QVERIFY(!Write(QStringLiteral("out/report.csv"), report).isEmpty());
    const ToolRun run = RunTool({QStringLiteral("probe"), QStringLiteral("out")}, m_dir->path());
    QCOMPARE(run.exitCode, 1);
    // Exactly one line: the bad cell ends the run, with no message about probing after it.
    QCOMPARE(run.errLines(), QStringList {QDir::toNativeSeparators(QStringLiteral("out/report.csv:")) + error});
}

void TestBatchCommand::tableInAnotherCodePage_data()
{
    // A plain "CSV" save on a Central European system is Windows-1250; read
    // as Windows-1252 its letters would silently become others.
    QTest::addColumn<QByteArray>("ssid"); // as the code page writes it
    QTest::addColumn<QString>("error"); // how the one line starts; empty when the table is read
    // A3 is the Polish L with stroke in Windows-1250 and the pound sign in Windows-1252, and 9F
    // differs likewise, while F3 is the same letter in both. The message shows the word both ways,
    // so that the user can see which one was meant.
    QTest::newRow("Windows-1250, Polish: Hala-\u0141\u00f3d\u017a")
        << QByteArray("Hala-\xa3\xf3"
                      "d\x9f")
        << QStringLiteral(
               "units.csv:3: error: the table is saved in Windows-1250 (Central European), not in Windows-1252: "
               "\"Hala-\u0141\u00f3d\u017a\" would be read as \"Hala-\u00a3\u00f3d\u0178\"; save it as CSV UTF-8, "
               "and each character a unit's file cannot hold is then named");
    // Several words differ, and the message takes the first. The pieces of the literal are split
    // where a letter after an escape is a hex digit.
    QTest::newRow("Windows-1250, Polish and Czech words")
        << QByteArray("\xaf"
                      "ar\xf3wka Cz\xea"
                      "stochowa \x9elu\x9dou\xe8k\xfd")
        << QStringLiteral("units.csv:3: error: the table is saved in Windows-1250 (Central European), not in "
                          "Windows-1252: \"\u017bar\u00f3wka\" would be read as \"\u00afar\u00f3wka\"");
    // Has to pass: these letters belong together in Western words, so there is no reason to
    // suspect another code page.
    QTest::newRow("Windows-1252, French and German") << QByteArray("Caf\xe9 Cr\xe8"
                                                                   "me Stra\xdf"
                                                                   "e Gr\xf6\xdf"
                                                                   "e")
                                                     << QString();
    // "²" reads as a Cyrillic letter in Windows-1251, beside Latin ones.
    QTest::newRow("Windows-1252, a symbol beside a letter") << QByteArray("Fl\xe4"
                                                                          "che 20m\xb2")
                                                            << QString();
}

void TestBatchCommand::tableInAnotherCodePage()
{
    QFETCH(QByteArray, ssid);
    QFETCH(QString, error);
    QVERIFY(!Write(QStringLiteral("units.csv"),
                   "Model Name,Charge Box ID,IP address,SSID\nQVXE25C5AWF,CB-1,192.168.1.11,Magazyn\n"
                   "QVXE25C5AWF,CB-2,192.168.1.12,"
                       + ssid + "\n")
                 .isEmpty());
    const ToolRun run = Batch(QStringLiteral("units.csv"), {QStringLiteral("-q")});
    if (error.isEmpty()) {
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        // The table and the file share Windows-1252, so the name's bytes go through unchanged and
        // can be compared as they are.
        QVERIFY(ReadFile(m_dir->filePath(QStringLiteral("out/CB-2/TavikEVSEConfig"))).contains("SSID:" + ssid));
    } else {
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.errLines().size(), 1);
        // Just the start is compared here; tablesOfEurope checks the whole message.
        QVERIFY2(run.errLines().first().startsWith(error), qPrintable(run.err));
        QVERIFY(!QFileInfo::exists(m_dir->filePath(QStringLiteral("out"))));
    }
}

namespace {

// A technician's table of a site's units, Wi-Fi models each with its own
// network name, as a spreadsheet saves it in the given code page.
QByteArray SiteTable(const QStringList& ssids, const char* codePage)
{
    // The unit at index i is CB-(i + 1) and stands on line i + 2, after the header. The names must
    // hold neither semicolons nor quotes, because nothing is quoted here.
    QString text = QStringLiteral("Model Name;Charge Box ID;SSID\r\n");
    for (qsizetype i = 0; i < ssids.size(); ++i)
        text += QStringLiteral("QVXE25C5AWF;CB-%1;%2\r\n").arg(i + 1).arg(ssids[i]);
    // These code pages are not among the encodings Qt handles itself. The encoder knows their
    // names where Qt is built with ICU.
    QStringEncoder encoder(codePage);
    return encoder(text);
}

// A word in one code page as another reads it.
QString ReadAs(const QString& word, const char* saved, const char* read)
{
    // Encodes the word as it was saved and decodes the bytes as the reader would. The Polish L
    // with stroke goes from Windows-1250 to the byte A3 and comes back from Windows-1252 as a
    // pound sign.
    QStringEncoder encoder(saved);
    QStringDecoder decoder(read);
    return decoder(QByteArray(encoder(word)));
}

} // namespace

void TestBatchCommand::tablesOfEurope_data()
{
    // Plain "CSV" saves on systems across Europe, read where the units'
    // files are written in Windows-1252: the ones in another code page are
    // refused, naming it, and the first word as meant and as it would be
    // read; the Western ones pass.
    QTest::addColumn<QByteArray>("codePage"); // the table was saved in
    QTest::addColumn<QStringList>("ssids");
    QTest::addColumn<QString>("savedIn"); // named by the error; empty when the table passes
    auto add = [](const char* name, const char* codePage, const QStringList& ssids, const QString& savedIn) {
        QTest::newRow(name) << QByteArray(codePage) << ssids << savedIn;
    };
    const QString central = QStringLiteral("Windows-1250 (Central European)");
    add("Czech, Windows-1250", "windows-1250",
        {"Přerov-Černá", "Brno-Žabovřesky", "Ostrava-Poruba", "Plzeň-Doubravka", "Hradec Králové"}, central);
    // One row has to be enough evidence, as a site may have a single unit.
    add("Czech, one row", "windows-1250", {"Přerov-Černá"}, central);
    add("Croatian, Windows-1250", "windows-1250", {"Čakovec", "Split-Žnjan", "Đakovo-Centar", "Šibenik"}, central);
    add("Hungarian, Windows-1250", "windows-1250",
        {"Győr-Ménfőcsanak", "Székesfehérvár", "Debrecen-Újkert", "Nyíregyháza", "Kőbánya"}, central);
    add("Romanian, Windows-1250", "windows-1250", {"Timişoara", "Braşov-Centru", "Constanţa", "Iaşi-Păcurari"},
        central);
    add("Polish, Windows-1250", "windows-1250", {"Łódź-Bałuty", "Wrocław", "Gdańsk-Oliwa", "Kraków"}, central);
    add("Lithuanian, Windows-1257", "windows-1257", {"Šiauliai", "Klaipėda", "Panevėžys", "Kėdainiai"},
        QStringLiteral("Windows-1257 (Baltic)"));
    add("Russian, Windows-1251", "windows-1251", {"Москва", "Новосибирск", "Казань-Центр", "Екатеринбург"},
        QStringLiteral("Windows-1251 (Cyrillic)"));
    add("Russian, one row", "windows-1251", {"Москва"}, QStringLiteral("Windows-1251 (Cyrillic)"));
    add("Greek, Windows-1253", "windows-1253", {"Αθήνα", "Θεσσαλονίκη", "Πάτρα", "Ηράκλειο"},
        QStringLiteral("Windows-1253 (Greek)"));
    // Words holding a well-formed UTF-8 character by chance ("Рі" is C2 B3,
    // "ΘΉ" C8 B9): still one 8-bit table, not a mixed one.
    add("Ukrainian and Russian, chance UTF-8 pairs", "windows-1251", {"Рівне", "Вінниця", "Щёлково", "Москва"},
        QStringLiteral("Windows-1251 (Cyrillic)"));
    add("Greek capitals, a chance UTF-8 pair", "windows-1253", {"ΑΘΉΝΑ", "Θεσσαλονίκη", "Πάτρα"},
        QStringLiteral("Windows-1253 (Greek)"));
    // The Western tables guard the other side: a detection that is too eager would refuse them.
    add("French, Windows-1252", "windows-1252", {"Garçon-Sud", "Orléans-Gare", "Besançon", "Évry", "Châlons"}, {});
    add("German, Windows-1252", "windows-1252", {"Düsseldorf-Süd", "München-Ost", "Straße-Nord", "Lübeck"}, {});
    add("Spanish, Windows-1252", "windows-1252", {"A Coruña", "Málaga-Puerto", "Cádiz", "Logroño"}, {});
    add("Portuguese, Windows-1252", "windows-1252", {"São Paulo", "Évora", "Guimarães", "Setúbal"}, {});
    add("Nordic, Windows-1252", "windows-1252", {"Tromsø", "Ålesund", "Ærøskøbing", "Göteborg-Älvsborg"}, {});
    add("German, one row", "windows-1252", {"Düsseldorf-Süd"}, {});
    add("Nordic, one row", "windows-1252", {"Tromsø"}, {});
}

// Builds the table's bytes in the row's code page and runs the batch on them, plain and with
// --strict. A table in another code page is an error in both cases, and a Western one must not
// even warn.
void TestBatchCommand::tablesOfEurope()
{
    QFETCH(QByteArray, codePage);
    QFETCH(QStringList, ssids);
    QFETCH(QString, savedIn);
    QVERIFY(!Write(QStringLiteral("site.cfg"), kMixedSite).isEmpty());
    QVERIFY(!Write(QStringLiteral("units.csv"), SiteTable(ssids, codePage.constData())).isEmpty());
    for (const QStringList& more : {QStringList {}, QStringList {QStringLiteral("--strict")}}) {
        const ToolRun run = Batch(QStringLiteral("units.csv"), more);
        if (savedIn.isEmpty()) {
            QVERIFY2(run.exitCode == 0, qPrintable(run.err));
            // What was written reads back as typed, and passes check.
            for (qsizetype i = 0; i < ssids.size(); ++i) {
                const QString file = QStringLiteral("out/CB-%1/TavikEVSEConfig").arg(i + 1);
                QVERIFY(
                    ReadFile(m_dir->filePath(file)).contains("SSID:" + QByteArray::fromStdString(ToAnsi(ssids[i]))));
                const ToolRun check = RunTool({"check", "--strict", file}, m_dir->path());
                QVERIFY2(check.exitCode == 0, qPrintable(check.err));
            }
            // The second pass would otherwise find the first one's files and be refused for them,
            // as neither run has --force.
            QVERIFY(QDir(m_dir->filePath(QStringLiteral("out"))).removeRecursively());
            continue;
        }
        QCOMPARE(run.exitCode, 1);
        const QString meant = ssids.first();
        // The word is computed both ways from the row's data. The message ends with the option
        // that names the code page, in the spelling the program accepts. The last line gives no
        // counts, since no unit was read.
        QCOMPARE(run.errLines(),
                 QStringList({QStringLiteral("units.csv:2: error: the table is saved in %1, not in Windows-1252: "
                                             "\"%2\" would be read as \"%3\"; save it as CSV UTF-8, and each "
                                             "character a unit's file cannot hold is then named; or read it in its "
                                             "code page with --encoding %4")
                                  .arg(savedIn, meant, ReadAs(meant, codePage.constData(), "windows-1252"),
                                       QString::fromLatin1(codePage)),
                              QStringLiteral("Nothing written.")}));
        QVERIFY(!QFileInfo::exists(m_dir->filePath(QStringLiteral("out"))));
    }
}

void TestBatchCommand::tableReadInTheCodePageNamed_data()
{
    // With --encoding the table is read as it was saved; each character the
    // units' files (Windows-1252) cannot hold is then named, and a table
    // whose letters they hold is written.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("codePage");
    QTest::addColumn<QStringList>("ssids");
    QTest::addColumn<QStringList>("errors"); // empty when the files are written
    // One error for each cell, naming its first character that does not fit: the first cell has
    // two such letters, and U+0159 comes before U+010C. The second row has accents that
    // Windows-1252 also holds and gets no error.
    QTest::newRow("Czech, with letters Windows-1252 lacks")
        << QStringList {"--encoding", "windows-1250"} << QByteArray("windows-1250")
        << QStringList {"Přerov-Černá", "Hradec Králové", "Plzeň"}
        << QStringList {"units.csv:2:3: error: the cell holds the character U+0159, which the file's 8-bit code page "
                        "(Windows-1252) cannot hold",
                        "units.csv:4:3: error: the cell holds the character U+0148, which the file's 8-bit code page "
                        "(Windows-1252) cannot hold"};
    // The name of the code page is taken in any case, and the capital letters with a caron in
    // these words are in Windows-1252 too, so the table can be written.
    QTest::newRow("Czech, every letter in Windows-1252, the name in capitals")
        << QStringList {"--encoding", "WINDOWS-1250"} << QByteArray("windows-1250")
        << QStringList {"Hradec Králové", "Šumperk", "Žatec-Jih"} << QStringList {};
    // Here a short alias names the code page. No Cyrillic letter is in Windows-1252, so each cell
    // is refused at its first letter.
    QTest::newRow("Russian") << QStringList {"--encoding", "cp1251"} << QByteArray("windows-1251")
                             << QStringList {"Москва", "Казань"}
                             << QStringList {"units.csv:2:3: error: the cell holds the character U+041C, which the "
                                             "file's 8-bit code page (Windows-1252) cannot hold",
                                             "units.csv:3:3: error: the cell holds the character U+041A, which the "
                                             "file's 8-bit code page (Windows-1252) cannot hold"};
    // The name holds two bytes that also form a UTF-8 character. With the code page given there is
    // nothing to detect, and the error is about the first Cyrillic letter.
    QTest::newRow("Ukrainian, a chance UTF-8 pair")
        << QStringList {"--encoding", "windows-1251"} << QByteArray("windows-1251") << QStringList {"Рівне"}
        << QStringList {"units.csv:2:3: error: the cell holds the "
                        "character U+0420, which the file's 8-bit code "
                        "page (Windows-1252) cannot hold"};
    // Naming the code page that is assumed anyway changes nothing.
    QTest::newRow("Western table named as Western")
        << QStringList {"--encoding", "windows-1252"} << QByteArray("windows-1252")
        << QStringList {"Orléans-Gare", "Besançon"} << QStringList {};
}

// The same tables that are refused without the option are read here, so what remains is whether
// each letter has a place in the units' files.
void TestBatchCommand::tableReadInTheCodePageNamed()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, codePage);
    QFETCH(QStringList, ssids);
    QFETCH(QStringList, errors);
    QVERIFY(!Write(QStringLiteral("site.cfg"), kMixedSite).isEmpty());
    QVERIFY(!Write(QStringLiteral("units.csv"), SiteTable(ssids, codePage.constData())).isEmpty());
    const ToolRun run = Batch(QStringLiteral("units.csv"), arguments + QStringList {QStringLiteral("-q")});
    if (!errors.isEmpty()) {
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.errLines(), errors);
        QVERIFY(!QFileInfo::exists(m_dir->filePath(QStringLiteral("out"))));
        return;
    }
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    for (qsizetype i = 0; i < ssids.size(); ++i) {
        const QString file = QStringLiteral("out/CB-%1/TavikEVSEConfig").arg(i + 1);
        // The expected bytes come from the text and not from the table, because the table's code
        // page and the file's can differ.
        QVERIFY(ReadFile(m_dir->filePath(file)).contains("SSID:" + QByteArray::fromStdString(ToAnsi(ssids[i]))));
        const ToolRun check = RunTool({"check", "--strict", file}, m_dir->path());
        QVERIFY2(check.exitCode == 0, qPrintable(check.err));
    }
}

void TestBatchCommand::tableMixingEncodings_data()
{
    // Rows pasted together from a UTF-8 table and a Windows-1252 one: no one
    // encoding reads both, and each reading would spoil one kind of row.
    // The first line of the error for `batch` and `batch --strict`.
    QTest::addColumn<QByteArray>("table");
    QTest::addColumn<QString>("error");
    const QByteArray header = "Model Name,Charge Box ID,SSID\r\n";
    // In the first row the accented letter is C3 A9, which is UTF-8. In the second it is E9
    // followed by an "a", which UTF-8 does not allow.
    QTest::newRow("a UTF-8 row, then a Windows-1252 row")
        << header + "QVXE25C5AWF,CB-1," + QStringLiteral("Orléans").toUtf8()
            + "\r\nQVXE25C5AWF,CB-2,Orl\xe9"
              "ans\r\n"
        << QStringLiteral("units.csv:2: error: the table mixes encodings: line 2 is UTF-8 and line 3 is not, so that "
                          "no one encoding reads both; save it again as CSV UTF-8 and check their letters");
    QTest::newRow("a Windows-1252 row, then a UTF-8 row, lines ended by CR")
        << QByteArray("Model Name,Charge Box ID,SSID\rQVXE25C5AWF,CB-1,Ma\xdf\rQVXE25C5AWF,CB-2,")
            + QStringLiteral("Straße").toUtf8() + "\r"
        << QStringLiteral("units.csv:2: error: the table mixes encodings: line 3 is UTF-8 and line 2 is not, so that "
                          "no one encoding reads both; save it again as CSV UTF-8 and check their letters");
    QTest::newRow("a byte order mark, then a Windows-1252 row")
        << "\xef\xbb\xbf" + header + "QVXE25C5AWF,CB-1,Gar\xe7on\r\n"
        << QStringLiteral("units.csv:1: error: the table mixes encodings: line 1 is UTF-8 and line 2 is not, so that "
                          "no one encoding reads both; save it again as CSV UTF-8 and check their letters");
    // Not mixed: UTF-16 whose pair C3 8A reads as a UTF-8 character, its
    // mark as bytes that are not; its one error is the character itself.
    QStringEncoder utf16(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    // U+8AC3 is stored low byte first, as C3 8A, and the mark FF FE is not valid UTF-8. Looked at
    // byte by byte the table would seem mixed, so the mark has to be honoured before the lines are
    // compared.
    QTest::newRow("UTF-16 behind its mark, never mixed")
        << QByteArray(utf16(QStringLiteral("Model Name,Charge Box ID,SSID\r\nQVXE25C5AWF,CB-1,\u8ac3\r\n")))
        << QStringLiteral("units.csv:2:3: error: the cell holds the character U+8AC3, which the file's 8-bit code "
                          "page (Windows-1252) cannot hold");
}

void TestBatchCommand::tableMixingEncodings()
{
    QFETCH(QByteArray, table);
    QFETCH(QString, error);
    QVERIFY(!Write(QStringLiteral("site.cfg"), kMixedSite).isEmpty());
    QVERIFY(!Write(QStringLiteral("units.csv"), table).isEmpty());
    for (const QString& strict : {QString(), QStringLiteral("--strict")}) {
        // One run is quiet and the other strict. The strict one may print a summary after the
        // error, which is why just the first line is compared.
        const ToolRun run = Batch(QStringLiteral("units.csv"), {strict.isEmpty() ? QStringLiteral("-q") : strict});
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.errLines().first(), error);
        QVERIFY(!QFileInfo::exists(m_dir->filePath(QStringLiteral("out"))));
    }
}

// The second table names one of the three units. --force replaces that unit's file and must not
// clear away the others, which may belong to another table for the same folder.
void TestBatchCommand::foldersOfOtherUnitsAreLeftAndCounted()
{
    QVERIFY(!Write(QStringLiteral("units.csv"),
                   "Charge Box ID,IP address\nCB-1,192.168.1.21\nCB-2,192.168.1.22\nCB-3,192.168.1.23\n")
                 .isEmpty());
    QCOMPARE(Batch(QStringLiteral("units.csv"), {QStringLiteral("-q")}).exitCode, 0);
    const QString out = m_dir->filePath(QStringLiteral("out"));
    const QByteArray old = ReadFile(out + QStringLiteral("/CB-3/TavikEVSEConfig"));
    QVERIFY(!Write(QStringLiteral("units.csv"), "Charge Box ID,IP address\nCB-1,192.168.1.31\n").isEmpty());
    const ToolRun run = Batch(QStringLiteral("units.csv"), {QStringLiteral("--force")});
    QCOMPARE(run.exitCode, 0);
    // Three folders less the one named leaves two. They are told on standard output, after the
    // summary, as they are no warning.
    QCOMPARE(run.outLines(),
             QStringList({"Wrote 1 configuration file to out (1 warning); report: out/report.csv",
                          "2 unit folders in out that this table does not name were left as they were."}));
    QCOMPARE(ReadFile(out + QStringLiteral("/CB-3/TavikEVSEConfig")), old);
}

// A rollout's table is far larger than any configuration file: its size
// alone never refuses it (here blank lines, which name no unit, make it
// larger than 1 MiB).
void TestBatchCommand::tableOfARolloutIsRead()
{
    QByteArray table = "Charge Box ID,IP address\r\nCB-1,192.168.1.21\r\nCB-2,192.168.1.22\r\n";
    // Two MiB of line feeds after two real rows. Each is a blank line, so the table is large but
    // still has two units, and the run stays short.
    table += QByteArray(qsizetype(2) * 1024 * 1024, '\n');
    QVERIFY(!Write(QStringLiteral("units.csv"), table).isEmpty());
    const ToolRun run = Batch(QStringLiteral("units.csv"), {QStringLiteral("-q")});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QVERIFY(QFileInfo::exists(m_dir->filePath(QStringLiteral("out/CB-2/TavikEVSEConfig"))));
}

// Exit code 2 is for a command line that cannot be used, and 1 for one that is fine but names a
// file that cannot be read. Asking for help is a success.
void TestBatchCommand::commandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("printed"); // a part of what the program prints

    // The help has to explain the folder name of a unit without an identity, which is made from
    // its table line.
    QTest::newRow("help") << QStringList {"batch", "--help"} << 0 << QStringLiteral("unit-LINE");
    QTest::newRow("no template") << QStringList {"batch", "units.csv", "--out", "out"} << 2
                                 << QStringLiteral("--template is required");
    QTest::newRow("no out") << QStringList {"batch", "--template", "site.cfg", "units.csv"} << 2
                            << QStringLiteral("--out is required");
    // The text stops before the reason, which comes from the system and may differ between
    // machines.
    QTest::newRow("missing table") << QStringList {"batch", "--template", "site.cfg", "none.csv", "--out", "out"} << 1
                                   << QStringLiteral("none.csv: error: cannot read the file: ");
    // No units.csv exists in this test, yet the exit code is 2: the options are checked before a
    // file is opened. The message lists the names that are accepted.
    QTest::newRow("unknown code page")
        << QStringList {"batch", "--template", "site.cfg", "units.csv", "--out", "out", "--encoding", "latin2"} << 2
        << QStringLiteral("unknown code page \"latin2\"; accepted: windows-1250, windows-1251, windows-1252, "
                          "windows-1253, windows-1254, windows-1255, windows-1256, windows-1257, windows-1258");
    QTest::newRow("help names the encodings")
        << QStringList {"batch", "--help"} << 0 << QStringLiteral("--encoding NAME");
}

void TestBatchCommand::commandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, printed);
    // Runs the arguments as they are, since Batch would add the options whose absence is tested
    // here.
    const ToolRun run = RunTool(arguments, m_dir->path());
    QCOMPARE(run.exitCode, exitCode);
    // Both streams are searched together, because the help and the errors need not go to the same
    // one. The whole output is shown when the text is missing.
    QVERIFY2((run.out + run.err).contains(printed), qPrintable(run.out + run.err));
    QVERIFY(!QFileInfo::exists(m_dir->filePath(QStringLiteral("out"))));
}

// Just a core application is created, so the test runs without a display; the program under test
// is a process of its own.
QTEST_GUILESS_MAIN(TestBatchCommand)
#include "tst_batch_command.moc"
