#pragma once
// The one OCPP 1.5-S exchange of a probe: a BootNotification in a SOAP 1.2
// envelope, as a charge box posts it to its central system, and reading the
// central system's answer to it.

#include "probe/ProbeOutcome.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUrl>

// The namespace of the OCPP 1.5 central-system service.
inline const QString kOcpp15CentralSystemNs = QStringLiteral("urn://Ocpp/Cs/2012/06/");
inline const QString kSoap12EnvelopeNs = QStringLiteral("http://www.w3.org/2003/05/soap-envelope");
inline const QString kWsAddressingNs = QStringLiteral("http://www.w3.org/2005/08/addressing");

struct TSoapBoot {
    QString MessageId; // a URI, such as urn:uuid:...
    QString ChargeBoxId;
    QString Model;
    QUrl To; // the central system's address, without user information
};

// The envelope: the charge box identity and the WS-Addressing headers
// (Action /BootNotification, MessageID, From, ReplyTo, To) in the header,
// the bootNotificationRequest in the body.
QByteArray SoapBootNotificationRequest(const TSoapBoot& boot);

// The HTTP Content-Type it is posted with (SOAP 1.2 names the action there).
QByteArray SoapBootContentType();

// What a reply body says about the BootNotification with `messageId`:
// Accepted, Pending or Rejected with the answer's fields; SoapFault with its
// code and reason in Detail; NotOcppAnswer with why for anything else. `now`
// is this computer's clock.
TProbeResult ReadSoapBootAnswer(const QByteArray& body, const QString& messageId, const QDateTime& now);
