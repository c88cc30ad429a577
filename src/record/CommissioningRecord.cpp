#include "record/CommissioningRecord.h"

#include "text/Folder.h"

#include "config/ConfigFields.h"
#include "text/ShownText.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QFont>
#include <QFontMetrics>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextDocument>

#include <memory>

namespace {

constexpr int kResolution = 300; // dots per inch of the page's coordinates
constexpr double kMarginMm = 15;
constexpr double kHeaderPt = 9; // the running header's type
constexpr double kFooterPt = 8;
// The unit's page is set in the largest of these faces that fits it on one
// page; a file with every line and long values fits at the smaller ones.
constexpr double kUnitPoints[] = {9.5, 9, 8.5, 8, 7.5, 7, 6.5, 6};
constexpr double kCoverPoints = 8.5;

// The longest run of characters left without a place to break a line.
// Laying out a line looks ahead to the next such place, so a run with none
// (a hash, a long message without spaces) would cost time growing with the
// square of its length, once for each of its lines and again for each face
// tried; with a place every so often the cost stays linear in the text.
constexpr qsizetype kMaxUnbrokenRun = 120;

// A zero-width space after every kMaxUnbrokenRun characters of a run
// without spaces: invisible, and a place to break.
QString Breakable(const QString& text)
{
    QString out;
    out.reserve(text.size() + text.size() / kMaxUnbrokenRun);
    qsizetype run = 0;
    for (const QChar c : text) {
        out.append(c);
        if (c.isSpace() || c == QChar(0x200B))
            run = 0;
        else if (++run >= kMaxUnbrokenRun && !c.isHighSurrogate()) {
            out.append(QChar(0x200B));
            run = 0;
        }
    }
    return out;
}

QString Escaped(const QString& text) { return Breakable(RecordText(text)).toHtmlEscaped(); }

// The record's font, in points. Without shaping, "fi" stays two glyphs
// rather than one ligature, which text extraction and search would not find
// as "f" and "i".
QFont RecordFont(double points, bool bold = false)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(points);
    font.setBold(bold);
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

// A row of cells; `widths` in per cent of the table, so that a long cell
// wraps in its own column rather than squeezing the others.
QString Row(const QStringList& cells, bool header = false, const QList<int>& widths = {}, bool shaded = false)
{
    const QString tag = header ? QStringLiteral("th") : QStringLiteral("td");
    QString row = shaded ? QStringLiteral("<tr bgcolor=\"#dddddd\">") : QStringLiteral("<tr>");
    for (qsizetype i = 0; i < cells.size(); ++i) {
        row += QLatin1Char('<') + tag + QStringLiteral(" align=\"left\" valign=\"top\"");
        if (i < widths.size())
            row += QStringLiteral(" width=\"%1%\"").arg(widths[i]);
        row += QLatin1Char('>') + cells[i] + QStringLiteral("</") + tag + QLatin1Char('>');
    }
    return row + QStringLiteral("</tr>");
}

QString Table(int padding = 3)
{
    return QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"%1\" width=\"100%\">").arg(padding);
}

// Local time with its offset from UTC, as a site manager reads a date:
// "2026-12-17 14:03 +01:00".
QString LocalTime(const QDateTime& when)
{
    const QDateTime local = when.toLocalTime();
    const int offset = local.offsetFromUtc() / 60;
    const int magnitude = offset < 0 ? -offset : offset;
    return local.toString(QStringLiteral("yyyy-MM-dd HH:mm ")) + (offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
        + QStringLiteral("%1:%2")
              .arg(magnitude / 60, 2, 10, QLatin1Char('0'))
              .arg(magnitude % 60, 2, 10, QLatin1Char('0'));
}

// The probe's verdict on a unit. A unit without one (not probed, or its
// file changed since) is not accepted either: nothing vouches for it.
struct TVerdict {
    bool Accepted = false;
    QString Words; // "accepted", "closed", "not probed"
    QString Message; // the reason and what to look at, when the probe gave them
    QString Time; // local, with its offset
};

TVerdict VerdictOf(const TRecordProbe& probe)
{
    TVerdict verdict;
    const QString name = probe.Name.isEmpty() ? probe.Outcome : probe.Name;
    verdict.Accepted = name == QLatin1String("accepted");
    if (probe.Outcome.isEmpty())
        verdict.Words = probe.Note.isEmpty() ? QStringLiteral("not probed") : probe.Note;
    else
        verdict.Words = probe.Outcome;
    if (probe.Message != verdict.Words)
        verdict.Message = probe.Message;
    verdict.Time = probe.When.isValid() ? LocalTime(probe.When) : probe.Time;
    return verdict;
}

// The verdict in words: bold, and said, when the unit is not accepted.
QString VerdictHtml(const TVerdict& verdict)
{
    QString html = verdict.Accepted
        ? Escaped(verdict.Words)
        : QStringLiteral("<b>Not accepted: ") + Escaped(verdict.Words) + QStringLiteral("</b>");
    if (!verdict.Message.isEmpty())
        html += QStringLiteral("<br>") + Escaped(verdict.Message);
    return html;
}

QString UnitName(const TRecordUnit& unit)
{
    return unit.ChargeBoxId.isEmpty() ? QStringLiteral("(no charge box identity)") : unit.ChargeBoxId;
}

QString CoverHtml(const TRecordSite& site, const std::vector<TRecordUnit>& units)
{
    QString html = QStringLiteral("<h1>Commissioning record</h1>") + Table();
    const QList<int> pair {25, 75};
    html += Row({QStringLiteral("Site"), Escaped(site.Name)}, false, pair);
    html += Row({QStringLiteral("Date"), LocalTime(site.Made)});
    html += Row({QStringLiteral("Technician"), Escaped(site.Technician)});
    html += Row({QStringLiteral("Units"), QString::number(units.size())});

    std::vector<TVerdict> verdicts;
    verdicts.reserve(units.size());
    for (const TRecordUnit& unit : units)
        verdicts.push_back(VerdictOf(unit.Probe));
    if (site.ProbeResultsGiven) {
        // The count of each outcome: the accepted first, then the others in
        // the order they first come.
        QStringList outcomes;
        QList<int> counts;
        long accepted = 0;
        for (const bool first : {true, false}) {
            for (const TVerdict& verdict : verdicts) {
                if (verdict.Accepted != first)
                    continue;
                accepted += verdict.Accepted ? 1 : 0;
                const qsizetype at = outcomes.indexOf(verdict.Words);
                if (at < 0) {
                    outcomes << verdict.Words;
                    counts << 1;
                } else {
                    ++counts[at];
                }
            }
        }
        QStringList totals;
        for (qsizetype i = 0; i < outcomes.size(); ++i)
            totals << QStringLiteral("%1: %2").arg(Escaped(outcomes[i])).arg(counts[i]);
        html += Row({QStringLiteral("Probe outcomes"),
                     QStringLiteral("<b>%1 of %2 accepted</b><br>").arg(accepted).arg(units.size())
                         + totals.join(QStringLiteral("<br>"))});
        html += QStringLiteral("</table><p></p>");
        // The units not accepted, set apart in words, not by shade alone.
        QStringList refused;
        for (size_t i = 0; i < units.size(); ++i) {
            if (!verdicts[i].Accepted)
                refused << QStringLiteral("unit %1, %2%3: %4")
                               .arg(i + 1)
                               .arg(units[i].ChargeBoxId.isEmpty()
                                        ? QString()
                                        : Escaped(units[i].ChargeBoxId) + QStringLiteral(" in "),
                                    Escaped(units[i].Folder), Escaped(verdicts[i].Words));
        }
        html += QStringLiteral("<table border=\"2\" cellspacing=\"0\" cellpadding=\"6\" width=\"100%\">");
        if (refused.isEmpty())
            html += Row({QStringLiteral("<b>Every unit was accepted.</b>")});
        else
            html
                += Row({QStringLiteral("<b>Not accepted: %1 of %2 units.</b><br>").arg(refused.size()).arg(units.size())
                        + refused.join(QStringLiteral("<br>"))},
                       false, {}, true);
        html += QStringLiteral("</table><p></p>") + Table();
    } else {
        html += QStringLiteral("</table><p></p>") + Table();
    }

    QStringList header {QStringLiteral("#"), QStringLiteral("Folder"), QStringLiteral("Model name"),
                        QStringLiteral("Identity"), QStringLiteral("Network")};
    QList<int> widths {5, 33, 20, 20, 22};
    if (site.ProbeResultsGiven) {
        header << QStringLiteral("Probe outcome");
        widths = {4, 18, 18, 14, 12, 34};
    }
    // The header row comes again on each page the table runs to.
    html += QStringLiteral("<thead>") + Row(header, true, widths) + QStringLiteral("</thead>");
    for (size_t i = 0; i < units.size(); ++i) {
        const TRecordUnit& unit = units[i];
        QStringList cells {QString::number(i + 1), Escaped(unit.Folder), Escaped(unit.Explanation.ModelName),
                           Escaped(unit.ChargeBoxId),
                           Escaped(unit.Explanation.NetworkPages.join(QStringLiteral(", ")))};
        if (site.ProbeResultsGiven)
            cells << VerdictHtml(verdicts[i]);
        html += Row(cells, false, {}, site.ProbeResultsGiven && !verdicts[i].Accepted);
    }
    return html + QStringLiteral("</table>");
}

QString UnitHtml(const TRecordSite& site, const TRecordUnit& unit)
{
    const TConfigExplanation& e = unit.Explanation;
    const QList<int> pair {30, 70};
    QString html = Table();
    html += Row({QStringLiteral("Charge box identity"),
                 unit.ChargeBoxId.isEmpty()
                     ? QStringLiteral("(none)")
                     : QStringLiteral("<b>") + Escaped(unit.ChargeBoxId) + QStringLiteral("</b>")},
                false, pair);
    html += Row({QStringLiteral("Folder"), Escaped(unit.Folder)});
    html += Row({QStringLiteral("SHA-256 of the file"),
                 QStringLiteral("<span style=\"font-family:'DejaVu Sans Mono'; font-size:small\">")
                     + QString::fromLatin1(unit.Sha256) + QStringLiteral("</span>")});
    if (site.ProbeResultsGiven) {
        const TVerdict verdict = VerdictOf(unit.Probe);
        html += Row({QStringLiteral("Probe outcome"), VerdictHtml(verdict)});
        if (!verdict.Time.isEmpty())
            html += Row({QStringLiteral("Probed at"), Escaped(verdict.Time)});
        // A line each: every one is its own finding.
        const auto lines = [](const QStringList& texts) {
            QStringList shown;
            for (const QString& text : texts)
                shown << Escaped(text);
            return shown.join(QStringLiteral("<br>"));
        };
        if (!unit.Probe.Warnings.isEmpty())
            html += Row({QStringLiteral("Probe warnings"), lines(unit.Probe.Warnings)});
        if (!unit.Probe.Asked.isEmpty())
            html += Row({QStringLiteral("Back office asked"), lines(unit.Probe.Asked)});
    }
    html += QStringLiteral("</table>");

    html += QStringLiteral("<h3>Model name: %1</h3>").arg(Escaped(e.ModelName)) + Table(2);
    html
        += Row({QStringLiteral("Positions"), QStringLiteral("Letters"), QStringLiteral("Meaning")}, true, {15, 15, 70});
    for (const TModelPart& p : e.ModelParts)
        html += Row({Escaped(p.Positions), Escaped(p.Letters),
                     Escaped(p.Meaning.isEmpty() ? p.Name : p.Name + QStringLiteral(": ") + p.Meaning)});
    html += QStringLiteral("</table>");

    html += QStringLiteral("<h3>Settings</h3>") + Table(2);
    html += Row({QStringLiteral("Factory default"), Escaped(e.FactoryDefault)}, false, pair);
    for (const TSettingShown& s : e.Settings) {
        // As show prints it, secrets masked.
        html += Row({Escaped(s.Name), Escaped(ShownValue(s, false))});
    }
    html += QStringLiteral("</table>");

    html += QStringLiteral("<p></p>") + Table(4);
    html += Row({QStringLiteral("Date of installation"), QStringLiteral("<br><br>")}, false, pair);
    html += Row({QStringLiteral("Name and signature"), QStringLiteral("<br><br><br>")});
    return html + QStringLiteral("</table>");
}

class TRecordPainter {
public:
    TRecordPainter(QPdfWriter& writer, const TRecordSite& site)
        : Writer(writer)
        , Site(site)
    {
        const QRectF body = writer.pageLayout().paintRectPixels(kResolution);
        Width = body.width();
        HeaderHeight = Points(2 * 1.5 * kHeaderPt + 6);
        FooterHeight = Points(2.5 * kFooterPt);
        TextSize = QSizeF(Width, body.height() - HeaderHeight - FooterHeight);
        Footer = QRectF(0, body.height() - FooterHeight, Width, FooterHeight);
    }

    bool Begin() { return Painter.begin(&Writer); }
    bool End() { return Painter.end(); }
    void SetPageCount(int count) { PageCount = count; }

    // A document laid out on the record's pages; `points` its face.
    std::unique_ptr<QTextDocument> Layout(const QString& html, double points, bool paged)
    {
        auto document = std::make_unique<QTextDocument>();
        document->documentLayout()->setPaintDevice(&Writer);
        document->setDefaultFont(RecordFont(points));
        if (paged)
            document->setPageSize(TextSize);
        else
            document->setTextWidth(TextSize.width());
        document->setHtml(html);
        return document;
    }

    // The site's pages: the cover, over as many pages as its table needs.
    std::unique_ptr<QTextDocument> Cover(const QString& html) { return Layout(html, kCoverPoints, true); }

    void DrawCover(QTextDocument& document)
    {
        const int pages = document.pageCount();
        for (int i = 0; i < pages; ++i) {
            NewPage();
            DrawHeader(QStringLiteral("Commissioning record"),
                       pages > 1 ? QStringLiteral("Cover, page %1 of %2").arg(i + 1).arg(pages) : QString(),
                       Site.Name.isEmpty() ? QString() : QStringLiteral("Site: ") + Site.Name);
            Painter.save();
            Painter.translate(0, HeaderHeight - i * TextSize.height());
            document.drawContents(&Painter, QRectF(QPointF(0, i * TextSize.height()), TextSize));
            Painter.restore();
            DrawFooter();
        }
    }

    // A unit's page: always exactly one, in the largest face it fits in;
    // past the smallest, the page is drawn smaller still.
    void DrawUnit(const QString& html, const TRecordUnit& unit, size_t number, size_t count)
    {
        std::unique_ptr<QTextDocument> document;
        for (const double points : kUnitPoints) {
            document = Layout(html, points, false);
            if (document->size().height() <= TextSize.height())
                break;
        }
        NewPage();
        DrawHeader(UnitName(unit) + QStringLiteral(" \u00b7 ") + unit.Folder,
                   QStringLiteral("Unit %1 of %2").arg(number).arg(count),
                   (Site.Name.isEmpty() ? QString() : QStringLiteral("Site: ") + Site.Name + QStringLiteral(" \u00b7 "))
                       + QStringLiteral("Commissioning record"));
        Painter.save();
        Painter.translate(0, HeaderHeight);
        const double height = document->size().height();
        if (height > TextSize.height()) {
            const double scale = TextSize.height() / height;
            Painter.scale(scale, scale);
        }
        document->drawContents(&Painter, QRectF(QPointF(0, 0), document->size()));
        Painter.restore();
        DrawFooter();
    }

private:
    double Points(double points) const { return points * kResolution / 72.0; }

    void NewPage()
    {
        if (Page++ > 0)
            Writer.newPage();
    }

    // Text cut with an ellipsis to the width it may take. No line holds
    // more than a few hundred characters, so only so many from each end are
    // measured: the eliding's time does not grow with a long name.
    QString Fitted(const QString& text, double width, Qt::TextElideMode mode = Qt::ElideRight) const
    {
        constexpr qsizetype kMostShown = 1000;
        QString shown = RecordText(text);
        if (shown.size() > 2 * kMostShown) {
            const QString ellipsis(QChar(0x2026));
            shown = mode == Qt::ElideMiddle ? shown.first(kMostShown) + ellipsis + shown.last(kMostShown)
                                            : shown.first(kMostShown) + ellipsis;
        }
        return Painter.fontMetrics().elidedText(shown, mode, int(width));
    }

    // Every page names what it is about: the unit (its identity and
    // folder) and the site, so that a page on its own is still placed.
    void DrawHeader(const QString& title, const QString& right, const QString& second)
    {
        const double line = Points(1.5 * kHeaderPt);
        Painter.setPen(Qt::black);
        Painter.setFont(RecordFont(kHeaderPt));
        const double rightWidth = Painter.fontMetrics().horizontalAdvance(right) + Points(2 * kHeaderPt);
        Painter.drawText(QRectF(0, 0, Width, line), Qt::AlignRight | Qt::AlignVCenter, right);
        Painter.drawText(QRectF(0, line, Width, line), Qt::AlignLeft | Qt::AlignVCenter, Fitted(second, Width));
        Painter.setFont(RecordFont(kHeaderPt, true));
        Painter.drawText(QRectF(0, 0, Width, line), Qt::AlignLeft | Qt::AlignVCenter,
                         Fitted(title, Width - rightWidth, Qt::ElideMiddle));
        Painter.setPen(Qt::darkGray);
        Painter.drawLine(QPointF(0, 2 * line + Points(2)), QPointF(Width, 2 * line + Points(2)));
        Painter.setPen(Qt::black);
    }

    void DrawFooter()
    {
        Painter.setFont(RecordFont(kFooterPt));
        Painter.setPen(Qt::darkGray);
        Painter.drawLine(Footer.topLeft() + QPointF(0, Points(4)), Footer.topRight() + QPointF(0, Points(4)));
        const QRectF text = Footer.adjusted(0, Points(6), 0, 0);
        const QString number = QStringLiteral("Page %1 of %2").arg(Page).arg(PageCount);
        Painter.drawText(text, Qt::AlignRight | Qt::AlignVCenter, number);
        // The site's name gives way to the page's number: cut, never over it.
        const double room = Width - Painter.fontMetrics().horizontalAdvance(number) - Points(3 * kFooterPt);
        const QString left = Site.Program + QStringLiteral(" \u00b7 Commissioning record")
            + (Site.Name.isEmpty() ? QString() : QStringLiteral(" \u00b7 ") + Site.Name);
        Painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, Fitted(left, room));
        Painter.setPen(Qt::black);
    }

    QPdfWriter& Writer;
    const TRecordSite& Site;
    QPainter Painter;
    double Width = 0;
    double HeaderHeight = 0;
    double FooterHeight = 0;
    QRectF Footer;
    QSizeF TextSize;
    int Page = 0;
    int PageCount = 0;
};

} // namespace

bool WriteCommissioningRecord(const QString& path, const TRecordSite& site, const std::vector<TRecordUnit>& units,
                              QString& why, const std::function<void(int done, int total)>& progress)
{
    // Where it goes is checked before the drawing; the drawing is then
    // written whole, through the one writer of whole files.
    std::string failure;
    QString name;
    const std::optional<TFolder> folder = TFolder::OpenParentOf(path, name, failure);
    if (!folder) {
        why = QString::fromStdString(failure);
        return false;
    }
    QBuffer file;
    file.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&file);
        writer.setResolution(kResolution);
        writer.setCreator(site.Program);
        writer.setTitle(QStringLiteral("Commissioning record")
                        + (site.Name.isEmpty() ? QString() : QStringLiteral(": ") + RecordText(site.Name)));
        writer.setPageLayout(QPageLayout(QPageSize(site.Letter ? QPageSize::Letter : QPageSize::A4),
                                         QPageLayout::Portrait, QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm),
                                         QPageLayout::Millimeter));
        TRecordPainter painter(writer, site);
        if (!painter.Begin()) {
            why = QStringLiteral("cannot draw the PDF");
            return false;
        }
        // The cover's length is known before any page is drawn, so that
        // each page can say how many there are.
        const std::unique_ptr<QTextDocument> cover = painter.Cover(CoverHtml(site, units));
        painter.SetPageCount(cover->pageCount() + int(units.size()));
        painter.DrawCover(*cover);
        for (size_t i = 0; i < units.size(); ++i) {
            painter.DrawUnit(UnitHtml(site, units[i]), units[i], i + 1, units.size());
            if (progress)
                progress(int(i + 1), int(units.size()));
        }
        if (!painter.End()) {
            why = QStringLiteral("cannot finish the PDF");
            return false;
        }
    }
    if (!folder->WriteBytes(name, file.data(), failure)) {
        why = QString::fromStdString(failure);
        return false;
    }
    return true;
}
