// In-process benchmarks of the wizard's own work:
//   keystroke  one key typed in the model name: the key event, the decoding
//              and what the change handler does to the window;
//   compose    composing the text of a full configuration (every setting
//              ticked and given a value);
//   save       one save to disk: the values read from a filled-in window,
//              composed and written whole in a temporary directory;
//   window     building the window with all its drop-down lists filled.
//
// Without arguments beyond Google Benchmark's own, runs them as Google
// Benchmark benchmarks. With --case=NAME --iterations=N, runs that case N
// times (after one untimed warm-up) with callgrind's collection switched on
// around the measured work only:
//   valgrind --tool=callgrind --collect-atstart=no wizard-bench --case=compose --iterations=50

#include "config/ConfigComposer.h"
#include "config/OptionLists.h"
#include "forms/Application.h"
#include "model/ModelNameDecoder.h"
#include "text/TextFile.h"
#include "ui/TForm1.h"

#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

namespace {

// A model name one key short of complete, and the key that completes it:
// both texts decode without a message, so no box opens while typing.
const char* const kModelPrefix = "QVXE25C5AA";
const char kLastKey = 'F';

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "wizard-bench: %s\n", what);
    std::exit(2);
}

void RequireQuietDecoding(const char* text)
{
    TModelInfo model;
    if (!DecodeModelText(AnsiString(text), model).Accepted)
        Fail("the benchmark's model name is refused; it would open a message box");
}

// Every setting ticked, each drop-down on a real item, every text filled.
TConfigValues FullValues()
{
    TConfigValues v;
    v.ModelName = QStringLiteral("QVXE25C5AAF");
    v.FactoryDefault = 0;
    v.AuthenticationMode = {true, 2};
    v.MaxChargingPower = {true, 15};
    v.MaxChargingDuration = {true, 255};
    v.MaxChargingSoc = {true, 2};
    v.TimeZone = {true, 27};
    v.DefaultLanguage = {true, 0};
    v.DhcpClient = {true, 1};
    v.IpAddress = {QStringLiteral("192"), QStringLiteral("168"), QStringLiteral("1"), QStringLiteral("20")};
    v.NetMask = {QStringLiteral("255"), QStringLiteral("255"), QStringLiteral("255"), QStringLiteral("0")};
    v.Gateway = {QStringLiteral("192"), QStringLiteral("168"), QStringLiteral("1"), QStringLiteral("1")};
    v.Apn = {true, QStringLiteral("internet.example.net")};
    v.Ssid = {true, QStringLiteral("Depot charging bay 4")};
    v.Password = {true, QStringLiteral("c0rrect-h0rse-battery")};
    v.WifiAuthentication = {true, 1};
    v.WifiProtocol = {true, 0};
    v.WifiEncryption = {true, 0};
    v.Identity = QStringLiteral("evse-0042");
    v.Phase1 = QStringLiteral("peaplabel=0");
    v.Phase2 = QStringLiteral("auth=MSCHAPV2");
    v.BackOffice = {true, 1};
    v.LocalListSupport = {true, 1};
    v.OfflinePolicy = {true, 0};
    v.ChargeBoxId = {true, QStringLiteral("STELVOR-0042")};
    v.ServerUrl = {true, QStringLiteral("wss://ocpp.example.net/ocpp/STELVOR-0042")};
    return v;
}

// Fills the window as a user would leave it before a save: the values of
// FullValues() put into its controls.
void FillWindow(TForm1& form)
{
    const TConfigValues v = FullValues();
    form.Edit_ModelName->SetText(v.ModelName);
    form.ComboBox_FactoryDefault->SetItemIndex(v.FactoryDefault);
    form.ComboBox_FactoryDefaultChange(nullptr);
    for (const TSettingRow& row : form.Settings())
        row.Check->SetChecked(true);
    auto choose = [](TComboBox* combo, const TConfigChoice& choice) { combo->SetItemIndex(choice.Index); };
    choose(form.ComboBox_AuthenticationMode, v.AuthenticationMode);
    choose(form.ComboBox_MaxChargingPower, v.MaxChargingPower);
    choose(form.ComboBox_MaxChargingDuration, v.MaxChargingDuration);
    choose(form.ComboBox_MaxChargingSOC, v.MaxChargingSoc);
    choose(form.ComboBox_TimeZone, v.TimeZone);
    choose(form.ComboBox_DefaultLanguage, v.DefaultLanguage);
    choose(form.ComboBox_DHCPClient, v.DhcpClient);
    form.ComboBox_DHCPClientChange(nullptr);
    choose(form.ComboBox_Authentication, v.WifiAuthentication);
    form.ComboBox_AuthenticationChange(nullptr);
    choose(form.ComboBox_Protocol, v.WifiProtocol);
    choose(form.ComboBox_Encryption, v.WifiEncryption);
    choose(form.ComboBox_BackOffice, v.BackOffice);
    choose(form.ComboBox_LocalListSupport, v.LocalListSupport);
    choose(form.ComboBox_OfflinePolicy, v.OfflinePolicy);
    const auto octets = form.OctetEdits();
    for (size_t i = 0; i < 4; ++i) {
        octets[i]->SetText(v.IpAddress[i]);
        octets[i + 4]->SetText(v.NetMask[i]);
        octets[i + 8]->SetText(v.Gateway[i]);
    }
    form.Edit_APN->SetText(v.Apn.Text);
    form.Edit_SSID->SetText(v.Ssid.Text);
    form.Edit_Password->SetText(v.Password.Text);
    form.Edit_Identity->SetText(v.Identity);
    form.Edit_Phase1->SetText(v.Phase1);
    form.Edit_Phase2->SetText(v.Phase2);
    form.Edit_ChargeBoxID->SetText(v.ChargeBoxId.Text);
    form.Edit_ServerURL->SetText(v.ServerUrl.Text);
}

// One benchmark case: the measured step, and what has to happen between two
// steps without being measured.
struct TCase {
    std::function<void()> Step;
    std::function<void()> Between;
};

using TCaseFactory = std::function<TCase()>;

TCase KeystrokeCase()
{
    RequireQuietDecoding(kModelPrefix);
    RequireQuietDecoding((std::string(kModelPrefix) + kLastKey).c_str());
    auto form = std::make_shared<TForm1>();
    form->show();
    form->activateWindow();
    form->Edit_ModelName->SetFocus();
    QTest::keyClicks(form->Edit_ModelName, QString::fromLatin1(kModelPrefix));
    QCoreApplication::processEvents();
    // Each step is one key: the last letter of the name, then Backspace
    // taking it away again, in turn.
    auto step = [form] {
        TEdit* edit = form->Edit_ModelName;
        if (edit->Text().size() == static_cast<int>(std::strlen(kModelPrefix)))
            QTest::keyClick(edit, kLastKey);
        else
            QTest::keyClick(edit, Qt::Key_Backspace);
    };
    step();
    if (form->ModelComplete() != 1 || !form->GroupBox_GroupBox_Factory_Setting->isVisible())
        Fail("typing the last letter did not complete the model name");
    step();
    if (form->ModelComplete() != 0 || form->Edit_ModelName->Text() != QString::fromLatin1(kModelPrefix))
        Fail("Backspace did not take the last letter away");
    return {step, {}};
}

TCase ComposeCase()
{
    auto values = std::make_shared<TConfigValues>(FullValues());
    return {[values] { benchmark::DoNotOptimize(ComposeConfiguration(*values)); }, {}};
}

TCase SaveCase()
{
    auto dir = std::make_shared<QTemporaryDir>();
    if (!dir->isValid())
        Fail("no temporary directory");
    auto form = std::make_shared<TForm1>();
    FillWindow(*form);
    const QString path = dir->filePath(QStringLiteral("TavikEVSEConfig"));
    return {[dir, form, path] {
                TTextFileWriter writer(path);
                if (!(writer.Open() && writer.Write(ComposeConfiguration(form->ReadConfigValues())) && writer.Commit()))
                    Fail("the save failed");
            },
            {}};
}

TCase WindowCase()
{
    auto form = std::make_shared<std::unique_ptr<TForm1>>();
    return {[form] { *form = std::make_unique<TForm1>(); }, [form] { form->reset(); }};
}

struct TNamedCase {
    const char* Name;
    TCaseFactory Make;
};

const TNamedCase kCases[] = {
    {"keystroke", KeystrokeCase},
    {"compose", ComposeCase},
    {"save", SaveCase},
    {"window", WindowCase},
};

void RunWithGoogleBenchmark(benchmark::State& state, const TCaseFactory& make)
{
    TCase c = make();
    for (auto _ : state) {
        c.Step();
        if (c.Between) {
            state.PauseTiming();
            c.Between();
            state.ResumeTiming();
        }
    }
    if (c.Between)
        c.Between();
}

// Runs one case a fixed number of times with callgrind collecting around the
// measured steps only.
int RunForCallgrind(const char* name, long iterations)
{
    for (const TNamedCase& named : kCases) {
        if (std::strcmp(named.Name, name) != 0)
            continue;
        TCase c = named.Make();
        c.Step(); // warm-up: first-use work is start-up's, not the step's
        if (c.Between)
            c.Between();
        for (long i = 0; i < iterations; ++i) {
            CALLGRIND_TOGGLE_COLLECT;
            c.Step();
            CALLGRIND_TOGGLE_COLLECT;
            if (c.Between)
                c.Between();
        }
        std::printf("case %s iterations %ld\n", name, iterations);
        return 0;
    }
    std::fprintf(stderr, "wizard-bench: no case named %s\n", name);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--qt-version") == 0) {
        std::printf("%s\n", qVersion());
        return 0;
    }
    const char* caseName = nullptr;
    long iterations = 20;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--case=", 7) == 0)
            caseName = argv[i] + 7;
        else if (std::strncmp(argv[i], "--iterations=", 13) == 0)
            iterations = std::strtol(argv[i] + 13, nullptr, 10);
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    argv[argc] = nullptr;

    TApplication application(argc, argv);
    Application = &application;
    int result = 0;
    if (caseName) {
        result = RunForCallgrind(caseName, iterations);
    } else {
        benchmark::Initialize(&argc, argv);
        for (const TNamedCase& named : kCases) {
            const TCaseFactory make = named.Make;
            benchmark::RegisterBenchmark(named.Name,
                                         [make](benchmark::State& state) { RunWithGoogleBenchmark(state, make); })
                ->UseRealTime()
                ->Unit(benchmark::kMicrosecond);
        }
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    }
    Application = nullptr;
    return result;
}
