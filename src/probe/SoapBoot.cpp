/*
 * Writes a BootNotification as a SOAP 1.2 envelope and turns the bytes of a reply into a probe
 * result. Reading has two steps: one pass over the XML gathers what it finds into a TAnswer, then
 * ReadSoapBootAnswer checks that record in a fixed order, from well-formed XML through envelope,
 * message id and kind of body to the fields. The first check that fails decides the result.
 * Status, interval and time go on to ReadBootFields, so the rules for their values are not kept
 * here.
 */
#include "probe/SoapBoot.h"

#include "probe/BoundedServerText.h"
#include "probe/OcppBoot.h"
#include "text/ShownText.h"

#include <QList>
#include <QMap>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

// Known here only so that a SOAP 1.1 reply gets a message of its own; nothing inside such an
// envelope is read.
const QString kSoap11EnvelopeNs = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");
const QString kAnonymous = QStringLiteral("http://www.w3.org/2005/08/addressing/anonymous");

// The most of a fault's code or reason that is kept: a sentence or two.
constexpr qsizetype kMaxFaultText = 200;

QString Excerpt(const QByteArray& body)
{
    constexpr qsizetype kMaxLength = 80;
    // A UTF-8 character takes at most four bytes, so the first 320 bytes of a longer text hold at
    // least 80 characters, and a character split by the cut falls after those. A large reply is
    // never decoded whole for the sake of an excerpt.
    return QuotedExcerpt(QString::fromUtf8(body.left(kMaxLength * 4)), kMaxLength);
}

// One element as the reader names it.
struct TName {
    QString Ns;
    QString Local;
    // Compares the namespace, not the prefix: s:Body and soap:Body are the same element when both
    // prefixes stand for the same namespace. Case counts.
    bool Is(const QString& ns, const char* local) const { return Ns == ns && Local == QLatin1String(local); }
};

// What the reply holds, gathered in one pass over it.
struct TAnswer {
    // True only for a SOAP 1.2 root. With this and Soap11 both false, the root was something else.
    bool Envelope = false;
    bool Soap11 = false;
    // Kept apart from the text, because a reply without the header is accepted while one with an
    // empty header is compared and does not match.
    bool HasRelatesTo = false;
    QString RelatesTo;
    // Stays Empty both when the Body has no child element and when there is no Body at all.
    enum { Empty, Boot, Fault, Other } Body = Empty;
    QString OtherName;
    QMap<QString, QString> Fields; // of the BootNotification answer
    // The first field name found repeated; Fields itself keeps only the last value given.
    QString FieldTwice;
    QString FaultCode;
    QString FaultSubcode;
    QString FaultReason;
};

// Keeps the open ancestors in `path`, so its size is the depth of the element just started:
// Envelope 0, Header and Body 1, the answer 2, its fields 3. A branch that reads or skips an
// element up to its end tag must leave by `continue` without appending it, since no EndElement
// will come for it here; appending it would shift every later depth.
void ReadInto(QXmlStreamReader& xml, TAnswer& answer)
{
    QList<TName> path;
    bool bodySeen = false;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::DTD) {
            // SOAP forbids a document type declaration; entities it declares
            // are not expanded for anybody.
            xml.raiseError(QStringLiteral("a document type declaration, which SOAP does not allow"));
            return;
        }
        if (token == QXmlStreamReader::EndElement) {
            if (!path.isEmpty())
                path.removeLast();
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        const TName name {xml.namespaceUri().toString(), xml.name().toString()};
        const qsizetype depth = path.size();
        const TName parent = depth > 0 ? path.last() : TName {};
        if (depth == 0) {
            answer.Envelope = name.Is(kSoap12EnvelopeNs, "Envelope");
            answer.Soap11 = name.Is(kSoap11EnvelopeNs, "Envelope");
            if (!answer.Envelope) {
                // The loop goes on past a foreign root instead of stopping, so broken XML inside
                // or after it is still found and reported as such.
                xml.skipCurrentElement();
                continue;
            }
        } else if (depth == 2 && parent.Is(kSoap12EnvelopeNs, "Header") && name.Is(kWsAddressingNs, "RelatesTo")) {
            answer.HasRelatesTo = true;
            answer.RelatesTo = xml.readElementText(QXmlStreamReader::SkipChildElements).trimmed();
            continue;
        } else if (depth == 2 && parent.Is(kSoap12EnvelopeNs, "Body")) {
            // The body's first element is the answer; anything after it is
            // not read.
            if (bodySeen) {
                // Its children must not be visited: the fields of a second
                // bootNotificationResponse would match the branch for depth 3 and mix with those
                // of the first.
                xml.skipCurrentElement();
                continue;
            }
            bodySeen = true;
            if (name.Is(kOcpp15CentralSystemNs, "bootNotificationResponse")) {
                answer.Body = TAnswer::Boot;
            } else if (name.Is(kSoap12EnvelopeNs, "Fault")) {
                answer.Body = TAnswer::Fault;
            } else {
                answer.Body = TAnswer::Other;
                answer.OtherName = BoundServerText(name.Local, 60);
                xml.skipCurrentElement();
                continue;
            }
        } else if (depth == 3 && parent.Is(kOcpp15CentralSystemNs, "bootNotificationResponse")) {
            const QString field = name.Local;
            // Read to its end before the namespace is looked at, so that the `continue` for a
            // foreign element leaves the reader and `path` in step.
            const QString text = xml.readElementText(QXmlStreamReader::SkipChildElements).trimmed();
            if (name.Ns != kOcpp15CentralSystemNs)
                continue;
            // With status given as Accepted and then as Rejected, FieldTwice becomes "status" and
            // the answer is turned down later, whichever value the map ends up with. Two equal
            // values count as a repetition too.
            if (answer.Fields.contains(field) && answer.FieldTwice.isEmpty())
                answer.FieldTwice = field;
            answer.Fields.insert(field, text);
            continue;
        } else if (depth == 4 && parent.Is(kSoap12EnvelopeNs, "Code") && name.Is(kSoap12EnvelopeNs, "Value")) {
            // Envelope, Body, Fault and Code are open here, hence depth 4. The Value of a Subcode
            // lies one deeper and has its own branch.
            answer.FaultCode = xml.readElementText(QXmlStreamReader::SkipChildElements).trimmed();
            continue;
        } else if (depth == 5 && parent.Is(kSoap12EnvelopeNs, "Subcode") && name.Is(kSoap12EnvelopeNs, "Value")) {
            // A Subcode nested in this one has its Value at depth 6, which no branch takes, so the
            // outermost subcode is the one kept.
            if (answer.FaultSubcode.isEmpty())
                answer.FaultSubcode = xml.readElementText(QXmlStreamReader::SkipChildElements).trimmed();
            else
                xml.skipCurrentElement();
            continue;
        } else if (depth == 4 && parent.Is(kSoap12EnvelopeNs, "Reason") && name.Is(kSoap12EnvelopeNs, "Text")) {
            // The first language the fault gives.
            if (answer.FaultReason.isEmpty())
                answer.FaultReason = xml.readElementText(QXmlStreamReader::SkipChildElements).trimmed();
            else
                xml.skipCurrentElement();
            continue;
        }
        // Unknown elements are appended as well, so that what lies inside them is counted at its
        // true depth.
        path.append(name);
    }
}

// Code s:Sender, subcode cs:Denied and reason No such box give: s:Sender / cs:Denied: "No such
// box". Prefixes stay as the server wrote them.
QString FaultDetail(const TAnswer& answer)
{
    QString code = answer.FaultCode.isEmpty() ? QStringLiteral("(no code)") : answer.FaultCode;
    if (!answer.FaultSubcode.isEmpty())
        code += QStringLiteral(" / ") + answer.FaultSubcode;
    // Code and subcode share one bound, applied after they are joined; the reason has its own, so
    // a long code cannot crowd it out.
    QString detail = BoundServerText(code, kMaxFaultText);
    if (!answer.FaultReason.isEmpty())
        detail += QStringLiteral(": \"") + BoundServerText(answer.FaultReason, kMaxFaultText) + QLatin1Char('"');
    return detail;
}

} // namespace

QByteArray SoapBootNotificationRequest(const TSoapBoot& boot)
{
    QByteArray body;
    QXmlStreamWriter xml(&body);
    xml.writeStartDocument();
    // Declared before the first start element, so all three prefixes land on the Envelope and the
    // elements below just use them.
    xml.writeNamespace(kSoap12EnvelopeNs, QStringLiteral("s"));
    xml.writeNamespace(kWsAddressingNs, QStringLiteral("a"));
    xml.writeNamespace(kOcpp15CentralSystemNs, QStringLiteral("cs"));
    xml.writeStartElement(kSoap12EnvelopeNs, QStringLiteral("Envelope"));
    xml.writeStartElement(kSoap12EnvelopeNs, QStringLiteral("Header"));
    xml.writeTextElement(kOcpp15CentralSystemNs, QStringLiteral("chargeBoxIdentity"), boot.ChargeBoxId);
    // Written in steps because writeTextElement has no place for an attribute; the attribute must
    // come before the characters, while the start tag is still open.
    xml.writeStartElement(kWsAddressingNs, QStringLiteral("Action"));
    xml.writeAttribute(kSoap12EnvelopeNs, QStringLiteral("mustUnderstand"), QStringLiteral("true"));
    xml.writeCharacters(QStringLiteral("/BootNotification"));
    xml.writeEndElement();
    xml.writeTextElement(kWsAddressingNs, QStringLiteral("MessageID"), boot.MessageId);
    // The probe has no endpoint of its own for the central system to call:
    // it answers on this connection, as the anonymous address says.
    for (const char* element : {"From", "ReplyTo"}) {
        xml.writeStartElement(kWsAddressingNs, QLatin1String(element));
        xml.writeTextElement(kWsAddressingNs, QStringLiteral("Address"), kAnonymous);
        xml.writeEndElement();
    }
    xml.writeStartElement(kWsAddressingNs, QStringLiteral("To"));
    xml.writeAttribute(kSoap12EnvelopeNs, QStringLiteral("mustUnderstand"), QStringLiteral("true"));
    // User and password are removed here too, so a URL that still holds them does not carry them
    // into the envelope.
    xml.writeCharacters(boot.To.toString(QUrl::FullyEncoded | QUrl::RemoveUserInfo));
    xml.writeEndElement();
    xml.writeEndElement(); // Header
    xml.writeStartElement(kSoap12EnvelopeNs, QStringLiteral("Body"));
    xml.writeStartElement(kOcpp15CentralSystemNs, QStringLiteral("bootNotificationRequest"));
    xml.writeTextElement(kOcpp15CentralSystemNs, QStringLiteral("chargePointVendor"), kProbeVendor);
    xml.writeTextElement(kOcpp15CentralSystemNs, QStringLiteral("chargePointModel"), boot.Model);
    xml.writeEndElement();
    xml.writeEndElement(); // Body
    xml.writeEndElement(); // Envelope
    xml.writeEndDocument();
    return body;
}

QByteArray SoapBootContentType()
{
    // The action repeats the text of the envelope's Action header; the two have to be changed
    // together.
    return QByteArrayLiteral("application/soap+xml; charset=utf-8; action=\"/BootNotification\"");
}

TProbeResult ReadSoapBootAnswer(const QByteArray& body, const QString& messageId, const QDateTime& now)
{
    // A reply of nothing but white space counts as empty, rather than as malformed XML.
    if (body.trimmed().isEmpty())
        return NotOcppResult(QStringLiteral("the reply is empty"));
    QXmlStreamReader xml(body);
    TAnswer answer;
    ReadInto(xml, answer);
    // Comes before any use of `answer`, which after an error holds only what was read up to it: a
    // reply cut off just after its status would otherwise pass for a whole one.
    if (xml.hasError())
        return NotOcppResult(QStringLiteral("the reply is not well-formed XML (")
                             + BoundServerText(xml.errorString(), 120) + QStringLiteral("): ") + Excerpt(body));
    // Asked before Envelope, which is false for SOAP 1.1 as well and would give the vaguer
    // message.
    if (answer.Soap11)
        return NotOcppResult(QStringLiteral("the reply is a SOAP 1.1 envelope; OCPP 1.5-S answers in SOAP 1.2"));
    if (!answer.Envelope)
        return NotOcppResult(QStringLiteral("the reply is XML but not a SOAP envelope: ") + Excerpt(body));
    if (answer.HasRelatesTo && answer.RelatesTo != messageId)
        return NotOcppResult(QStringLiteral("the reply answers message \"") + BoundServerText(answer.RelatesTo, 120)
                             + QStringLiteral("\", not the BootNotification \"") + messageId + QLatin1Char('"'));
    switch (answer.Body) {
    case TAnswer::Empty:
        return NotOcppResult(QStringLiteral("the reply's SOAP body is empty"));
    case TAnswer::Other:
        return NotOcppResult(QStringLiteral("the reply's SOAP body holds \"") + answer.OtherName
                             + QStringLiteral("\", not a bootNotificationResponse"));
    case TAnswer::Fault: {
        TProbeResult result;
        result.Outcome = TProbeOutcome::SoapFault;
        result.Stage = TProbeStage::Answering;
        result.Detail = FaultDetail(answer);
        return result;
    }
    case TAnswer::Boot:
        break;
    }
    if (!answer.FieldTwice.isEmpty())
        return NotOcppResult(QStringLiteral("the bootNotificationResponse gives \"") + answer.FieldTwice
                             + QStringLiteral("\" twice, so it says two things at once"));
    // OCPP 1.5 makes the time and the interval optional (a Rejected answer
    // may carry neither); what is given must be right.
    const QString time = answer.Fields.value(QStringLiteral("currentTime"));
    const bool timeGiven = answer.Fields.contains(QStringLiteral("currentTime"));
    // Three cases: no element leaves 0, "300" gives 300, and text such as "5m" or an empty element
    // gives no value, which keeps a wrong interval distinct from a missing one.
    std::optional<qint64> interval = 0;
    if (answer.Fields.contains(QStringLiteral("heartbeatInterval"))) {
        bool whole = false;
        interval = answer.Fields.value(QStringLiteral("heartbeatInterval")).toLongLong(&whole);
        if (!whole)
            interval.reset();
    }
    // Without a currentTime this computer's clock fills the place, so the other fields can still
    // be read; ServerTime is then cleared, so that this clock is not shown as the server's. An
    // empty currentTime element counts as given and is passed on as it is.
    TProbeResult result = ReadBootFields(answer.Fields.value(QStringLiteral("status")), interval,
                                         timeGiven ? time : now.toString(Qt::ISODateWithMs), now);
    if (!timeGiven)
        result.ServerTime = QDateTime();
    return result;
}
