// stelvor-config probe: connects to the back office a file names, as the
// charger will, boots once and tells what came of it.

#include "batch/UnitTable.h"
#include "cli/Commands.h"
#include "cli/Diagnostics.h"
#include "cli/Progress.h"
#include "cli/UnitFiles.h"
#include "config/ConfigCheck.h"
#include "config/ConfigFields.h"
#include "probe/BackOfficeProbe.h"
#include "probe/ProbeEndpoint.h"
#include "probe/ProbeFleet.h"
#include "text/ShownText.h"
#include "text/TextFile.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSslCertificate>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// At most this many probes at once: each holds a connection, and a computer
// gives a process about a thousand.
constexpr int kMaxJobs = 300;

struct TProbeOptions {
    std::vector<std::string> Files;
    double TimeoutSeconds = 10;
    bool Json = false;
    std::string CaFile;
    int Jobs = 16;
    std::string Out;
};

// A range check lets "nan" through: no comparison with it is true.
CLI::Validator FiniteNumber()
{
    return CLI::Validator(
        [](std::string& text) {
            double value = 0;
            if (!CLI::detail::lexical_cast(text, value) || !std::isfinite(value))
                return std::string("Value ") + text + " is not a finite number";
            return std::string();
        },
        "FINITE");
}

std::string Local(const QString& text) { return text.toLocal8Bit().toStdString(); }

QString Path(const std::string& text) { return QString::fromLocal8Bit(text); }

// The settings the probe needs, each reported when missing; false when one
// is.
bool HasProbeSettings(const TConfigReading& reading, const std::string& file, std::ostream& err)
{
    const TConfigValues& values = reading.Values;
    if (values.BackOffice.Ticked && values.BackOffice.Index == kBackOfficeOcpp15) {
        PrintProblem(err, file,
                     {TConfigProblem::Error, reading.LineOf[lblBackOffice], lblBackOffice, -1,
                      "\"Back Office:0\" is OCPP 1.5-S; the probe speaks OCPP 1.6-J only"});
        return false;
    }
    bool complete = true;
    for (const int label : {lblServerUrl, lblChargeBoxId}) {
        if (reading.LineOf[size_t(label)] == 0) {
            PrintProblem(err, file,
                         {TConfigProblem::Error, 0, label, -1,
                          "the file has no " + QuotedLabel(label) + " line, which the probe needs"});
            complete = false;
        }
    }
    return complete;
}

// One file to probe: what it names, and what came of it.
struct TProbeUnit {
    std::string Name; // as the user knows it: the file, or the batch folder
    std::string File;
    QByteArray Digest; // SHA-256 of the bytes read, hex
    bool Ready = false; // the file can be probed
    QString Why; // why it cannot, in a few words
    int IdentityLine = 0;
    TProbeRequest Request;
    TProbeTarget Target;
    QStringList Warnings;
    TProbeResult Result;
    QDateTime Time;
    // The unit whose boot this one shares (the same endpoint), or -1.
    long SameAs = -1;
};

// Reads and checks the unit's file, printing its problems as check does;
// fills in the request when it can be probed.
void PrepareUnit(TProbeUnit& unit, const TProbeRequest& common, std::ostream& err)
{
    std::string why;
    const std::optional<std::string> bytes = ReadWholeFile(unit.File, why);
    if (!bytes) {
        PrintFileError(err, unit.File, "cannot read the file: " + why);
        unit.Why = QStringLiteral("the file cannot be read");
        return;
    }
    unit.Digest = QCryptographicHash::hash(QByteArray::fromStdString(*bytes), QCryptographicHash::Sha256).toHex();
    // A file with errors is refused as check refuses it.
    const TConfigReading reading = CheckConfiguration(*bytes);
    unit.Why = QStringLiteral("the file has errors");
    if (reading.HasErrors()) {
        PrintProblems(err, unit.File, reading.Problems);
        return;
    }
    if (!HasProbeSettings(reading, unit.File, err))
        return;

    const TConfigValues& values = reading.Values;
    const int urlLine = reading.LineOf[lblServerUrl];
    const TProbeEndpoint endpoint = ProbeEndpoint(values.ServerUrl.Text, values.ChargeBoxId.Text);
    if (!endpoint.Problem.isEmpty()) {
        PrintProblem(err, unit.File, {TConfigProblem::Error, urlLine, lblServerUrl, -1, ToAnsi(endpoint.Problem)});
        return;
    }
    if (endpoint.EndsWithIdentity) {
        const QString warning = QStringLiteral("the server URL already ends with the charge box identity \"")
            + values.ChargeBoxId.Text + QStringLiteral("\"; the charger appends it again: ")
            + MaskUrlPassword(endpoint.Url.toString(QUrl::FullyEncoded));
        PrintProblem(err, unit.File, {TConfigProblem::Warning, urlLine, lblServerUrl, lblChargeBoxId, ToAnsi(warning)});
        unit.Warnings << warning;
    }

    unit.Request = common;
    unit.Request.Url = endpoint.Url;
    unit.Request.Model = values.ModelName;
    // A password in the URL is sent, never shown.
    unit.Target
        = {MaskUrlPassword(endpoint.Url.toString(QUrl::FullyEncoded)), endpoint.Url.host(),
           endpoint.Url.port(endpoint.Url.scheme() == QLatin1String("wss") ? 443 : 80), values.ChargeBoxId.Text};
    unit.IdentityLine = reading.LineOf[lblChargeBoxId];
    unit.Ready = true;
    unit.Why.clear();
}

QJsonObject UnitJson(const TProbeUnit& unit)
{
    QJsonObject json;
    if (unit.Ready) {
        json = ProbeResultJson(unit.Result, unit.Target);
    } else {
        json.insert(QStringLiteral("outcome"), QStringLiteral("not-probed"));
        json.insert(QStringLiteral("online"), false);
        json.insert(QStringLiteral("message"), unit.Why);
    }
    json.insert(QStringLiteral("file"), Path(unit.File));
    json.insert(QStringLiteral("warnings"), QJsonArray::fromStringList(unit.Warnings));
    if (!unit.Digest.isEmpty())
        json.insert(QStringLiteral("sha256"), QString::fromLatin1(unit.Digest));
    return json;
}

// The outcome and what to look at on one line, without the figures
// (interval, clock) that only an accepted unit needs.
QString Statement(const TProbeResult& result, const TProbeTarget& target)
{
    QStringList lines = ProbeResultText(result, target).split(QLatin1Char('\n'));
    lines.removeIf([](const QString& line) {
        return line.startsWith(QLatin1String("Retry interval:")) || line.startsWith(QLatin1String("Server clock:"));
    });
    return lines.join(QLatin1Char(' '));
}

QString OutcomeName(const TProbeUnit& unit)
{
    return unit.Ready ? ProbeOutcomeName(unit.Result.Outcome) : QStringLiteral("not-probed");
}

bool WriteResultsTable(const std::string& path, const std::vector<TProbeUnit>& units, std::ostream& err)
{
    TTextFileWriter file(Path(path));
    bool written = file.Open() && file.Write(std::string(kProbeResultsHeader) + '\n');
    for (const TProbeUnit& unit : units) {
        if (!written)
            break;
        written
            = file.Write(CsvCell(unit.Name) + ',' + CsvCell(unit.Target.ChargeBoxId.toUtf8().toStdString()) + ','
                         + CsvCell(unit.Target.Url.toUtf8().toStdString()) + ',' + OutcomeName(unit).toStdString() + ','
                         + (unit.Time.isValid() ? unit.Time.toString(Qt::ISODate).toStdString() : std::string()) + ','
                         + unit.Digest.toStdString() + '\n');
    }
    if (!written || !file.Commit()) {
        PrintFileError(err, path, "cannot write the results");
        return false;
    }
    return true;
}

class TProbeRun {
public:
    TProbeRun(const TProbeOptions& options, TToolContext& context)
        : O(options)
        , Context(context)
    {
    }

    int Run()
    {
        // stelvor-config's main has no application object; the network needs
        // one, for its event loop and for loading its TLS backend.
        std::unique_ptr<QCoreApplication> application;
        if (QCoreApplication::instance() == nullptr) {
            static int argc = 1;
            static char name[] = "stelvor-config";
            static char* argv[] = {name, nullptr};
            application = std::make_unique<QCoreApplication>(argc, argv);
        }

        TProbeRequest common;
        common.TimeoutMs = int(std::lround(O.TimeoutSeconds * 1000));
        if (!O.CaFile.empty()) {
            // Read within the same bound as every input: a FIFO or a device
            // given as the file is refused, not waited on.
            std::string why;
            const std::optional<std::string> pem = ReadWholeFile(O.CaFile, why);
            if (!pem) {
                PrintFileError(Context.Err, O.CaFile, "cannot read the file: " + why);
                return kExitUsage;
            }
            common.ExtraCaCertificates = QSslCertificate::fromData(QByteArray::fromStdString(*pem), QSsl::Pem);
            if (common.ExtraCaCertificates.isEmpty()) {
                PrintFileError(Context.Err, O.CaFile, "holds no certificate in PEM form");
                return kExitUsage;
            }
        }

        std::vector<TUnitFile> files;
        if (!ListUnitFiles(O.Files, files, Context.Err))
            return kExitErrors;
        std::vector<TProbeUnit> units(files.size());
        for (size_t i = 0; i < files.size(); ++i) {
            units[i].Name = files[i].Name;
            units[i].File = files[i].File;
        }
        const bool fleet = files.size() != 1 || files[0].FromFolder;
        return fleet ? RunFleet(units, common) : RunOne(units[0], common);
    }

private:
    int RunOne(TProbeUnit& unit, const TProbeRequest& common)
    {
        PrepareUnit(unit, common, Context.Err);
        if (!unit.Ready)
            return kExitErrors;
        unit.Result = RunBackOfficeProbe(unit.Request);
        unit.Time = QDateTime::currentDateTimeUtc();
        WarnOfClock(unit);
        const QString trust = TrustNote(unit);
        if (O.Json) {
            QJsonObject json = ProbeResultJson(unit.Result, unit.Target);
            if (!trust.isEmpty())
                json.insert(QStringLiteral("trustNote"), trust);
            json.insert(QStringLiteral("file"), Path(unit.File));
            json.insert(QStringLiteral("warnings"), QJsonArray::fromStringList(unit.Warnings));
            Context.Out << EscapeJsonControls(QJsonDocument(json).toJson(QJsonDocument::Indented)).toStdString();
        } else {
            // The server's words (reason phrase, close reason, error text) are
            // shown, never obeyed by the terminal.
            Context.Out << Local(EscapeControls(QStringLiteral("Endpoint: ") + unit.Target.Url + QLatin1Char('\n')
                                                    + ProbeResultText(unit.Result, unit.Target) + QLatin1Char('\n')
                                                    + (trust.isEmpty() ? QString() : trust + QLatin1Char('\n')),
                                                true));
        }
        if (!O.Out.empty() && !WriteResultsTable(O.Out, {unit}, Context.Err))
            return kExitErrors;
        return ProbeSucceeded(unit.Result) ? kExitOk : kExitErrors;
    }

    int RunFleet(std::vector<TProbeUnit>& units, const TProbeRequest& common)
    {
        // Each endpoint boots once: a second file with the same identity at
        // the same server would be two chargers pushing each other off the
        // back office, and two boots at once would make the probe's answer a
        // matter of timing.
        std::map<QString, size_t> firstAt;
        std::vector<TProbeRequest> requests;
        std::vector<size_t> probed;
        for (size_t i = 0; i < units.size(); ++i) {
            TProbeUnit& unit = units[i];
            PrepareUnit(unit, common, Context.Err);
            if (!unit.Ready)
                continue;
            const auto [at, added] = firstAt.emplace(unit.Target.Url, i);
            if (!added) {
                unit.SameAs = long(at->second);
                PrintProblem(Context.Err, unit.File,
                             {TConfigProblem::Warning, unit.IdentityLine, lblChargeBoxId, -1,
                              ToAnsi(QStringLiteral("charge box \"") + unit.Target.ChargeBoxId
                                     + QStringLiteral("\" at this server is also in ") + Path(units[at->second].File)
                                     + QStringLiteral("; two chargers with one identity push each other off the "
                                                      "back office (it is booted once for both)"))});
                continue;
            }
            requests.push_back(unit.Request);
            probed.push_back(i);
        }

        TProgress progress(Context.Err, &Context.Err == &std::cerr && StandardErrorIsTerminal());
        std::vector<QDateTime> times;
        const std::vector<TProbeResult> results = RunProbeFleet(
            std::move(requests), O.Jobs, [&progress](int done, int total) { progress.Show("Probing", done, total); },
            &times);
        progress.Clear();
        for (size_t k = 0; k < probed.size(); ++k) {
            units[probed[k]].Result = results[k];
            units[probed[k]].Time = times[k];
        }
        for (TProbeUnit& unit : units) {
            if (unit.SameAs >= 0) {
                unit.Result = units[size_t(unit.SameAs)].Result;
                unit.Time = units[size_t(unit.SameAs)].Time;
            } else if (unit.Ready) {
                WarnOfClock(unit);
            }
        }

        bool allAccepted = true;
        std::map<QString, long> counts;
        std::vector<QString> order;
        if (O.Json) {
            QJsonArray array;
            for (const TProbeUnit& unit : units)
                array.append(UnitJson(unit));
            Context.Out << EscapeJsonControls(QJsonDocument(array).toJson(QJsonDocument::Indented)).toStdString();
        }
        for (const TProbeUnit& unit : units) {
            const QString name = OutcomeName(unit);
            if (counts[name]++ == 0)
                order.push_back(name);
            if (unit.Ready && ProbeSucceeded(unit.Result))
                continue;
            allAccepted = false;
            if (O.Json)
                continue;
            QString line = Path(unit.Name) + QStringLiteral(": ");
            if (unit.Ready)
                line += QLatin1Char('"') + unit.Target.ChargeBoxId + QStringLiteral("\": ")
                    + Statement(unit.Result, unit.Target);
            else
                line += QStringLiteral("not probed: ") + unit.Why + QLatin1Char('.');
            Context.Out << Local(EscapeControls(line)) << '\n';
        }
        if (!O.Json) {
            // Accepted first, then the others as they came.
            std::stable_partition(order.begin(), order.end(),
                                  [](const QString& name) { return name == QLatin1String("accepted"); });
            QStringList parts;
            for (const QString& name : order)
                parts << QString::number(counts[name]) + QLatin1Char(' ') + OutcomeWords(name);
            Context.Out << CountOf(long(units.size()), "unit") << ": " << Local(parts.join(QStringLiteral(", ")))
                        << ".\n";
            const auto trusted = std::find_if(units.begin(), units.end(),
                                              [this](const TProbeUnit& unit) { return !TrustNote(unit).isEmpty(); });
            if (trusted != units.end())
                Context.Out << Local(TrustNote(*trusted)) << '\n';
        }
        if (!O.Out.empty() && !WriteResultsTable(O.Out, units, Context.Err))
            return kExitErrors;
        return allAccepted && !units.empty() ? kExitOk : kExitErrors;
    }

    // What came of the boot that the back office did not say as such.
    void WarnOfClock(TProbeUnit& unit)
    {
        if (const QString clock = ClockWarning(unit.Result); !clock.isEmpty()) {
            Context.Err << unit.File << ": warning: " << Local(clock) << '\n';
            unit.Warnings << clock;
        }
    }

    // The probe trusted the back office through a file of this computer;
    // the charger knows nothing of it.
    QString TrustNote(const TProbeUnit& unit) const
    {
        if (!unit.Ready || !ProbeSucceeded(unit.Result) || O.CaFile.empty()
            || !unit.Target.Url.startsWith(QLatin1String("wss:")))
            return {};
        return QStringLiteral("The back office's certificate was trusted through --ca-file: the charger must trust "
                              "that certificate authority too, or it will not come online.");
    }

    const TProbeOptions& O;
    TToolContext& Context;
};

} // namespace

void AddProbeCommand(CLI::App& app, TToolContext& context)
{
    auto options = std::make_shared<TProbeOptions>();
    CLI::App* probe = app.add_subcommand(
        "probe",
        "Connect to the back office a file names, as the charger will, and boot once: tells whether the "
        "charger would come online, and what to look at when not. Given several files, or a folder that batch "
        "wrote, probes every unit, a few at a time.");
    probe
        ->add_option(
            "FILE", options->Files,
            R"(A configuration file with "Server URL:" and "Charge Box ID:", or a folder that batch wrote (its units in the order of its report.csv); several may be given)")
        ->required();
    probe
        ->add_option("--timeout", options->TimeoutSeconds,
                     "Seconds the probe may take to reach its outcome, per unit, from 0.1 to 3600; 10 when not given")
        ->type_name("SECONDS")
        ->check(FiniteNumber())
        ->check(CLI::Range(0.1, 3600.0));
    probe->add_flag("--json", options->Json,
                    "Print the outcome as JSON, for other programs (nothing for a file it cannot probe); for several "
                    "units, an array of one object per unit");
    probe
        ->add_option("--ca-file", options->CaFile,
                     "Also trust the certificate authorities in this PEM file (for a back office whose "
                     "certificate comes from a private authority)")
        ->type_name("FILE")
        ->check(CLI::ExistingFile);
    probe->add_option("--jobs", options->Jobs, "Units probed at once")
        ->type_name("N")
        ->check(CLI::Range(1, kMaxJobs))
        ->capture_default_str();
    probe
        ->add_option("--out", options->Out,
                     "Also write the results to this CSV file: per unit its folder or file, identity, endpoint, "
                     "outcome, time (UTC) and the SHA-256 of the file probed")
        ->type_name("FILE");
    probe->footer(
        "The back office sees this charge box boot once: the probe opens a WebSocket to the server URL with the "
        "charge box identity appended after one '/', offering the subprotocol ocpp1.6 (over TLS with this "
        "computer's trusted certificates for wss://), sends one BootNotification with the file's model name, "
        "waits for the answer and sends nothing else.\n"
        "For a fleet, each back office sees each unit boot once, as for one file: --jobs units at a time, each "
        "with its own --timeout; units whose files name the same identity at the same server are booted once "
        "and share the outcome (with a warning). On a terminal a progress bar shows, then one line per unit "
        "that was not accepted and a summary line with the count per outcome.\n"
        "A user name and password in the server URL (ws://user:password@host/...) are sent as a charger "
        "sends its credentials: as HTTP Basic authentication on the WebSocket upgrade (OCPP 1.6-J security "
        "profiles 1 and 2), so that the probe is refused or accepted as the charger would be. The password "
        "is never printed: every output shows it as ***.\n"
        "A file with errors is refused as check refuses it; so is OCPP 1.5-S (\"Back Office:0\"): the probe "
        "speaks OCPP 1.6-J only.\n"
        "Example: stelvor-config probe --timeout 20 --ca-file depot-ca.pem TavikEVSEConfig\n"
        "Exit status: 0 the back office accepted the charge box (every unit, for a fleet), 1 any other outcome "
        "or a file it cannot probe, 2 a wrong command line.");
    probe->callback([options, &context] { context.ExitCode = TProbeRun(*options, context).Run(); });
}
