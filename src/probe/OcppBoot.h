#pragma once
// The one OCPP 1.6-J exchange of a probe: the BootNotification a charger
// sends first, and reading the back office's answer to it.

#include "probe/ProbeOutcome.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

// The WebSocket subprotocol of OCPP 1.6-J.
inline const QString kOcppSubprotocol = QStringLiteral("ocpp1.6");

// The vendor name the probe boots with (OCPP allows at most 20 characters).
inline const QString kProbeVendor = QStringLiteral("Tavik");

// [2, messageId, "BootNotification", {"chargePointVendor", "chargePointModel"}]
QByteArray BootNotificationCall(const QString& messageId, const QString& model);

// What a text message from the back office says about the BootNotification
// with `messageId`: Accepted, Pending or Rejected with the answer's fields,
// or NotOcppAnswer with why. Nothing for a call of the back office's own,
// which a charger may get before its answer. `now` is this computer's clock.
std::optional<TProbeResult> ReadBootAnswer(const QByteArray& message, const QString& messageId, const QDateTime& now);

// The fields of a BootNotification answer, whichever way it came (OCPP-J or
// SOAP): its status, its interval (nothing when it is not a whole number) and
// its currentTime. NotOcppAnswer with why when one of them is not as OCPP
// has it.
TProbeResult ReadBootFields(const QString& status, std::optional<qint64> intervalSeconds, const QString& currentTime,
                            const QDateTime& now);
