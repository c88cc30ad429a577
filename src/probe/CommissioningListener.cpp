/*
 * Answers the calls a back office makes of a newly booted unit, and writes and reads the Heartbeat
 * exchange. AnswerBackOfficeCall checks the message's frame, then passes its id and payload to the
 * handler for the action or answers by itself; either way one TCallAnswer comes out, holding the
 * reply to send and a bounded note of what was asked. Nothing is remembered between calls: the
 * configuration keys are only read, so a change the back office makes does not show in a later
 * GetConfiguration. The two Heartbeat functions are tied together by the message id alone, which
 * the caller passes to both.
 */
#include "probe/CommissioningListener.h"

#include "probe/BoundedServerText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// The first element of an OCPP-J message. The type also fixes the length: four elements for a
// call, three for a result, five for an error.
constexpr int kCall = 2;
constexpr int kCallResult = 3;
constexpr int kCallError = 4;

// OCPP 1.6 bounds a configuration key at 50 characters and a value at 500;
// an action name is a word.
constexpr qsizetype kMaxKey = 50;
constexpr qsizetype kMaxValue = 500;
constexpr qsizetype kMaxAction = 50;
// How many requested keys are noted for one GetConfiguration.
constexpr qsizetype kMaxNotedKeys = 20;

QByteArray Compact(const QJsonArray& array) { return QJsonDocument(array).toJson(QJsonDocument::Compact); }

// The id goes back as the JSON value that came, not as bounded text, since the back office matches
// the reply to its call by it.
QByteArray Result(const QJsonValue& id, const QJsonObject& payload) { return Compact({kCallResult, id, payload}); }

QByteArray Error(const QJsonValue& id, const QString& code, const QString& description)
{
    // The closing empty object is the error's details; the message needs its fifth element even
    // when there is nothing to add.
    return Compact({kCallError, id, code, description, QJsonObject {}});
}

// The pointer leads into the caller's list, so it holds only while that list is unchanged. The
// first match wins if a key stands there twice.
const TConfigurationKey* Find(const QList<TConfigurationKey>& keys, const QString& key)
{
    for (const TConfigurationKey& known : keys) {
        if (known.Key.compare(key, Qt::CaseInsensitive) == 0)
            return &known;
    }
    return nullptr;
}

QJsonObject KeyValue(const TConfigurationKey& key)
{
    // Each key is reported as writable, in keeping with ChangeConfiguration, which answers
    // Accepted.
    return {
        {QStringLiteral("key"), key.Key}, {QStringLiteral("readonly"), false}, {QStringLiteral("value"), key.Value}};
}

TCallAnswer GetConfiguration(const QJsonValue& id, const QJsonObject& payload, const QList<TConfigurationKey>& keys)
{
    TCallAnswer answer;
    answer.Asked.Action = QStringLiteral("GetConfiguration");
    QJsonArray known;
    QJsonArray unknown;
    QStringList asked;
    const QJsonArray requested = payload.value(QStringLiteral("key")).toArray();
    // A key field that is missing, is no array or is an empty array ends up here alike, and asks
    // for the whole list.
    if (requested.isEmpty()) {
        for (const TConfigurationKey& key : keys)
            known.append(KeyValue(key));
    }
    for (const auto& value : requested) {
        // A key over 50 characters is cut and ends in an ellipsis, and it is looked up and
        // reported back in that form. An element that is no string becomes empty text.
        const QString key = BoundServerText(value.toString(), kMaxKey);
        // Only the note is limited, not the answer: of 25 requested keys all 25 are looked up, the
        // first 20 are noted, and the note ends in "...".
        if (asked.size() < kMaxNotedKeys)
            asked << key;
        if (const TConfigurationKey* found = Find(keys, key))
            known.append(KeyValue(*found));
        else
            unknown.append(key);
    }
    if (requested.size() > kMaxNotedKeys)
        asked << QStringLiteral("...");
    answer.Asked.Key = asked.join(QStringLiteral(", "));
    QJsonObject reply;
    // An empty list is left out of the reply rather than sent as an empty array.
    if (!known.isEmpty())
        reply.insert(QStringLiteral("configurationKey"), known);
    if (!unknown.isEmpty())
        reply.insert(QStringLiteral("unknownKey"), unknown);
    answer.Reply = Result(id, reply);
    return answer;
}

TCallAnswer ChangeConfiguration(const QJsonValue& id, const QJsonObject& payload, const QList<TConfigurationKey>& keys)
{
    TCallAnswer answer;
    answer.Asked.Action = QStringLiteral("ChangeConfiguration");
    const QJsonValue key = payload.value(QStringLiteral("key"));
    const QJsonValue value = payload.value(QStringLiteral("value"));
    // Both must be strings before anything is noted, so after this error Asked holds the action
    // alone. An empty string passes.
    if (!key.isString() || !value.isString()) {
        answer.Reply = Error(id, QStringLiteral("FormationViolation"), QStringLiteral("key and value are strings"));
        return answer;
    }
    answer.Asked.Key = BoundServerText(key.toString(), kMaxKey);
    answer.Asked.Value = BoundServerText(value.toString(), kMaxValue);
    // Accepted, as a unit in commissioning answers; the probe keeps the
    // file's settings all the same.
    answer.Reply = Result(id, {{QStringLiteral("status"), QStringLiteral("Accepted")}});
    // The warning compares the value as it came, trimmed and without regard to case, so " True "
    // agrees with a file's "true". The bounded text would not do for this, as cutting or escaping
    // could make a difference of its own; it serves for display. A key the file does not decide
    // gives no warning.
    const TConfigurationKey* found = Find(keys, answer.Asked.Key);
    if (found != nullptr && found->Value.compare(value.toString().trimmed(), Qt::CaseInsensitive) != 0)
        answer.Warning = QStringLiteral("the back office sets ") + found->Key + QStringLiteral(" to \"")
            + answer.Asked.Value + QStringLiteral("\", against the file's \"") + found->Setting + QStringLiteral("\" (")
            + found->Key + QLatin1Char('=') + found->Value
            + QStringLiteral("): the unit will run as the back office says; change the back office's setting for "
                             "this charge box, or the file");
    return answer;
}

} // namespace

std::optional<TCallAnswer> AnswerBackOfficeCall(const QByteArray& message, const QList<TConfigurationKey>& keys)
{
    QJsonParseError error {};
    const QJsonArray call = QJsonDocument::fromJson(message, &error).array();
    // toInt gives 0 for anything but a number, so a type written as "2" is no call. Results and
    // errors fall out here too, and the caller can try them as answers to its own messages.
    if (error.error != QJsonParseError::NoError || call.size() != 4 || call.at(0).toInt() != kCall
        || !call.at(1).isString())
        return std::nullopt;
    const QJsonValue id = call.at(1);
    // Bounded before use, because the action is both noted and repeated in the NotSupported reply.
    // One that is no string becomes empty text and gets that reply as well.
    const QString action = BoundServerText(call.at(2).toString(), kMaxAction);
    const QJsonObject payload = call.at(3).toObject();
    if (action == QLatin1String("GetConfiguration"))
        return GetConfiguration(id, payload, keys);
    if (action == QLatin1String("ChangeConfiguration"))
        return ChangeConfiguration(id, payload, keys);
    TCallAnswer answer;
    answer.Asked.Action = action;
    if (action == QLatin1String("TriggerMessage")) {
        answer.Asked.Key = BoundServerText(payload.value(QStringLiteral("requestedMessage")).toString(), kMaxKey);
        // The probe sends nothing it is not made for.
        answer.Reply = Result(id, {{QStringLiteral("status"), QStringLiteral("Rejected")}});
        return answer;
    }
    answer.Reply = Error(id, QStringLiteral("NotSupported"),
                         QStringLiteral("this unit is being commissioned and takes no ") + action);
    return answer;
}

QByteArray HeartbeatCall(const QString& messageId)
{
    return Compact({kCall, messageId, QStringLiteral("Heartbeat"), QJsonObject {}});
}

std::optional<QDateTime> ReadHeartbeatAnswer(const QByteArray& message, const QString& messageId)
{
    // No parse error is asked for: text that is not JSON gives an empty array, which fails the
    // length check. An error reply fails it too, having five elements.
    const QJsonArray answer = QJsonDocument::fromJson(message).array();
    if (answer.size() != 3 || answer.at(0).toInt() != kCallResult || answer.at(1).toString() != messageId)
        return std::nullopt;
    // A missing currentTime reads as empty text, which makes an invalid date and so gives nothing.
    const QDateTime time = QDateTime::fromString(
        answer.at(2).toObject().value(QStringLiteral("currentTime")).toString(), Qt::ISODateWithMs);
    if (!time.isValid())
        return std::nullopt;
    return time;
}
