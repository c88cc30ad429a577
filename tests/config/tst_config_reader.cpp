// Reading a configuration file back: what the wizard writes reads back to
// the same bytes, hand edits are accepted, and every kind of problem is found
// on its line.

#include "config/ConfigCheck.h"
#include "config/ConfigComposer.h"
#include "config/ConfigReader.h"
#include "support/FileBytes.h"

#include <QDir>
#include <QFile>
#include <QtTest>

namespace {

// The length goes in explicitly, so NUL bytes inside the array stay part of the view. The view
// borrows the array's buffer, so the array must outlive it.
std::string_view View(const QByteArray& bytes) { return {bytes.constData(), size_t(bytes.size())}; }

// Any problems found while reading are dropped here, so both callers check HasErrors() on a
// reading of their own first.
QByteArray Recomposed(const QByteArray& file)
{
    return FileBytes(ComposeConfiguration(ReadConfiguration(View(file)).Values));
}

// Keeps the order of the problems and leaves the severity out; editorFiles() formats its own lines
// because it compares that as well.
QStringList ProblemLines(const TConfigReading& reading)
{
    QStringList lines;
    for (const TConfigProblem& p : reading.Problems)
        lines << QStringLiteral("%1: %2").arg(p.Line).arg(FromAnsi(p.Message));
    return lines;
}

// Opened without the Text flag, so CR LF pairs arrive unchanged on every platform, which the byte
// comparison needs. A file that cannot be opened gives empty bytes, and the caller tests for that.
QByteArray ReadFixture(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

const QByteArray kHead = "Model Name:QVXE25C5AWF\nFactory default:0\n";

} // namespace

// QtTest pairs a slot with the slot of the same name plus "_data" and runs it once per row, so the
// two names must change together.
class TestConfigReader : public QObject {
    Q_OBJECT
private slots:
    void wizardFilesReadBackToTheSameBytes_data();
    void wizardFilesReadBackToTheSameBytes();
    void handEditsAreAccepted_data();
    void handEditsAreAccepted();
    void valuesLandInTheRecord();
    void everyCodeOfEveryListReadsBack();
    void problems_data();
    void problems();
    void editorFiles_data();
    void editorFiles();
    void lineNumbers_data();
    void lineNumbers();
};

void TestConfigReader::wizardFilesReadBackToTheSameBytes_data()
{
    QTest::addColumn<QString>("path");
    // FIXTURES_DIR must be a macro holding a string literal, since it is joined to the folder name
    // at compile time.
    const QDir fixtures(QStringLiteral(FIXTURES_DIR "/end_to_end"));
    // Rows come from the folder at run time: a new .cfg file there is tested without a change
    // here.
    for (const QString& name : fixtures.entryList({QStringLiteral("*.cfg")}))
        QTest::newRow(qPrintable(name)) << fixtures.filePath(name);
}

void TestConfigReader::wizardFilesReadBackToTheSameBytes()
{
    QFETCH(QString, path);
    const QByteArray file = ReadFixture(path);
    // Stops an unreadable fixture here, before it shows up as a file with missing labels.
    QVERIFY(!file.isEmpty());
    const TConfigReading reading = ReadConfiguration(View(file));
    QVERIFY2(!reading.HasErrors(), qPrintable(ProblemLines(reading).join('\n')));
    // Comparing whole files covers the order of the lines, their CR LF ends and the 8-bit text,
    // not only the values.
    QCOMPARE(Recomposed(file), file);
}

void TestConfigReader::handEditsAreAccepted_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("composed");

    // The form the composer gives these four settings: its own line order and CR LF ends. Several
    // rows below differ from it only in ways that must not matter.
    const QByteArray wizard = "Model Name:QVXE25C5AWF\r\nFactory default:0\r\nTime Zone:+08:00\r\nSSID:Depot\r\n";
    QTest::newRow("LF line ends") << QByteArray(kHead + "Time Zone:+08:00\nSSID:Depot\n") << wizard;
    QTest::newRow("last line without a line end")
        << QByteArray("Model Name:QVXE25C5AWF\r\nFactory default:0\r\nTime Zone:+08:00\r\nSSID:Depot") << wizard;
    // The record keeps no line order, so the composer's order comes back whatever order the file
    // had.
    QTest::newRow("lines in any order, mixed ends")
        << QByteArray("SSID:Depot\nTime Zone:+08:00\r\nFactory default:0\nModel Name:QVXE25C5AWF") << wizard;
    // Nothing is trimmed from a text value: the blank after the colon and the one before the line
    // end are both in the expected bytes.
    QTest::newRow("blanks and percent signs are kept") << QByteArray(kHead + "SSID: Depot %s \n")
                                                       << QByteArray("Model Name:QVXE25C5AWF\r\nFactory default:0\r\n"
                                                                     "SSID: Depot %s \r\n");
    // Lines of only spaces or tabs count as blank too. They are dropped at the end of the file;
    // between labels they are an error, as problems_data() shows.
    QTest::newRow("blank lines at the end")
        << QByteArray(kHead + "Time Zone:+08:00\r\nSSID:Depot\r\n\r\n\n  \r\n\t\n") << wizard;
    // The Windows-1252 form: E9 and F4 are the accented letters and 80 is the euro sign. In the
    // UTF-8 rows the same characters are C3 A9, C3 B4 and E2 82 AC.
    const QByteArray depot = "Model Name:QVXE25C5AWF\r\nFactory default:0\r\nSSID:D\xe9p\xf4t \x80\r\n";
    QTest::newRow("UTF-8 from an editor becomes 8-bit text")
        << QByteArray(kHead + "SSID:D\xc3\xa9p\xc3\xb4t \xe2\x82\xac\n") << depot;
    QTest::newRow("UTF-8 behind a byte order mark")
        << QByteArray("\xef\xbb\xbf" + kHead + "SSID:D\xc3\xa9p\xc3\xb4t \xe2\x82\xac\r\n") << depot;
    // The mark must be taken off before the first label is matched, or "Model Name:" would not be
    // recognised.
    QTest::newRow("byte order mark before ASCII")
        << QByteArray("\xef\xbb\xbfModel Name:QVXE25C5AWF\r\nFactory default:0\r\nTime Zone:+08:00\r\nSSID:Depot\r\n")
        << wizard;
    // E9 followed by a space cannot be UTF-8, so the bytes are read as 8-bit text. 81 has no
    // character assigned in Windows-1252 and must still come back as the same byte.
    QTest::newRow("8-bit text") << QByteArray(kHead + "SSID:Caf\xe9 \x80\x81\n")
                                << QByteArray(
                                       "Model Name:QVXE25C5AWF\r\nFactory default:0\r\nSSID:Caf\xe9 \x80\x81\r\n");
}

void TestConfigReader::handEditsAreAccepted()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, composed);
    const TConfigReading reading = ReadConfiguration(View(file));
    QVERIFY2(!reading.HasErrors(), qPrintable(ProblemLines(reading).join('\n')));
    QCOMPARE(Recomposed(file), composed);
}

void TestConfigReader::valuesLandInTheRecord()
{
    const QByteArray file = kHead
        + "Authentication Mode:2\nMaximum charging power:25\nMaximum charging SOC:100\nDHCP Client:1\n"
          "IP address:10.0.007.1\nNetMask Address:255.0.0.0\nGateway Address:10.0.0.254\nAuthentication:2\n"
          "Phase2:MSCHAPV2\nBack Office:2\nPassword:p\xe9\nIdentity:tech\nPhase1:PEAP";
    const TConfigReading r = ReadConfiguration(View(file));
    QVERIFY(!r.HasErrors());
    const TConfigValues& v = r.Values;
    QCOMPARE(v.ModelName, QStringLiteral("QVXE25C5AWF"));
    QCOMPARE(v.FactoryDefault, 0);
    QCOMPARE(v.AuthenticationMode.Index, 1); // 2 is "No Authentication"
    // Index is the position in the option list, not the code in the file: the codes run from 10 to
    // 25, so 25 is at 25 - 10 = 15.
    QCOMPARE(v.MaxChargingPower.Index, 15);
    // The codes are 0, 80 and 100, so 100 is at position 2.
    QCOMPARE(v.MaxChargingSoc.Index, 2);
    QCOMPARE(v.DhcpClient.Index, 1);
    // The parts stay as typed: "007" is not shortened to "7", so the line can be written back
    // unchanged.
    QCOMPARE(v.IpAddress, (TOctetTexts {"10", "0", "007", "1"}));
    QCOMPARE(v.WifiAuthentication.Index, 2);
    QCOMPARE(v.Phase2, QStringLiteral("MSCHAPV2"));
    QCOMPARE(v.Identity, QStringLiteral("tech"));
    QCOMPARE(v.BackOffice.Index, 1); // 2 is "OCPP 1.6-J"
    // The byte E9 in the file becomes the character U+00E9 in the record.
    QCOMPARE(v.Password.Text, QStringLiteral("p\u00e9"));
    QVERIFY(v.Password.Ticked && v.MaxChargingPower.Ticked);
    // A label the file does not have leaves its setting unticked, with -1 for a choice and an
    // empty string for a text.
    QVERIFY(!v.TimeZone.Ticked && v.TimeZone.Index == -1);
    QVERIFY(!v.Ssid.Ticked && v.Ssid.Text.isEmpty());
    // The reading also carries the model name taken apart; 'W' is the tenth of its 11 characters.
    QCOMPARE(r.Model.NetworkOption, 'W');
    QCOMPARE(r.LineOf[lblModelName], 1);
    QCOMPARE(r.LineOf[lblPassword], 13);
    // Lines count from 1, so 0 is free to mean that the label is not in the file.
    QCOMPARE(r.LineOf[lblTimeZone], 0);
}

void TestConfigReader::everyCodeOfEveryListReadsBack()
{
    // Each position of each list, composed alone, reads back to itself.
    struct List {
        // A pointer to member lets one loop set and read whichever choice the row names.
        TConfigChoice TConfigValues::*member;
        const OptionList* items;
    };
    // Kept by hand: a choice is tried only if it has a row here, paired with its own list.
    const List lists[] = {
        {&TConfigValues::AuthenticationMode, &AuthenticationModeItems},
        {&TConfigValues::MaxChargingPower, &MaxChargingPowerItems},
        {&TConfigValues::MaxChargingDuration, &MaxChargingDurationItems},
        {&TConfigValues::MaxChargingSoc, &MaxChargingSocItems},
        {&TConfigValues::TimeZone, &TimeZoneItems},
        {&TConfigValues::DefaultLanguage, &DefaultLanguageItems},
        {&TConfigValues::DhcpClient, &DhcpClientItems},
        {&TConfigValues::WifiAuthentication, &WifiAuthenticationItems},
        {&TConfigValues::WifiProtocol, &WifiProtocolItems},
        {&TConfigValues::WifiEncryption, &WifiEncryptionItems},
        {&TConfigValues::BackOffice, &BackOfficeItems},
        {&TConfigValues::LocalListSupport, &LocalListSupportItems},
        {&TConfigValues::OfflinePolicy, &OfflinePolicyItems},
    };
    for (const List& list : lists) {
        for (int position = 0; position < int(list.items->size()); ++position) {
            // A fresh record each time, so that no choice from an earlier round is still ticked.
            TConfigValues v;
            v.ModelName = QStringLiteral("QVXE25C5AWF");
            v.FactoryDefault = 0;
            v.*list.member = {true, position};
            // Filled in every round because some positions need them: DHCP code 1 calls for the
            // three addresses, and authentication codes 1 and 2 for the identity texts. In the
            // other rounds the composer has to leave them out, since the reader reports such lines
            // as errors when nothing calls for them.
            v.IpAddress = v.NetMask = v.Gateway = {"1", "2", "3", "4"};
            v.Identity = v.Phase1 = v.Phase2 = QStringLiteral("x");
            const AnsiString text = ComposeConfiguration(v);
            const TConfigReading r = ReadConfiguration(text);
            QVERIFY2(!r.HasErrors(), text.c_str());
            // Catches a code that reads back as another option; comparing the text afterwards
            // catches anything else lost on the way.
            QCOMPARE((r.Values.*list.member).Index, position);
            QCOMPARE(ComposeConfiguration(r.Values), text);
        }
    }
}

void TestConfigReader::problems_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("problems");

    // The typed parameters turn the literals and braced lists into the column types; a braced list
    // cannot follow << directly.
    auto row = [](const char* name, const QByteArray& file, const QStringList& problems) {
        QTest::newRow(name) << file << problems;
    };
    row("empty file", "", {"0: the file has no \"Model Name:\" line", "0: the file has no \"Factory default:\" line"});
    row("no label", kHead + "just words\n", {"3: no label opens this line: \"just words\""});
    row("label in other case", kHead + "time zone:+08:00\n",
        {R"(3: "time zone:" is not a label of the configuration file; did you mean "Time Zone:"?)"});
    // The blank counts as part of the label, which is quoted with it; it is not skipped.
    row("blank before the label", kHead + " SSID:x\n",
        {R"(3: " SSID:" is not a label of the configuration file; did you mean "SSID:"?)"});
    row("empty line", kHead + "\nSSID:x\n", {"3: an empty line; every line must be a label and its value"});
    // The NUL is added as a one-byte array, because a plain literal would end at it when converted
    // to QByteArray.
    row("stray CR, NUL", kHead + "SSID:a\rb\nAPN:a" + QByteArray(1, '\0') + "b\n",
        {"3: a carriage return stands inside this line", "4: a NUL byte stands in this line"});
    // The later line gets the problem, and its message points back to the first.
    row("label twice", kHead + "SSID:a\nSSID:b\n", {"4: \"SSID:\" stands twice; first on line 3"});
    row("code the wizard never writes", kHead + "Authentication Mode:1\nBack Office:1\nMaximum charging SOC:50\n",
        {R"(3: "Authentication Mode:" takes 0 (Tavik Card), 2 (No Authentication) or 3 (OCPP), not "1")",
         R"(4: "Back Office:" takes 0 (OCPP 1.5-S) or 2 (OCPP 1.6-J), not "1")",
         R"(5: "Maximum charging SOC:" takes 0 (Disable), 80 (80%) or 100 (100%), not "50")"});
    // 9 is one below the least value. "0255" equals 255 as a number but is refused for its leading
    // zero, and " 5" is quoted with its blank.
    row("numbers out of range or not as written",
        kHead + "Maximum charging power:9\nMaximum charging duration:0255\nDefault language:1\nOffline policy: 5\n",
        {R"(3: "Maximum charging power:" takes 10 to 25, not "9")",
         R"(4: "Maximum charging duration:" takes 0 (No Limitation) to 255, not "0255")",
         R"(5: "Default language:" takes 0 (English) only, not "1")",
         "6: \"Offline policy:\" takes 0 (Accept local list only), 1 (Accept Tavik Card Only), 2 (No "
         "Authentication) or 3 (Charger Unavailable), not \" 5\""});
    // 256 and 32 characters are each one more than the limit of their setting.
    row("texts empty or too long",
        kHead + "SSID:\nServer URL:" + QByteArray(256, 'u') + "\nPhase1:" + QByteArray(32, 'p') + "\n",
        {"3: \"SSID:\" has no value", "4: \"Server URL:\" holds 256 characters; the wizard takes at most 255",
         "5: \"Phase1:\" holds 32 characters; the wizard takes at most 31"});
    row("addresses",
        kHead + "DHCP Client:1\nIP address:1.2.3\nNetMask Address:255.255.255.0.0\nGateway Address:1.2.3.0004\n",
        {R"(4: "IP address:" must be four numbers from 0 to 255 joined by dots, not "1.2.3")",
         R"(5: "NetMask Address:" must be four numbers from 0 to 255 joined by dots, not "255.255.255.0.0")",
         R"(6: "Gateway Address:" must be four numbers from 0 to 255 joined by dots, not "1.2.3.0004")"});
    row("address lines without static DHCP", kHead + "NetMask Address:255.0.0.0\n",
        {R"(3: "NetMask Address:" needs "DHCP Client:1" (Off); the file has no "DHCP Client:" line)"});
    row("static DHCP without its address lines", kHead + "DHCP Client:1\nIP address:10.0.0.2\n",
        {R"(3: "DHCP Client:1" (Off) needs a "NetMask Address:" line)",
         R"(3: "DHCP Client:1" (Off) needs a "Gateway Address:" line)"});
    row("identity lines without EAP", kHead + "Authentication:0\nPhase1:PEAP\n",
        {"4: \"Phase1:\" needs \"Authentication:1\" (WPA-EAP) or \"Authentication:2\" (802.1x); line 3 has "
         "\"Authentication:0\" (WPA-PSK)"});
    // The Wi-Fi page stops at "Please fill Identity!!", "Phase1!!" or
    // "Phase2!!" for these.
    row("WPA-EAP without Phase1", kHead + "Authentication:1\nIdentity:me\nPhase2:MSCHAPV2\n",
        {R"(3: "Authentication:1" (WPA-EAP) needs a "Phase1:" line)"});
    row("802.1x without its identity lines", kHead + "Authentication:2\n",
        {R"(3: "Authentication:2" (802.1x) needs an "Identity:" line)",
         R"(3: "Authentication:2" (802.1x) needs a "Phase1:" line)",
         R"(3: "Authentication:2" (802.1x) needs a "Phase2:" line)"});
    // Every setting line is reported, but "Identity:" gets only this message and none about the
    // missing "Authentication:".
    row("settings beside factory default On", "Factory default:1\nModel Name:QVXE25C5AWF\nAPN:x\nIdentity:y\n",
        {"3: no setting goes with \"Factory default:1\" (On) on line 1",
         "4: no setting goes with \"Factory default:1\" (On) on line 1"});
    // The record uses -1 for "nothing chosen"; in a file it is not a valid code.
    row("factory default not chosen", "Model Name:QVXE25C5AWF\nFactory default:-1\n",
        {R"(2: "Factory default:" takes 0 (Off) or 1 (On), not "-1")"});
    // The first name has 10 characters, one short. The second is reported only as a repeat, and
    // its own text is not judged.
    row("model names", "Model Name:QVXE25C5AW\nFactory default:0\nModel Name:qvxe25c5awf\n",
        {"1: the model name \"QVXE25C5AW\" is not complete: it needs at least 11 characters, up to its RFID card "
         "reader type",
         "3: \"Model Name:\" stands twice; first on line 1"});
    // The message is compared letter for letter, so the spelling here must match what the program
    // produces. The two blanks at the end stay in the quoted name.
    row("model name refused", "Model Name:QVXE25C5AWFBC  \nFactory default:0\n",
        {"1: the model name \"QVXE25C5AWFBC  \" is refused: Model name string is over the limiation!!"});
    row("a bad line does not also fail what depends on it", kHead + "DHCP Client:2\nIP address:10.0.0.1\n",
        {R"(3: "DHCP Client:" takes 0 (On) or 1 (Off), not "2")"});
}

void TestConfigReader::problems()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, problems);
    const TConfigReading reading = ReadConfiguration(View(file));
    // Compares the whole list, so an extra problem or a different order fails as well.
    QCOMPARE(ProblemLines(reading), problems);
    // Each row must therefore hold at least one error; cases that give only warnings, or nothing,
    // belong in editorFiles_data().
    QVERIFY(reading.HasErrors());
}

void TestConfigReader::editorFiles_data()
{
    // What `check` says of files as editors and hand edits leave them.
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("problems");

    auto row = [](const char* name, const QByteArray& file, const QStringList& problems) {
        QTest::newRow(name) << file << problems;
    };
    const QString utf8 = QStringLiteral("warning: the file is saved as UTF-8; save it from the wizard to convert it: "
                                        "a charger reads Windows-1252 text");
    row("UTF-8 from Notepad", kHead + "SSID:D\xc3\xa9p\xc3\xb4t\r\n", {"3: " + utf8});
    row("UTF-8 with a byte order mark", "\xef\xbb\xbf" + kHead,
        {"1: " + utf8 + ", and takes the byte order mark for part of the first label"});
    // The bytes E4 B8 AD are U+4E2D. The line holds a second such character, but only the first is
    // named.
    row("UTF-8 character a charger cannot hold", kHead + "SSID:\xe4\xb8\xad\xe6\x96\x87\n",
        {"3: error: the line holds the character U+4E2D, which a charger's 8-bit text (Windows-1252) cannot hold",
         "3: " + utf8});
    // The mark promises UTF-8, but E9 before a line end is not valid UTF-8. That one error is all
    // that is reported.
    row("byte order mark before text that is not UTF-8", "\xef\xbb\xbf" + kHead + "SSID:Caf\xe9\n",
        {"1: error: the file opens with a UTF-8 byte order mark but is not UTF-8 text throughout; save it again as "
         "UTF-8 or as ANSI (Windows-1252)"});
    const QString utf16 = QStringLiteral("1: error: the file is saved as UTF-16 (\"Unicode\"); a charger reads 8-bit "
                                         "text: save it as ANSI (Windows-1252) or UTF-8, or save it from the wizard");
    QByteArray le = "\xff\xfe";
    QByteArray be;
    // Widens each ASCII character to two bytes: 'M' becomes 4D 00 in little-endian order and 00 4D
    // in big-endian order.
    for (const char c : kHead + "SSID:Depot\r\n") {
        le.append(c).append('\0');
        be.append('\0').append(c);
    }
    row("UTF-16 little-endian with a byte order mark", le, {utf16});
    // With no mark, only the zero bytes between the characters show the encoding.
    row("UTF-16 big-endian without one", be, {utf16});
    // Codes and addresses cannot contain blanks, so a blank at either end is an error. The message
    // says whether it is a space or a tab and on which side, and quotes the value without it.
    row("a space after a code or an address",
        kHead
            + "Back Office:2 \nDHCP Client:1\nIP address:10.0.0.2\t\nNetMask Address: 255.0.0.0\n"
              "Gateway Address:10.0.0.1\n",
        {R"(3: error: "Back Office:" has a space after the value "2"; remove it)",
         R"(5: error: "IP address:" has a tab after the value "10.0.0.2"; remove it)",
         R"(6: error: "NetMask Address:" has a space before the value "255.0.0.0"; remove it)"});
    // In a free text the blank may be intended, so this is only a warning and the value is quoted
    // with its blanks.
    row("spaces around texts", kHead + "SSID: Depot\nPassword:secret12 \nCharge Box ID: CB-4 \n",
        {R"(3: warning: the value of "SSID:" begins with a space, which the charger takes as part of it: " Depot")",
         "4: warning: the value of \"Password:\" ends with a space, which the charger takes as part of it: "
         "\"secret12 \"",
         "5: warning: the value of \"Charge Box ID:\" begins and ends with a space, which the charger takes as part "
         "of it: \" CB-4 \""});
    row("blank lines between the lines, one message",
        "Model Name:QVXE25C5AWF\n\nFactory default:0\n  \nSSID:x\n\r\nPassword:y\n\n",
        {"2: error: empty lines 2, 4 and 6; every line must be a label and its value (empty lines may only end the "
         "file)"});
    row("blank lines in runs, named as ranges", "Model Name:QVXE25C5AWF\n\n\n\nFactory default:0\n\nSSID:x\n",
        {"2: error: empty lines 2-4 and 6; every line must be a label and its value (empty lines may only end the "
         "file)"});
    // The message must stay short however many lines it covers, so the run is given as a range.
    row("a file of blank lines before its labels: one short message", QByteArray(200000, '\n') + kHead,
        {"1: error: empty lines 1-200000; every line must be a label and its value (empty lines may only end the "
         "file)"});
    row("a long line is quoted by its first 80 characters", kHead + QByteArray(300, 'w') + "\n",
        {"3: error: no label opens this line: \"" + QString(80, QLatin1Char('w')) + "...\""});
    // One NUL is not enough to take the file for UTF-16. It spoils the first label, so "Model
    // Name:" is also reported missing, after the problem that has a line.
    row("a NUL before the first label is no UTF-16", QByteArray(1, '\0') + kHead,
        {R"(1: error: "\x00Model Name:" is not a label of the configuration file; did you mean "Model Name:"?)",
         "0: error: the file has no \"Model Name:\" line"});
    row("UTF-8 but for one byte sequence: read as 8-bit, with a warning", kHead + "SSID:Caf\xc3\xa9 \xc0\xaf\n",
        {"3: warning: the file mixes encodings: line 3 holds bytes that are not UTF-8, so the file is read as "
         "Windows-1252, but line 3 holds a UTF-8 character, which then reads as other characters; save the file in "
         "one encoding (from the wizard, or as UTF-8 after correcting it)"});
    // No byte here forms a UTF-8 character: E9 and F4 lack the bytes that should follow, and C3
    // stands before the line end. The expected list is therefore empty.
    row("8-bit text alone is not mixed", kHead + "SSID:D\xe9p\xf4t \xc3\n", {});
    // The known label is spelled "Prorocol:", so "Protocol:" is refused and answered with that
    // spelling. "Maximum power:" is too far from any label to get a suggestion.
    row("near spellings", kHead + "Protocol:0\nTIME ZONE:+08:00\nServer Url:wss://x\nMaximum power:22\n",
        {R"(3: error: "Protocol:" is not a label of the configuration file; did you mean "Prorocol:"?)",
         R"(4: error: "TIME ZONE:" is not a label of the configuration file; did you mean "Time Zone:"?)",
         R"(5: error: "Server Url:" is not a label of the configuration file; did you mean "Server URL:"?)",
         "6: error: \"Maximum power:\" is not a label of the configuration file"});
    row("the line's own fault before what follows from it",
        kHead + "DHCP Client:1\nIP address:10.0.0.2\nNetMask Adress:255.0.0.0\nGateway Address:10.0.0.1\n",
        {R"(5: error: "NetMask Adress:" is not a label of the configuration file; did you mean "NetMask Address:"?)",
         R"(3: error: "DHCP Client:1" (Off) needs a "NetMask Address:" line)"});
}

void TestConfigReader::editorFiles()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, problems);
    // Goes through CheckConfiguration(), not ReadConfiguration() as the other tests do, and puts
    // the severity into the compared text. HasErrors() is not tested, since some rows expect only
    // warnings or nothing.
    const TConfigReading reading = CheckConfiguration(View(file));
    QStringList lines;
    for (const TConfigProblem& p : reading.Problems)
        lines << QStringLiteral("%1: %2: %3")
                     .arg(p.Line)
                     .arg(p.Severity == TConfigProblem::Error ? "error" : "warning", FromAnsi(p.Message));
    QCOMPARE(lines, problems);
}

void TestConfigReader::lineNumbers_data()
{
    QTest::addColumn<QList<int>>("numbers");
    QTest::addColumn<QString>("text");
    QTest::newRow("one") << QList<int> {7} << "7";
    QTest::newRow("apart") << QList<int> {2, 4, 6} << "2, 4 and 6";
    // 3 to 9 follow one another and shrink to "3-9"; 12 stands alone.
    QTest::newRow("runs") << QList<int> {3, 4, 5, 6, 7, 8, 9, 12} << "3-9 and 12";
    QList<int> many;
    // Odd numbers from 1 to 999 make 500 entries that never join into runs: 10 are written out and
    // the other 490 counted.
    for (int line = 1; line < 1000; line += 2)
        many << line;
    QTest::newRow("many: the first runs and a count") << many << "1, 3, 5, 7, 9, 11, 13, 15, 17, 19 and 490 more lines";
}

void TestConfigReader::lineNumbers()
{
    QFETCH(QList<int>, numbers);
    QFETCH(QString, text);
    QCOMPARE(FromAnsi(LineNumbers(std::vector<int>(numbers.begin(), numbers.end()))), text);
}

// Nothing here needs a GUI, so a QCoreApplication is enough. The .moc include below is needed
// because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestConfigReader)
#include "tst_config_reader.moc"
