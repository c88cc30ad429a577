#pragma once
// Qt's reports of a failed connection, sorted into the probe's outcomes.

#include "probe/ProbeOutcome.h"

#include <QAbstractSocket>
#include <QList>
#include <QSslError>

// A socket error of the WebSocket, with its text. Qt reports a refused
// upgrade (an HTTP status other than 101) as a refused connection whose text
// holds the status; that text is read for it.
TProbeResult ClassifySocketError(QAbstractSocket::SocketError error, const QString& errorText, TProbeStage stage);

// The certificate errors of a TLS handshake, each named once.
QList<TTlsError> ClassifyTlsErrors(const QList<QSslError>& errors);
