#pragma once
// The unit in commissioning: what the probe answers to the calls a back
// office makes of a new unit after its boot (GetConfiguration,
// ChangeConfiguration, TriggerMessage, anything else), what it notes of
// them, and the Heartbeat it sends once accepted.

#include "probe/ProbeOutcome.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// A configuration key the unit's file decides, with its value as OCPP spells
// it, and the file's setting it comes from as the file writes it ("Local
// List Support:Enable").
struct TConfigurationKey {
    QString Key;
    QString Value;
    QString Setting;
};

// What the unit sends back to one call, and what it makes of it.
struct TCallAnswer {
    QByteArray Reply; // a CALLRESULT or CALLERROR
    TBackOfficeRequest Asked;
    QString Warning; // a change that contradicts the file; empty if none
};

// The answer to a message from the back office when it is a call (a message
// of type 2); nothing for any other message. GetConfiguration is answered
// with `keys` (the requested ones, or all), every other requested key as
// unknown; ChangeConfiguration with Accepted, applying nothing;
// TriggerMessage with Rejected; any other action with NotSupported.
std::optional<TCallAnswer> AnswerBackOfficeCall(const QByteArray& message, const QList<TConfigurationKey>& keys);

// [2, messageId, "Heartbeat", {}]
QByteArray HeartbeatCall(const QString& messageId);

// The currentTime of the answer to the Heartbeat `messageId`; nothing when
// the message is not that answer or carries no date and time.
std::optional<QDateTime> ReadHeartbeatAnswer(const QByteArray& message, const QString& messageId);
