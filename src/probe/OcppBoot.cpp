/*
 * Writes the BootNotification call and turns what comes back into a TProbeResult. ReadBootAnswer
 * narrows the message down step by step, from valid JSON through its shape and id to the payload,
 * and the first check that fails gives the reason reported. The payload then goes through
 * ReadBootPayload, which deals with JSON types, to ReadBootFields, which checks the values and can
 * be called directly with fields from another transport. An empty return means the back office
 * made a call of its own, so the answer is still to come.
 */
#include "probe/OcppBoot.h"

#include "text/ShownText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QSet>

#include <climits>
#include <cmath>

namespace {

// OCPP-J message types.
constexpr int kCall = 2;
constexpr int kCallResult = 3;
constexpr int kCallError = 4;

// A short excerpt of what came, safe to print.
QString Excerpt(const QByteArray& message)
{
    // A character takes at most four bytes in UTF-8, so 320 bytes are enough for 80 characters,
    // and a large message is not decoded whole.
    constexpr qsizetype kMaxLength = 80;
    return QuotedExcerpt(QString::fromUtf8(message.left(kMaxLength * 4)), kMaxLength);
}

// The first key that stands twice in one object of valid JSON text, or
// nothing. The JSON reader keeps the last of them silently, so a reply
// such as {"status":"Rejected","status":"Accepted"} would read as either.
std::optional<QString> KeyTwice(const QByteArray& json)
{
    // An object or an array that is open at this point of the text; the keys
    // seen matter only in an object.
    struct TOpen {
        // The defaults describe an array; only '{' opens an entry with Object set.
        bool Object = false;
        QSet<QString> Keys;
        bool ExpectKey = true;
    };
    // The innermost object or array is last. Each has its own set of keys, so the same key in two
    // sibling or nested objects does not count as twice. The scan relies on the text being valid
    // JSON, which the caller has checked by parsing it.
    QList<TOpen> open;
    for (qsizetype i = 0; i < json.size(); ++i) {
        const char c = json[i];
        if (c == '{') {
            open.append(TOpen {true, {}, true});
        } else if (c == '[') {
            open.append(TOpen {});
        } else if (c == '}' || c == ']') {
            if (!open.isEmpty())
                open.removeLast();
        } else if (c == ',' && !open.isEmpty() && open.last().Object) {
            // Only a comma directly inside an object announces a key; one inside an array leads to
            // another element.
            open.last().ExpectKey = true;
        } else if (c == '"') {
            // Finds the closing quote. A backslash is skipped together with the character after
            // it, so the escaped quote in "a\"b" does not end the string.
            qsizetype end = i + 1;
            while (end < json.size() && json[end] != '"')
                end += json[end] == '\\' ? 2 : 1;
            if (!open.isEmpty() && open.last().Object && open.last().ExpectKey) {
                // The next string in this object is a value until a comma comes. In
                // {"a":"b","b":1} the first "b" is therefore not noted, and the key "b" is not
                // taken for a repeat.
                open.last().ExpectKey = false;
                // The key as the reader decodes it, escapes and all.
                const QString key
                    = QJsonDocument::fromJson("[" + json.mid(i, end - i + 1) + "]").array().at(0).toString();
                if (open.last().Keys.contains(key))
                    return key;
                open.last().Keys.insert(key);
            }
            // Goes on after the closing quote, so braces, brackets and commas within a string are
            // never taken for structure.
            i = end;
        }
    }
    return std::nullopt;
}

// The spelling must match exactly, case included; "accepted" is no status.
std::optional<TProbeOutcome> Status(const QString& status)
{
    if (status == QLatin1String("Accepted"))
        return TProbeOutcome::Accepted;
    if (status == QLatin1String("Pending"))
        return TProbeOutcome::Pending;
    if (status == QLatin1String("Rejected"))
        return TProbeOutcome::Rejected;
    return std::nullopt;
}

TProbeResult ReadBootPayload(const QJsonObject& payload, const QDateTime& now)
{
    const QJsonValue interval = payload.value(QStringLiteral("interval"));
    // The type is checked below as well, so an interval that is missing or written as "300" gives
    // no number.
    const double seconds = interval.toDouble(-1);
    // The range first, on the double itself: only a number within it may be
    // converted.
    std::optional<qint64> whole;
    // 300 and 300.0 pass, 300.5 and -1 do not. What fails leaves the interval empty, and
    // ReadBootFields reports it.
    if (interval.isDouble() && seconds >= 0 && seconds <= INT_MAX && seconds == std::floor(seconds))
        whole = qint64(seconds);
    return ReadBootFields(payload.value(QStringLiteral("status")).toString(), whole,
                          payload.value(QStringLiteral("currentTime")).toString(), now);
}

} // namespace

TProbeResult ReadBootFields(const QString& status, std::optional<qint64> intervalSeconds, const QString& currentTime,
                            const QDateTime& now)
{
    const std::optional<TProbeOutcome> outcome = Status(status);
    if (!outcome)
        return NotOcppResult(QStringLiteral("the BootNotification answer has no status Accepted, Pending or Rejected"));
    // Checked again here because a caller may bring an interval that did not pass through
    // ReadBootPayload; the conversion to int below depends on this range.
    if (!intervalSeconds || *intervalSeconds < 0 || *intervalSeconds > INT_MAX)
        return NotOcppResult(QStringLiteral("the BootNotification answer has no interval in whole seconds"));
    const QDateTime serverTime = QDateTime::fromString(currentTime, Qt::ISODateWithMs);
    if (!serverTime.isValid())
        return NotOcppResult(QStringLiteral("the BootNotification answer has no currentTime as a date and time"));

    TProbeResult result;
    result.Outcome = *outcome;
    result.Stage = TProbeStage::Answering;
    result.HeartbeatInterval = int(*intervalSeconds);
    result.ServerTime = serverTime;
    result.LocalTime = now;
    // A warning about the clock goes along with the result and leaves its outcome as it is.
    if (const QString warning = ServerTimeWarning(serverTime); !warning.isEmpty())
        result.Warnings << warning;
    return result;
}

QByteArray BootNotificationCall(const QString& messageId, const QString& model)
{
    const QJsonObject payload {
        {QStringLiteral("chargePointVendor"), kProbeVendor},
        {QStringLiteral("chargePointModel"), model},
    };
    return QJsonDocument(QJsonArray {kCall, messageId, QStringLiteral("BootNotification"), payload})
        .toJson(QJsonDocument::Compact);
}

std::optional<TProbeResult> ReadBootAnswer(const QByteArray& message, const QString& messageId, const QDateTime& now)
{
    QJsonParseError error {};
    const QJsonDocument document = QJsonDocument::fromJson(message, &error);
    if (error.error != QJsonParseError::NoError)
        return NotOcppResult(QStringLiteral("the reply is not JSON: ") + Excerpt(message));

    // This must follow the parse above, since KeyTwice finds its way only through valid JSON.
    if (const std::optional<QString> key = KeyTwice(message))
        return NotOcppResult(QStringLiteral("the reply names the key \"") + BoundServerText(*key)
                             + QStringLiteral("\" twice in one object, so it says two things at once: ")
                             + Excerpt(message));

    // A document that is an object gives an empty array here, hence type 0, which fits none of the
    // shapes.
    const QJsonArray array = document.array();
    const int type = array.isEmpty() ? 0 : array.at(0).toInt();
    const bool shaped = array.size() >= 3 && array.at(1).isString()
        && ((type == kCall && array.size() == 4) || (type == kCallResult && array.size() == 3)
            || (type == kCallError && array.size() == 5));
    if (!document.isArray() || !shaped)
        return NotOcppResult(QStringLiteral("the reply is JSON but not an OCPP-J message: ") + Excerpt(message));
    // Returned before the ids are compared, as a call carries an id of the back office's own
    // choosing.
    if (type == kCall)
        return std::nullopt;

    const QString id = array.at(1).toString();
    // Compared before the error is read, so that an error about some other message is not reported
    // as the refusal of this boot.
    if (id != messageId)
        return NotOcppResult(QStringLiteral("the reply answers message \"") + BoundServerText(id)
                             + QStringLiteral("\", not the BootNotification \"") + messageId + QLatin1Char('"'));
    if (type == kCallError)
        return NotOcppResult(QStringLiteral("the back office answered with the error ")
                             + BoundServerText(array.at(2).toString()) + QStringLiteral(": \"")
                             + BoundServerText(array.at(3).toString()) + QLatin1Char('"'));
    if (!array.at(2).isObject())
        return NotOcppResult(QStringLiteral("the BootNotification answer carries no object: ") + Excerpt(message));
    return ReadBootPayload(array.at(2).toObject(), now);
}
