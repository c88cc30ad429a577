#pragma once
// The WebSocket upgrade (RFC 6455, section 4) as a charger makes it, and the
// reading of the server's reply to it.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>

// The most of the reply's head (status line and headers) that is held: a
// real reply to an upgrade is a few hundred bytes.
constexpr qint64 kMaxUpgradeReplyHead = qint64(16) * 1024;

// A fresh Sec-WebSocket-Key: 16 random bytes in base64.
QByteArray NewWebSocketKey();

// The Sec-WebSocket-Accept the server owes for `key`.
QByteArray WebSocketAcceptFor(const QByteArray& key);

// The upgrade request to `endpoint`. A user name and password in the URL go
// as HTTP Basic authentication (the charge point's credentials of OCPP
// 1.6-J security profiles 1 and 2), in the Authorization header, never in
// the request line; Host names the port only when it is not the scheme's.
QByteArray WebSocketUpgradeRequest(const QUrl& endpoint, const QByteArray& key, const QString& subprotocol);

struct TUpgradeReply {
    enum Kind {
        NeedMore, // the head is not whole yet
        Upgraded, // 101 with everything the upgrade needs
        Refused, // another status: Status and Reason
        NotHttp, // not an HTTP reply, or larger than the bound: Words
        Incomplete, // 101 that does not complete the upgrade: Words
        NotOffered, // the server chose a subprotocol not offered: Subprotocol
    };
    Kind What = NeedMore;
    qint64 HeadSize = 0; // Upgraded: the bytes after the head are frames
    int Status = 0;
    QString Reason;
    QString Subprotocol; // the one chosen; empty when none
    QString Words;
};

// What the bytes received so far say. A status other than 101 is known from
// the status line alone; the headers are read only for 101.
TUpgradeReply ReadUpgradeReply(const QByteArray& received, const QByteArray& key, const QStringList& offered);
