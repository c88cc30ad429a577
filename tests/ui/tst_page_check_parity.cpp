// Whatever a page check refuses in the window, check refuses in a file:
// each message that stops Next, driven through the window, beside the file
// that would hold the same gap, run through stelvor-config check.

#include "config/ConfigFields.h"
#include "support/Checks.h"
#include "support/MessageBoxWatcher.h"
#include "support/ToolRun.h"
#include "support/WizardDriver.h"
#include "ui/WizardPages.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

// A case's set-up on its page; false when a step could not be done.
using Setup = std::function<bool(TForm1&)>;
Q_DECLARE_METATYPE(Setup)

namespace {

using Wizard::FillOctets;

[[nodiscard]] bool StaticAddress(TForm1& f, int filledOctets)
{
    CHECK_VERIFY(User::click(f.CheckBox_DHCP_Client));
    CHECK_VERIFY(User::pick(f.ComboBox_DHCPClient, 1));
    FillOctets(f, 0, filledOctets);
    return true;
}

[[nodiscard]] bool Authentication(TForm1& f, int position, std::initializer_list<TEdit*> filled)
{
    CHECK_VERIFY(User::click(f.CheckBox_Authentication));
    CHECK_VERIFY(User::pick(f.ComboBox_Authentication, position));
    for (TEdit* edit : filled)
        User::type(edit, "x");
    return true;
}

} // namespace

class TestPageCheckParity : public QObject {
    Q_OBJECT
private slots:
    void refusedByBoth_data();
    void refusedByBoth();
    void everyMessageHasACase();
};

namespace {

// The cases, each given to `row`: the page, the set-up, the message that
// stops Next (with what sets the case apart in brackets), the lines after
// the model name and factory default, and a part of check's error.
using Row = std::function<void(int, const Setup&, const char*, const QByteArray&, const char*)>;
void Cases(const Row& row)
{
    // A ticked drop-down or edit left empty: one case per row of the field
    // table whose page check looks at it, so that a setting added to the
    // table has its case here by itself.
    for (const TConfigField& field : ConfigFields) {
        TCheckBox* TWizardControls::*check = kFieldControls[size_t(field.Label)].Check;
        const bool simple = field.Kind == TFieldKind::Choice || field.Kind == TFieldKind::Text
            || field.Kind == TFieldKind::WholeNumber;
        if (field.Missing == nullptr || check == nullptr || !simple)
            continue;
        const QByteArray label = QByteArray::fromStdString(ConfigLabels[size_t(field.Label)]);
        row(WizardPageOf(field.Group), Setup([check](TForm1& f) { return User::click(f.*check); }), field.Missing,
            label + "\n", QByteArray("\"" + label + "\" ").constData());
    }

    row(
        wpEthernet, [](TForm1& f) { return StaticAddress(f, 0); }, "Please fill the IP address!!",
        "DHCP Client:1\nIP address:...\nNetMask Address:10.10.10.10\nGateway Address:10.10.10.10\n",
        "\"IP address:\" must be four numbers");
    row(
        wpEthernet, [](TForm1& f) { return StaticAddress(f, 7); }, "Please fill the Mask address!!",
        "DHCP Client:1\nIP address:10.10.10.10\nNetMask Address:10.10.10.\nGateway Address:10.10.10.10\n",
        "\"NetMask Address:\" must be four numbers");
    row(
        wpEthernet, [](TForm1& f) { return StaticAddress(f, 11); }, "Please fill the Gateway address!!",
        "DHCP Client:1\nIP address:10.10.10.10\nNetMask Address:10.10.10.10\nGateway Address:10.10.10.\n",
        "\"Gateway Address:\" must be four numbers");
    row(
        wpEthernet, [](TForm1& f) { return StaticAddress(f, 0); }, "Please fill the IP address!! (no address lines)",
        "DHCP Client:1\n", R"("DHCP Client:1" (Off) needs a "IP address:" line)");

    row(
        wpWifi,
        [](TForm1& f) {
            return Authentication(f, 1, {f.Edit_Phase1, f.Edit_Phase2});
        },
        "Please fill Identity!!", "Authentication:1\nPhase1:PEAP\nPhase2:MSCHAPV2\n",
        R"("Authentication:1" (WPA-EAP) needs an "Identity:" line)");
    row(
        wpWifi,
        [](TForm1& f) {
            return Authentication(f, 2, {f.Edit_Identity, f.Edit_Phase2});
        },
        "Please fill Phase1!!", "Authentication:2\nIdentity:tech\nPhase2:MSCHAPV2\n",
        R"("Authentication:2" (802.1x) needs a "Phase1:" line)");
    row(
        wpWifi,
        [](TForm1& f) {
            return Authentication(f, 1, {f.Edit_Identity, f.Edit_Phase1});
        },
        "Please fill Phase2!!", "Authentication:1\nIdentity:tech\nPhase1:PEAP\n",
        R"("Authentication:1" (WPA-EAP) needs a "Phase2:" line)");
}

} // namespace

void TestPageCheckParity::refusedByBoth_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QByteArray>("lines"); // after the model name and factory default
    QTest::addColumn<QString>("error"); // a part of check's error
    Cases([](int page, const Setup& setup, const char* message, const QByteArray& lines, const char* error) {
        QTest::newRow(message) << page << setup << QString::fromLatin1(message) << lines << QString::fromUtf8(error);
    });
}

// Each message of the field table that stops Next has its case above: a
// setting added to the table without one is named.
void TestPageCheckParity::everyMessageHasACase()
{
    QSet<QString> covered;
    Cases([&covered](int, const Setup&, const char* message, const QByteArray&, const char*) {
        covered.insert(QString::fromLatin1(message).section(QStringLiteral(" ("), 0, 0));
    });
    for (const TConfigField& field : ConfigFields) {
        if (field.Missing == nullptr)
            continue;
        QVERIFY2(covered.contains(QString::fromLatin1(field.Missing)),
                 qPrintable(QStringLiteral("%1 (\"%2\") has no case here")
                                .arg(FromAnsi(ConfigLabels[size_t(field.Label)]), QString::fromLatin1(field.Missing))));
    }
}

void TestPageCheckParity::refusedByBoth()
{
    QFETCH(int, page);
    QFETCH(Setup, setup);
    QFETCH(QString, message);
    QFETCH(QByteArray, lines);
    QFETCH(QString, error);
    message = message.section(QStringLiteral(" ("), 0, 0);

    // Network option 'A' has every setting page.
    MessageBoxWatcher boxes;
    TForm1 form;
    QVERIFY(Wizard::Start(form, Wizard::ModelName('A')));
    // At most one Next per setting page; a page that does not let Next
    // fails here.
    for (int i = 0; i < 5 && form.Step() != page; ++i)
        QVERIFY(Wizard::Next(form));
    QCOMPARE(form.Step(), page);
    QVERIFY(setup(form));
    QCOMPARE(boxes.texts(), QStringList());
    QVERIFY(Wizard::Next(form));
    QCOMPARE(boxes.texts(), QStringList {message});
    QCOMPARE(form.Step(), page);

    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("TavikEVSEConfig")));
    const QByteArray bytes = "Model Name:" + Wizard::ModelName('A').toLatin1() + "\nFactory default:0\n" + lines;
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    file.close();
    const ToolRun run = RunTool({QStringLiteral("check"), QStringLiteral("TavikEVSEConfig")}, dir.path());
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(QStringLiteral(": error: ") + error), qPrintable(run.err));
}

QTEST_MAIN(TestPageCheckParity)
#include "tst_page_check_parity.moc"
