#pragma once
// Whether a back office enforces a unit's password: the same user with a
// wrong password, and no credentials at all, must both be refused.

#include "probe/ProbeOutcome.h"

#include <QUrl>

// The URL carries a user name or a password (sent as HTTP Basic
// authentication).
bool HasCredentials(const QUrl& url);

// The URL with the same user and a random password that is not its own.
QUrl WithWrongPassword(const QUrl& url);

// The URL without user information.
QUrl WithoutCredentials(const QUrl& url);

// Whether the back office let a boot with these credentials in: over OCPP-J
// the WebSocket upgrade succeeded; over SOAP the BootNotification was
// answered, whatever its status.
bool LetIn(const TProbeResult& result, bool soap);
