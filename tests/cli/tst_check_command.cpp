// stelvor-config check and show as a process: the lines they print, and their
// exit codes.

#include "config/OptionLists.h"
#include "support/SpecialFiles.h"
#include "support/SystemText.h"
#include "support/ToolRun.h"
#include "text/AnsiText.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

namespace {

const QString kFixtures = QStringLiteral(FIXTURES_DIR "/end_to_end");

} // namespace

class TestCheckCommand : public QObject {
    Q_OBJECT
private slots:
    void init();
    void wizardFilesPass();
    void problems_data();
    void problems();
    void strictCountsWarnings();
    void unreadableFile();
    void specialFilesRefused_data();
    void specialFilesRefused();
    void commandLine_data();
    void commandLine();
    void showInWords();
    void showJson();
    void showRefusesFileWithErrors();
    void hostileBytesEscaped_data();
    void hostileBytesEscaped();
    void pathsShownEscaped();
    void showsEditorsUtf8AsWritten();
    void fieldsListsEveryLine();
    void helpIsWrittenForPeople();
    void urlPassword_data();
    void urlPassword();

private:
    QString Write(const QByteArray& bytes, const QString& name = QStringLiteral("TavikEVSEConfig"));
    QTemporaryDir m_dir;
};

void TestCheckCommand::init() { QVERIFY(m_dir.isValid()); }

QString TestCheckCommand::Write(const QByteArray& bytes, const QString& name)
{
    QString path = m_dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        return {};
    return path;
}

void TestCheckCommand::wizardFilesPass()
{
    // Every file the wizard wrote in the end-to-end runs has no error; the
    // two without any remark print nothing at all.
    const QStringList files = QDir(kFixtures).entryList({QStringLiteral("*.cfg")});
    QVERIFY(files.size() >= 7);
    for (const QString& name : files) {
        const ToolRun run = RunTool({QStringLiteral("check"), kFixtures + QLatin1Char('/') + name});
        QVERIFY2(run.exitCode == 0, qPrintable(name + QStringLiteral(": ") + run.err));
        QVERIFY2(!run.err.contains(QStringLiteral(": error:")), qPrintable(run.err));
    }
    const ToolRun quiet = RunTool({QStringLiteral("check"), kFixtures + QStringLiteral("/network_e.cfg"),
                                   kFixtures + QStringLiteral("/factory_default_on.cfg")});
    QCOMPARE(quiet.exitCode, 0);
    QCOMPARE(quiet.err, QString());
    QCOMPARE(quiet.out, QString());
}

void TestCheckCommand::problems_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("lines"); // after "FILE:"

    const QByteArray head = "Model Name:QVXE25C5AWF\r\nFactory default:0\r\n";
    QTest::newRow("unknown label, doubled label, bad code")
        << QByteArray(head + "Time Zone:+8\r\nMaximum power:22\r\nTime Zone:+08:00\r\n") << 1
        << QStringList {
               R"(3: error: "Time Zone:" takes a time zone code from -12:00 to +14:00 such as +08:00, not "+8")",
               "4: error: \"Maximum power:\" is not a label of the configuration file",
               "5: error: \"Time Zone:\" stands twice; first on line 3",
           };
    QTest::newRow("missing lines, refused model name")
        << QByteArray("Model Name:QVXE26C5AWF\n") << 1
        << QStringList {
               "1: error: the model name \"QVXE26C5AWF\" is refused: Maximum Output is not in the list!!",
               "1: error: the file has no \"Factory default:\" line",
           };
    QTest::newRow("address without static DHCP, identity without EAP")
        << QByteArray(head + "DHCP Client:0\nIP address:10.0.0.2\nAuthentication:0\nIdentity:tech\n") << 1
        << QStringList {
               R"(4: error: "IP address:" needs "DHCP Client:1" (Off); line 3 has "DHCP Client:0" (On))",
               "6: error: \"Identity:\" needs \"Authentication:1\" (WPA-EAP) or \"Authentication:2\" (802.1x); line 5 "
               "has \"Authentication:0\" (WPA-PSK)",
           };
    QTest::newRow("settings beside factory default On")
        << QByteArray("Model Name:QVXE25C5AWF\nFactory default:1\nTime Zone:+08:00\n") << 1
        << QStringList {"3: error: no setting goes with \"Factory default:1\" (On) on line 2"};
    QTest::newRow("texts too long, bad address")
        << QByteArray(head
                      + "Charge Box ID:ABCDEFGHIJKLMNOPQRSTU\nDHCP Client:1\nIP address:10.0.0.256\n"
                        "NetMask Address:255.255.255.0\nGateway Address:10.0.0.1\n")
        << 1
        << QStringList {
               "3: error: \"Charge Box ID:\" holds 21 characters; the wizard takes at most 20",
               R"(5: error: "IP address:" must be four numbers from 0 to 255 joined by dots, not "10.0.0.256")",
           };
    QTest::newRow("warnings only")
        << QByteArray("Model Name:QVXE25C5AEF\nFactory default:0\nDHCP Client:1\nIP address:10.0.0.255\n"
                      "NetMask Address:255.255.255.0\nGateway Address:10.1.0.1\nSSID:Depot\n"
                      "Server URL:ws://cs.example.com/ocpp\n")
        << 0
        << QStringList {
               "4: warning: 10.0.0.255 is the broadcast address of its subnet, not a unit's",
               "6: warning: the gateway 10.1.0.1 is outside the subnet of 10.0.0.255/255.255.255.0",
               "7: warning: the unit's network option E (Ethernet) has no Wi-Fi; these settings are not used",
               "8: warning: the connection to the back office is not encrypted (ws://); use wss:// where the back "
               "office offers it",
           };
    QTest::newRow("mask with a gap, gateway on the unit's own address, network address")
        << QByteArray("Model Name:QVXE25C5AEF\nFactory default:0\nDHCP Client:1\nIP address:10.0.0.0\n"
                      "NetMask Address:255.0.255.0\nGateway Address:10.0.0.0\nDHCP Client:1\n")
        << 1
        << QStringList {
               "5: warning: the network mask 255.0.255.0 is not a run of ones followed by zeros",
               "6: warning: the gateway is the unit's own address",
               "7: error: \"DHCP Client:\" stands twice; first on line 3",
           };
    QTest::newRow("network address of a subnet")
        << QByteArray("Model Name:QVXE25C5AEF\nFactory default:0\nDHCP Client:1\nIP address:192.168.4.0\n"
                      "NetMask Address:255.255.252.0\nGateway Address:192.168.4.1\n")
        << 0 << QStringList {"4: warning: 192.168.4.0 is the network address of its subnet, not a unit's"};
    QTest::newRow("pre-shared key too short, SSID too long as UTF-8, not a websocket URL")
        << QByteArray("Model Name:QVXE25C5AWF\nFactory default:0\nSSID:\xe9\xe9\xe9\xe9\xe9\xe9\xe9\xe9\xe9\xe9"
                      "\xe9\xe9\xe9\xe9\xe9\xe9\xe9\nPassword:short\nAuthentication:0\n"
                      "Server URL:https://cs.example.com/\n")
        << 0
        << QStringList {
               "3: warning: the SSID takes 34 bytes as UTF-8; a Wi-Fi network name has at most 32",
               "4: warning: a WPA pre-shared key has 8 to 63 characters; this password has 5",
               "6: warning: the server URL is not a ws:// or wss:// address, which is what the charger speaks",
           };
    // A Wi-Fi network name holds 32 bytes; the warning starts at the 33rd.
    QTest::newRow("SSID of exactly 32 bytes as UTF-8")
        << QByteArray("Model Name:QVXE25C5AWF\nFactory default:0\nSSID:" + QByteArray(16, '\xe9') + "\n") << 0
        << QStringList {};
    QTest::newRow("SSID of 33 bytes as UTF-8")
        << QByteArray("Model Name:QVXE25C5AWF\nFactory default:0\nSSID:" + QByteArray(16, '\xe9') + "x\n") << 0
        << QStringList {"3: warning: the SSID takes 33 bytes as UTF-8; a Wi-Fi network name has at most 32"};
    QTest::newRow("address numbers with a leading zero")
        << QByteArray(head
                      + "DHCP Client:1\nIP address:192.168.010.011\nNetMask Address:255.255.255.0\n"
                        "Gateway Address:192.168.10.1\n")
        << 0
        << QStringList {"4: warning: the address \"192.168.010.011\" has a number with a leading zero, which some "
                        "network stacks read as octal (010 as 8); write it without"};
    QTest::newRow("UTF-8 but for one sequence")
        << QByteArray(head + "SSID:Caf\xc3\xa9\nCharge Box ID:CB\xc0\xaf\n") << 0
        << QStringList {"3: warning: the file mixes encodings: line 4 holds bytes that are not UTF-8, so the file is "
                        "read as Windows-1252, but line 3 holds a UTF-8 character, which then reads as other "
                        "characters; save the file in one encoding (from the wizard, or as UTF-8 after correcting it)"};
    QTest::newRow("control characters are shown escaped")
        << QByteArray(head + "\x1b[2J:x\n") << 1
        << QStringList {R"(3: error: "\x1b[2J:" is not a label of the configuration file)"};
}

void TestCheckCommand::problems()
{
    QFETCH(QByteArray, file);
    QFETCH(int, exitCode);
    QFETCH(QStringList, lines);

    const QString path = Write(file);
    const ToolRun run = RunTool({QStringLiteral("check"), path});
    QStringList expected;
    for (const QString& line : lines)
        expected << path + QLatin1Char(':') + line;
    QCOMPARE(run.errLines(), expected);
    QCOMPARE(run.exitCode, exitCode);
}

void TestCheckCommand::strictCountsWarnings()
{
    const QString path = Write("Model Name:QVXE25C5AWF\nFactory default:0\nServer URL:ws://cs.example.com/\n");
    const ToolRun lax = RunTool({QStringLiteral("check"), path});
    QCOMPARE(lax.exitCode, 0);
    QVERIFY(lax.err.contains(QStringLiteral(":3: warning: ")));
    const ToolRun strict = RunTool({QStringLiteral("check"), QStringLiteral("--strict"), path});
    QCOMPARE(strict.exitCode, 1);
    QVERIFY(strict.err.contains(QStringLiteral(":3: error: ")));
}

void TestCheckCommand::unreadableFile()
{
    // A missing file is reported and the others are still checked.
    const QString good = kFixtures + QStringLiteral("/network_e.cfg");
    const QString missing = m_dir.filePath(QStringLiteral("nothing-here"));
    const ToolRun run = RunTool({QStringLiteral("check"), missing, good});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.errLines(),
             QStringList {missing + QStringLiteral(": error: cannot read the file: ") + NoSuchFileWords()});
}

// A FILE that is no configuration file's: every command that reads one
// refuses it at once, without waiting on a FIFO or reading an endless
// device.
void TestCheckCommand::specialFilesRefused_data()
{
    QTest::addColumn<QStringList>("command"); // FILE stands for the file
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("why");

    const QStringList commands[] = {
        {"check", "FILE"},
        {"show", "FILE"},
        {"show", "--json", "FILE"},
        {"probe", "FILE"},
        {"batch", "--template", "FILE", "units.csv", "--out", "out"},
    };
    const QString kinds[][2] = {
        {"fifo", "it is a pipe (FIFO), not a file"},
        {"/dev/zero", "it is a device, not a file"},
        {"folder", "it is a folder, not a file"},
        {"large", "it holds more than 1024 KiB, far more than any configuration file or table of units"},
    };
    for (const QStringList& command : commands) {
        for (const auto& kind : kinds) {
            // A folder given to probe is a batch's output folder; one that is
            // not is refused by the fleet's own tests.
            if (command.first() == QLatin1String("probe") && kind[0] == QLatin1String("folder"))
                continue;
            if (!SpecialFiles::Exists(kind[0]))
                continue;
            QTest::addRow("%s %s", qPrintable(command.join(' ')), qPrintable(kind[0])) << command << kind[0] << kind[1];
        }
    }
    if (SpecialFiles::Exists(QStringLiteral("fifo")))
        QTest::newRow("batch with a FIFO as the table")
            << QStringList {"batch", "--template", "site.cfg", "FILE", "--out", "out"} << "fifo"
            << "it is a pipe (FIFO), not a file";
}

void TestCheckCommand::specialFilesRefused()
{
    QFETCH(QStringList, command);
    QFETCH(QString, kind);
    QFETCH(QString, why);
    QString path = m_dir.filePath(QStringLiteral("input"));
    QFile::remove(path);
    QDir(m_dir.path()).rmdir(QStringLiteral("input"));
    if (kind == QLatin1String("fifo"))
        QVERIFY(SpecialFiles::MakeFifo(path));
    else if (kind == QLatin1String("folder"))
        QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("input")));
    else if (kind == QLatin1String("large"))
        QVERIFY(
            !Write("Model Name:QVXE25C5AWF\nFactory default:0\n" + QByteArray(2 << 20, 'x'), QStringLiteral("input"))
                 .isEmpty());
    else
        path = kind;
    QVERIFY(!Write("Model Name:QVXE25C5AWF\nFactory default:0\n", QStringLiteral("site.cfg")).isEmpty());
    QVERIFY(!Write("Charge Box ID\nCB-1\n", QStringLiteral("units.csv")).isEmpty());
    command.replaceInStrings(QRegularExpression(QStringLiteral("^FILE$")), path);

    const ToolRun run = RunTool(command, m_dir.path());
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.out, QString());
    QCOMPARE(run.errLines(), QStringList {path + QStringLiteral(": error: cannot read the file: ") + why});
    QVERIFY(!QFileInfo::exists(m_dir.filePath(QStringLiteral("out"))));
}

void TestCheckCommand::commandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("outStart");

    QTest::newRow("help") << QStringList {"--help"} << 0 << "Checks, explains and makes configuration files";
    QTest::newRow("check help") << QStringList {"check", "--help"} << 0 << "Check configuration files";
    QTest::newRow("version") << QStringList {"--version"} << 0 << "stelvor-config ";
    QTest::newRow("no command") << QStringList {} << 2 << "";
    QTest::newRow("unknown command") << QStringList {"frobnicate"} << 2 << "";
    QTest::newRow("check without a file") << QStringList {"check"} << 2 << "";
    QTest::newRow("unknown option") << QStringList {"check", "--sloppy", "x"} << 2 << "";
}

void TestCheckCommand::commandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, outStart);

    const ToolRun run = RunTool(arguments);
    QCOMPARE(run.exitCode, exitCode);
    if (!outStart.isEmpty())
        QVERIFY2(run.out.startsWith(outStart), qPrintable(run.out));
    if (exitCode == 2)
        QVERIFY(!run.err.isEmpty());
}

void TestCheckCommand::showInWords()
{
    const ToolRun run = RunTool({QStringLiteral("show"), kFixtures + QStringLiteral("/network_w.cfg")});
    QCOMPARE(run.exitCode, 0);
    const QStringList lines = run.outLines();
    QCOMPARE(lines.value(0), QStringLiteral("Model name: QVXT25G4DWF"));
    QVERIFY(lines.contains(QStringLiteral("  8      4    cable length: 4 m")));
    QVERIFY(lines.contains(QStringLiteral("  10     W    network option: network pages: Ethernet, Wi-Fi")));
    QVERIFY(lines.contains(QStringLiteral("Factory default: Off")));
    QVERIFY(lines.contains(QStringLiteral("  Time Zone:             UTC+05:45")));
    QVERIFY(lines.contains(QStringLiteral("  Maximum charging SOC:  100%")));
    QVERIFY(lines.contains(QStringLiteral("  Prorocol:              None")));
    QVERIFY(lines.contains(QStringLiteral("  Password:              ********")));
    QVERIFY(!run.out.contains(QStringLiteral("secret")));

    const ToolRun secrets = RunTool(
        {QStringLiteral("show"), QStringLiteral("--show-secrets"), kFixtures + QStringLiteral("/network_w.cfg")});
    QVERIFY(secrets.outLines().contains(QStringLiteral("  Password:              secret")));
}

void TestCheckCommand::showJson()
{
    const ToolRun run
        = RunTool({QStringLiteral("show"), QStringLiteral("--json"), kFixtures + QStringLiteral("/network_a.cfg")});
    QCOMPARE(run.exitCode, 0);
    QJsonParseError error {};
    const QJsonObject json = QJsonDocument::fromJson(run.out.toUtf8(), &error).object();
    QCOMPARE(error.error, QJsonParseError::NoError);
    const QJsonObject model = json.value("modelName").toObject();
    QCOMPARE(model.value("text").toString(), QStringLiteral("QVXE25C5AAF"));
    QCOMPARE(model.value("cableLengthMetres").toInt(), 5);
    QCOMPARE(model.value("networkPages").toArray(), QJsonArray({"Ethernet", "3G", "Wi-Fi"}));
    QCOMPARE(json.value("factoryDefault").toString(), QStringLiteral("Off"));
    const QJsonArray settings = json.value("settings").toArray();
    QCOMPARE(settings.size(), 24);
    const QJsonObject authentication = settings.at(0).toObject();
    QCOMPARE(authentication.value("label").toString(), QStringLiteral("Authentication Mode"));
    QCOMPARE(authentication.value("value").toString(), QStringLiteral("3"));
    QCOMPARE(authentication.value("shown").toString(), QStringLiteral("OCPP"));
    QCOMPARE(authentication.value("line").toInt(), 3);
    for (const auto& setting : settings)
        QVERIFY(!setting.toObject().value("value").toString().contains(QStringLiteral("p%ss")));
}

void TestCheckCommand::showRefusesFileWithErrors()
{
    const QString path = Write("Model Name:QVXE25C5AWF\nFactory default:2\n");
    const ToolRun run = RunTool({QStringLiteral("show"), path});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.out, QString());
    QCOMPARE(run.errLines(),
             QStringList {path + QStringLiteral(":2: error: \"Factory default:\" takes 0 (Off) or 1 (On), not \"2\"")});
}

namespace {

// Whether a terminal would take any of the text as a control: C0 (but the
// line end), DEL or C1.
bool HasRawControls(const QString& out)
{
    for (const QChar c : out) {
        const char16_t u = c.unicode();
        if ((u < 0x20 && u != u'\n') || (u >= 0x7F && u <= 0x9F))
            return true;
    }
    return false;
}

} // namespace

// Escape sequences planted in a file (set the title, clear the screen), and
// the Windows-1252 bytes that are C1 controls (0x9D is OSC), come out
// escaped from check, show and show --json; check warns about each value.
void TestCheckCommand::hostileBytesEscaped_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("warning"); // of check, after "FILE:5: warning: "
    QTest::addColumn<QString>("shown"); // the value as show prints it
    QTest::addColumn<QString>("json"); // the value in show --json, as parsed

    QTest::newRow("title and clear screen")
        << QByteArray("SSID:a\x1b]0;owned\x07\x1b[2Jb")
        << "\"SSID:\" holds a control character, which a charger may show or take wrongly: "
           "\"a\\x1b]0;owned\\x07\\x1b[2Jb\""
        << R"(a\x1b]0;owned\x07\x1b[2Jb)" << QStringLiteral("a\x1b]0;owned\x07\x1b[2Jb");
    QTest::newRow("C1 from Windows-1252")
        << QByteArray("SSID:x\x9d\x8d\x8f\x90y")
        << "\"SSID:\" holds a control character, which a charger may show or take wrongly: "
           "\"x\\u009d\\u008d\\u008f\\u0090y\""
        << R"(x\u009d\u008d\u008f\u0090y)" << QStringLiteral("x\u009d\u008d\u008f\u0090y");
    QTest::newRow("DEL in the APN") << QByteArray("APN:in\x7fternet")
                                    << "\"APN:\" holds a control character, which a charger may show or take "
                                       "wrongly: \"in\\x7fternet\""
                                    << "in\\x7fternet" << QStringLiteral("in\x7fternet");
}

void TestCheckCommand::hostileBytesEscaped()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, warning);
    QFETCH(QString, shown);
    QFETCH(QString, json);
    const QString path
        = Write("Model Name:QVXE25C5AAF\r\nFactory default:0\r\nDHCP Client:0\r\nBack Office:2\r\n" + line + "\r\n");

    const ToolRun check = RunTool({QStringLiteral("check"), path});
    QCOMPARE(check.exitCode, 0);
    QVERIFY(!HasRawControls(check.err));
    QVERIFY2(check.errLines().contains(path + QStringLiteral(":5: warning: ") + warning), qPrintable(check.err));

    const ToolRun show = RunTool({QStringLiteral("show"), path});
    QCOMPARE(show.exitCode, 0);
    QVERIFY(!HasRawControls(show.out));
    QVERIFY2(show.out.contains(QStringLiteral("  ") + shown + QLatin1Char('\n')), qPrintable(show.out));

    const ToolRun showJson = RunTool({QStringLiteral("show"), QStringLiteral("--json"), path});
    QCOMPARE(showJson.exitCode, 0);
    QVERIFY(!HasRawControls(showJson.out));
    QJsonParseError error {};
    const QJsonDocument document = QJsonDocument::fromJson(showJson.out.toUtf8(), &error);
    QCOMPARE(error.error, QJsonParseError::NoError);
    const QJsonArray settings = document.object().value(QStringLiteral("settings")).toArray();
    QStringList values;
    for (const auto& setting : settings)
        values << setting.toObject().value(QStringLiteral("value")).toString();
    QVERIFY2(values.contains(json), qPrintable(values.join(QLatin1Char('|'))));
}

void TestCheckCommand::pathsShownEscaped()
{
#ifdef Q_OS_WIN
    QSKIP("Windows allows no control character in a file's name");
#endif
    // A planted file's name steers no terminal either, in any command.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString name = QStringLiteral("x\x1b[2J\x1b]0;T\x07\u009b.cfg");
    const QString shown = dir.filePath(QStringLiteral("x\\x1b[2J\\x1b]0;T\\x07\\u009b.cfg"));
    const QString path = dir.filePath(name);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.write("Model Name:QVXE25C5AWF\nFactory default:0\nnonsense\n") > 0);
    file.close();

    const ToolRun check = RunTool({QStringLiteral("check"), path});
    QCOMPARE(check.exitCode, 1);
    QVERIFY(!HasRawControls(check.err));
    QCOMPARE(check.errLines(),
             QStringList {shown + QStringLiteral(":3: error: no label opens this line: \"nonsense\"")});

    const ToolRun missing = RunTool({QStringLiteral("show"), path + QStringLiteral("-gone")});
    QCOMPARE(missing.exitCode, 1);
    QVERIFY(!HasRawControls(missing.err));
    QVERIFY2(missing.err.startsWith(shown + QStringLiteral("-gone: error: cannot read the file")),
             qPrintable(missing.err));

    const ToolRun batch = RunTool({QStringLiteral("batch"), QStringLiteral("--template"), path,
                                   dir.filePath(QStringLiteral("units\x1b[1m.csv")), QStringLiteral("--out"),
                                   dir.filePath(QStringLiteral("out"))});
    QCOMPARE(batch.exitCode, 1);
    QVERIFY(!HasRawControls(batch.err));
    QVERIFY2(batch.err.startsWith(shown + QStringLiteral(":3: error:")), qPrintable(batch.err));
}

void TestCheckCommand::showsEditorsUtf8AsWritten()
{
    // Notepad's UTF-8: shown with its own characters, and `check` says the
    // charger would get others.
    const QString path
        = Write("\xef\xbb\xbfModel Name:QVXE25C5AWF\r\nFactory default:0\r\nSSID:D\xc3\xa9p\xc3\xb4t\r\n");
    const ToolRun show = RunTool({QStringLiteral("show"), QStringLiteral("--json"), path});
    QCOMPARE(show.exitCode, 0);
    QVERIFY2(show.out.contains(QStringLiteral("D\u00e9p\u00f4t")), qPrintable(show.out));
    QVERIFY(!show.out.contains(QStringLiteral("\u00c3")));

    const ToolRun check = RunTool({QStringLiteral("check"), QStringLiteral("--strict"), path});
    QCOMPARE(check.exitCode, 1);
    QVERIFY2(check.err.contains(QStringLiteral("saved as UTF-8; save it from the wizard to convert it")),
             qPrintable(check.err));
}

void TestCheckCommand::fieldsListsEveryLine()
{
    const ToolRun json = RunTool({QStringLiteral("fields"), QStringLiteral("--json")});
    QCOMPARE(json.exitCode, 0);
    const QJsonArray fields = QJsonDocument::fromJson(json.out.toUtf8()).array();
    // Every line of the file, in its order: the first one missing or out of
    // place is named.
    QStringList listed;
    for (const QJsonValue field : fields)
        listed << field["label"].toString();
    QStringList labels;
    for (int label = 0; label < kConfigLabelCount; ++label)
        labels << FromAnsi(ConfigLabels[size_t(label)]);
    for (qsizetype i = 0; i < std::max(listed.size(), labels.size()); ++i) {
        const QString have = i < listed.size() ? listed[i] : QStringLiteral("nothing");
        const QString want = i < labels.size() ? labels[i] : QStringLiteral("nothing");
        QVERIFY2(have == want,
                 qPrintable(QStringLiteral("line %1 of the file: fields lists %2, the field table has %3")
                                .arg(i + 1)
                                .arg(have, want)));
    }
    QJsonObject dhcp;
    QJsonObject protocol;
    QJsonObject apn;
    for (const QJsonValue field : fields) {
        if (field["label"] == QStringLiteral("DHCP Client:"))
            dhcp = field.toObject();
        if (field["label"] == QStringLiteral("Prorocol:"))
            protocol = field.toObject();
        if (field["label"] == QStringLiteral("APN:"))
            apn = field.toObject();
    }
    // The codes the file holds and the words the wizard shows for them.
    QCOMPARE(dhcp["codes"].toArray(),
             QJsonArray({QJsonObject {{"code", "0"}, {"text", "On"}}, QJsonObject {{"code", "1"}, {"text", "Off"}}}));
    QCOMPARE(dhcp["page"].toString(), QStringLiteral("Ethernet"));
    QCOMPARE(protocol["column"].toString(), QStringLiteral("Prorocol"));
    QCOMPARE(protocol["codes"].toArray().size(), 4);
    QCOMPARE(apn["maxLength"].toInt(), 31);
    QCOMPARE(apn["networkOptions"].toArray(), QJsonArray({"A", "U"}));

    const ToolRun text = RunTool({QStringLiteral("fields")});
    QCOMPARE(text.exitCode, 0);
    const QStringList lines = text.outLines();
    const qsizetype backOffice = lines.indexOf(QStringLiteral("Back Office:"));
    QVERIFY(backOffice >= 0);
    QCOMPARE(lines.value(backOffice + 1), QStringLiteral("    choice: 0 (OCPP 1.5-S), 2 (OCPP 1.6-J)"));
    QCOMPARE(lines.value(backOffice + 2), QStringLiteral("    OCPP page, models with network option A, E, U or W"));
    QVERIFY(lines.contains(QStringLiteral("    choice: 0 (No Limitation), 1 to 255")));
}

void TestCheckCommand::helpIsWrittenForPeople()
{
    // No parser's placeholders, each default once, an example for each
    // command.
    for (const char* command : {"check", "show", "batch", "probe", "fields"}) {
        const ToolRun run = RunTool({QString::fromLatin1(command), QStringLiteral("--help")});
        QCOMPARE(run.exitCode, 0);
        for (const char* placeholder : {"REQUIRED", "TEXT", "FILE:FILE", ":FLOAT", "=10", "UNITS.csv: the"})
            QVERIFY2(!run.out.contains(QLatin1String(placeholder)), qPrintable(command + (": " + run.out)));
        QVERIFY2(run.out.contains(QStringLiteral("Example: stelvor-config ") + command), qPrintable(run.out));
    }
    const ToolRun probe = RunTool({QStringLiteral("probe"), QStringLiteral("--help")});
    QCOMPARE(probe.out.count(QStringLiteral("10 when not given")), 1);
}

// A password in the server URL: check warns that the file keeps it in the
// clear, and show masks it unless asked for secrets.
void TestCheckCommand::urlPassword_data()
{
    QTest::addColumn<QStringList>("command"); // FILE stands for the file
    QTest::addColumn<QString>("expected"); // in what is printed
    QTest::addColumn<bool>("secretShown");

    QTest::newRow("check") << QStringList {"check", "FILE"}
                           << ":3: warning: the server URL holds a password, which the file keeps in the clear: "
                              "anyone who can read the file can read the password"
                           << false;
    QTest::newRow("show") << QStringList {"show", "FILE"} << "  wss://cb-7:***@cs.example.com/ocpp\n" << false;
    QTest::newRow("show --json") << QStringList {"show", "--json", "FILE"}
                                 << R"("value": "wss://cb-7:***@cs.example.com/ocpp")" << false;
    QTest::newRow("show --show-secrets") << QStringList {"show", "--show-secrets", "FILE"}
                                         << "  wss://cb-7:p4ss@cs.example.com/ocpp\n"
                                         << true;
}

void TestCheckCommand::urlPassword()
{
    QFETCH(QStringList, command);
    QFETCH(QString, expected);
    QFETCH(bool, secretShown);
    const QString path = Write("Model Name:QVXE25C5AAF\r\nFactory default:0\r\n"
                               "Server URL:wss://cb-7:p4ss@cs.example.com/ocpp\r\n");
    command.replaceInStrings(QRegularExpression(QStringLiteral("^FILE$")), path);
    const ToolRun run = RunTool(command);
    QCOMPARE(run.exitCode, 0);
    QVERIFY2((run.out + run.err).contains(expected), qPrintable(run.out + run.err));
    QCOMPARE((run.out + run.err).contains(QStringLiteral("p4ss")), secretShown);
}

QTEST_GUILESS_MAIN(TestCheckCommand)
#include "tst_check_command.moc"
