#pragma once
// The WebSocket client's failures, sorted into the probe's outcomes.

#include "probe/ProbeOutcome.h"
#include "probe/WebSocketClient.h"

#include <QList>
#include <QSslError>

// A failure of the connection, with the stage the probe had reached.
TProbeResult ClassifyWebSocketError(const TWebSocketError& error, TProbeStage stage);

// The certificate errors of a TLS handshake, each named once.
QList<TTlsError> ClassifyTlsErrors(const QList<QSslError>& errors);
