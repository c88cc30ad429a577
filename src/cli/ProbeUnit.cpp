#include "cli/ProbeUnit.h"

#include "cli/Diagnostics.h"
#include "cli/UnitConfigurationKeys.h"
#include "config/ConfigCheck.h"
#include "config/ConfigFields.h"
#include "probe/ProbeEndpoint.h"
#include "text/ShownText.h"

#include <QCryptographicHash>

namespace {

// The settings the probe needs, each reported when missing; false when one
// is.
bool HasProbeSettings(const TConfigReading& reading, const std::string& file, std::ostream& err)
{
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

} // namespace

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
    // OCPP 1.5-S posts SOAP to the server URL, the identity in each request;
    // OCPP 1.6-J (and a file that names no back office) opens a WebSocket.
    const bool soap = values.BackOffice.Ticked && values.BackOffice.Index == kBackOfficeOcpp15;
    const TProbeEndpoint endpoint
        = soap ? SoapEndpoint(values.ServerUrl.Text) : ProbeEndpoint(values.ServerUrl.Text, values.ChargeBoxId.Text);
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
    unit.Request.Protocol = soap ? TProbeProtocol::Ocpp15S : TProbeProtocol::Ocpp16J;
    unit.Request.Url = endpoint.Url;
    unit.Request.ChargeBoxId = values.ChargeBoxId.Text;
    unit.Request.Model = values.ModelName;
    unit.Request.UnitKeys = UnitConfigurationKeys(values);
    // A password in the URL is sent, never shown.
    const QString scheme = endpoint.Url.scheme();
    const bool tls = scheme == QLatin1String("wss") || scheme == QLatin1String("https");
    unit.Target = {MaskUrlPassword(endpoint.Url.toString(QUrl::FullyEncoded)), endpoint.Url.host(),
                   endpoint.Url.port(tls ? 443 : 80), values.ChargeBoxId.Text};
    unit.IdentityLine = reading.LineOf[lblChargeBoxId];
    unit.Ready = true;
    unit.Why.clear();
}

QString BootKey(const TProbeUnit& unit)
{
    // The full URL holds the credentials; the key stays in memory.
    return unit.Target.ChargeBoxId + QLatin1Char('\n') + unit.Request.Url.toString(QUrl::FullyEncoded);
}
