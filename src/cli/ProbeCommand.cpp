// stelvor-config probe: connects to the back office a file names, as the
// charger will, boots once and tells what came of it.

#include "cli/Commands.h"
#include "cli/Diagnostics.h"
#include "config/ConfigCheck.h"
#include "config/ConfigFields.h"
#include "probe/BackOfficeProbe.h"
#include "probe/ProbeEndpoint.h"
#include "text/ShownText.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSslCertificate>

#include <cmath>
#include <memory>
#include <string>

namespace {

struct TProbeOptions {
    std::string File;
    double TimeoutSeconds = 10;
    bool Json = false;
    std::string CaFile;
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

int RunProbe(const TProbeOptions& options, TToolContext& context)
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

    TProbeRequest request;
    request.TimeoutMs = int(std::lround(options.TimeoutSeconds * 1000));
    if (!options.CaFile.empty()) {
        // Read within the same bound as every input: a FIFO or a device
        // given as the file is refused, not waited on.
        std::string why;
        const std::optional<std::string> pem = ReadWholeFile(options.CaFile, why);
        if (!pem) {
            PrintFileError(context.Err, options.CaFile, "cannot read the file: " + why);
            return kExitUsage;
        }
        request.ExtraCaCertificates = QSslCertificate::fromData(QByteArray::fromStdString(*pem), QSsl::Pem);
        if (request.ExtraCaCertificates.isEmpty()) {
            PrintFileError(context.Err, options.CaFile, "holds no certificate in PEM form");
            return kExitUsage;
        }
    }

    std::string why;
    const std::optional<std::string> bytes = ReadWholeFile(options.File, why);
    if (!bytes) {
        PrintFileError(context.Err, options.File, "cannot read the file: " + why);
        return kExitErrors;
    }
    // A file with errors is refused as check refuses it.
    const TConfigReading reading = CheckConfiguration(*bytes);
    if (reading.HasErrors()) {
        PrintProblems(context.Err, options.File, reading.Problems);
        return kExitErrors;
    }
    if (!HasProbeSettings(reading, options.File, context.Err))
        return kExitErrors;

    const TConfigValues& values = reading.Values;
    const int urlLine = reading.LineOf[lblServerUrl];
    const TProbeEndpoint endpoint = ProbeEndpoint(values.ServerUrl.Text, values.ChargeBoxId.Text);
    if (!endpoint.Problem.isEmpty()) {
        PrintProblem(context.Err, options.File,
                     {TConfigProblem::Error, urlLine, lblServerUrl, -1, ToAnsi(endpoint.Problem)});
        return kExitErrors;
    }
    QStringList warnings;
    if (endpoint.EndsWithIdentity) {
        const QString warning = QStringLiteral("the server URL already ends with the charge box identity \"")
            + values.ChargeBoxId.Text + QStringLiteral("\"; the charger appends it again: ")
            + MaskUrlPassword(endpoint.Url.toString(QUrl::FullyEncoded));
        PrintProblem(context.Err, options.File,
                     {TConfigProblem::Warning, urlLine, lblServerUrl, lblChargeBoxId, ToAnsi(warning)});
        warnings << warning;
    }

    request.Url = endpoint.Url;
    request.Model = values.ModelName;
    const TProbeResult result = RunBackOfficeProbe(request);

    // A password in the URL is sent, never shown.
    const TProbeTarget target {MaskUrlPassword(endpoint.Url.toString(QUrl::FullyEncoded)), endpoint.Url.host(),
                               endpoint.Url.port(endpoint.Url.scheme() == QLatin1String("wss") ? 443 : 80),
                               values.ChargeBoxId.Text};
    if (options.Json) {
        QJsonObject json = ProbeResultJson(result, target);
        json.insert(QStringLiteral("file"), QString::fromLocal8Bit(options.File));
        json.insert(QStringLiteral("warnings"), QJsonArray::fromStringList(warnings));
        context.Out << EscapeJsonControls(QJsonDocument(json).toJson(QJsonDocument::Indented)).toStdString();
    } else {
        // The server's words (reason phrase, close reason, error text) are
        // shown, never obeyed by the terminal.
        context.Out << Local(EscapeControls(QStringLiteral("Endpoint: ") + target.Url + QLatin1Char('\n')
                                                + ProbeResultText(result, target) + QLatin1Char('\n'),
                                            true));
    }
    return ProbeSucceeded(result) ? kExitOk : kExitErrors;
}

} // namespace

void AddProbeCommand(CLI::App& app, TToolContext& context)
{
    auto options = std::make_shared<TProbeOptions>();
    CLI::App* probe = app.add_subcommand(
        "probe",
        "Connect to the back office a file names, as the charger will, and boot once: tells whether the "
        "charger would come online, and what to look at when not.");
    probe->add_option("FILE", options->File, R"(A configuration file with "Server URL:" and "Charge Box ID:")")
        ->required();
    probe->add_option("--timeout", options->TimeoutSeconds, "Seconds the probe may take to reach its outcome")
        ->type_name("SECONDS")
        ->check(FiniteNumber())
        ->check(CLI::Range(0.1, 3600.0))
        ->capture_default_str();
    probe->add_flag("--json", options->Json,
                    "Print the outcome as JSON, for other programs (nothing for a file it cannot probe)");
    probe
        ->add_option("--ca-file", options->CaFile,
                     "Also trust the certificate authorities in this PEM file (for a back office whose "
                     "certificate comes from a private authority)")
        ->type_name("FILE")
        ->check(CLI::ExistingFile);
    probe->footer(
        "The back office sees this charge box boot once: the probe opens a WebSocket to the server URL with the "
        "charge box identity appended after one '/', offering the subprotocol ocpp1.6 (over TLS with this "
        "computer's trusted certificates for wss://), sends one BootNotification with the file's model name, "
        "waits for the answer and sends nothing else.\n"
        "A user name and password in the server URL (ws://user:password@host/...) are sent as a charger "
        "sends its credentials: as HTTP Basic authentication on the WebSocket upgrade (OCPP 1.6-J security "
        "profiles 1 and 2), so that the probe is refused or accepted as the charger would be. The password "
        "is never printed: every output shows it as ***.\n"
        "A file with errors is refused as check refuses it; so is OCPP 1.5-S (\"Back Office:0\"): the probe "
        "speaks OCPP 1.6-J only.\n"
        "Exit status: 0 the back office accepted the charge box, 1 any other outcome or a file it cannot probe, "
        "2 a wrong command line.");
    probe->callback([options, &context] { context.ExitCode = RunProbe(*options, context); });
}
