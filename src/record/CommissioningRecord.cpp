#include "record/CommissioningRecord.h"

#include "text/Folder.h"

#include "config/ConfigFields.h"
#include "text/ShownText.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextDocument>

namespace {

constexpr int kResolution = 300; // dots per inch of the page's coordinates
constexpr double kMarginMm = 18;
constexpr double kFooterPt = 8;

// Control characters would be invisible on paper; they are shown as their
// code.
QString Printable(const QString& text)
{
    QString shown;
    shown.reserve(text.size());
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            shown += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            shown += c;
    }
    return shown;
}

QString Escaped(const QString& text) { return Printable(text).toHtmlEscaped(); }

// The record's font, in points. Without shaping, "fi" stays two glyphs
// rather than one ligature, which text extraction and search would not find
// as "f" and "i".
QFont RecordFont(double points)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(points);
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

QString Row(const QStringList& cells, bool header = false)
{
    const QString tag = header ? QStringLiteral("th") : QStringLiteral("td");
    QString row = QStringLiteral("<tr>");
    for (const QString& cell : cells)
        row += QLatin1Char('<') + tag + QStringLiteral(" align=\"left\">") + cell + QStringLiteral("</") + tag
            + QLatin1Char('>');
    return row + QStringLiteral("</tr>");
}

const QString kTable = QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"4\" width=\"100%\">");

QString Verdict(const TRecordUnit& unit, bool given)
{
    if (!given)
        return QString();
    if (unit.Probe.Outcome.isEmpty())
        return unit.Probe.Note.isEmpty() ? QStringLiteral("not probed") : unit.Probe.Note;
    return unit.Probe.Outcome;
}

QString SiteHtml(const TRecordSite& site, const std::vector<TRecordUnit>& units)
{
    QString html = QStringLiteral("<h1>Commissioning record</h1>") + kTable;
    html += Row({QStringLiteral("Site"), Escaped(site.Name)});
    html += Row({QStringLiteral("Date"), site.Made.toString(QStringLiteral("yyyy-MM-dd HH:mm 'UTC'"))});
    html += Row({QStringLiteral("Technician"), Escaped(site.Technician)});
    html += Row({QStringLiteral("Units"), QString::number(units.size())});
    html += QStringLiteral("</table><p></p>") + kTable;
    QStringList header {QStringLiteral("#"), QStringLiteral("Folder"), QStringLiteral("Model name"),
                        QStringLiteral("Identity"), QStringLiteral("Network")};
    if (site.ProbeResultsGiven)
        header << QStringLiteral("Probe outcome");
    // The header row comes again on each page the table runs to.
    html += QStringLiteral("<thead>") + Row(header, true) + QStringLiteral("</thead>");
    for (size_t i = 0; i < units.size(); ++i) {
        const TRecordUnit& unit = units[i];
        QStringList cells {QString::number(i + 1), Escaped(unit.Folder), Escaped(unit.Explanation.ModelName),
                           Escaped(unit.ChargeBoxId),
                           Escaped(unit.Explanation.NetworkPages.join(QStringLiteral(", ")))};
        if (site.ProbeResultsGiven)
            cells << Escaped(Verdict(unit, true));
        html += Row(cells);
    }
    return html + QStringLiteral("</table>");
}

QString UnitHtml(const TRecordSite& site, const TRecordUnit& unit, size_t number, size_t count)
{
    const TConfigExplanation& e = unit.Explanation;
    QString html = QStringLiteral("<h2>Unit %1 of %2: %3</h2>").arg(number).arg(count).arg(Escaped(unit.Folder));
    html += kTable;
    html += Row({QStringLiteral("Charge box identity"), Escaped(unit.ChargeBoxId)});
    html += Row({QStringLiteral("SHA-256 of the file"),
                 QStringLiteral("<tt>") + QString::fromLatin1(unit.Sha256) + QStringLiteral("</tt>")});
    if (site.ProbeResultsGiven) {
        html += Row({QStringLiteral("Probe outcome"), Escaped(Verdict(unit, true))});
        if (!unit.Probe.Time.isEmpty())
            html += Row({QStringLiteral("Probed at"), Escaped(unit.Probe.Time)});
    }
    html += QStringLiteral("</table>");

    html += QStringLiteral("<h3>Model name: %1</h3>").arg(Escaped(e.ModelName)) + kTable;
    html += Row({QStringLiteral("Positions"), QStringLiteral("Letters"), QStringLiteral("Meaning")}, true);
    for (const TModelPart& p : e.ModelParts)
        html += Row({Escaped(p.Positions), QStringLiteral("<tt>") + Escaped(p.Letters) + QStringLiteral("</tt>"),
                     Escaped(p.Meaning.isEmpty() ? p.Name : p.Name + QStringLiteral(": ") + p.Meaning)});
    html += QStringLiteral("</table>");

    html += QStringLiteral("<h3>Settings</h3>") + kTable;
    html += Row({QStringLiteral("Factory default"), Escaped(e.FactoryDefault)});
    for (const TSettingShown& s : e.Settings) {
        // As show prints it: secrets and a password in the server URL masked.
        QString shown = s.Secret ? kSecretMask : s.Shown;
        if (s.Label == lblServerUrl)
            shown = MaskUrlPassword(shown);
        html += Row({Escaped(s.Name), Escaped(shown)});
    }
    html += QStringLiteral("</table>");

    html += QStringLiteral("<p></p>") + kTable;
    html += Row({QStringLiteral("Date of installation"), QStringLiteral("<br><br>")});
    html += Row({QStringLiteral("Name and signature"), QStringLiteral("<br><br><br>")});
    return html + QStringLiteral("</table>");
}

class TRecordPainter {
public:
    TRecordPainter(QPdfWriter& writer, const TRecordSite& site)
        : Writer(writer)
        , Site(site)
    {
        Body = writer.pageLayout().paintRectPixels(kResolution);
        // Room for the footer below the text.
        Footer = QRectF(0, Body.height() - Points(2.5 * kFooterPt), Body.width(), Points(2.5 * kFooterPt));
        TextSize = QSizeF(Body.width(), Body.height() - Footer.height());
    }

    bool Begin() { return Painter.begin(&Writer); }
    bool End() { return Painter.end(); }

    // The document from a new page on, over as many pages as it needs.
    void Draw(const QString& html)
    {
        QTextDocument document;
        document.documentLayout()->setPaintDevice(&Writer);
        document.setDefaultFont(RecordFont(9.5));
        document.setPageSize(TextSize);
        document.setHtml(html);
        const int pages = document.pageCount();
        for (int i = 0; i < pages; ++i) {
            NewPage();
            Painter.save();
            Painter.translate(0, -i * TextSize.height());
            document.drawContents(&Painter, QRectF(QPointF(0, i * TextSize.height()), TextSize));
            Painter.restore();
            DrawFooter();
        }
    }

private:
    double Points(double points) const { return points * kResolution / 72.0; }

    void NewPage()
    {
        if (Page++ > 0)
            Writer.newPage();
    }

    void DrawFooter()
    {
        Painter.setFont(RecordFont(kFooterPt));
        Painter.setPen(Qt::darkGray);
        Painter.drawLine(Footer.topLeft() + QPointF(0, Points(4)), Footer.topRight() + QPointF(0, Points(4)));
        const QString left = Site.Program + QStringLiteral(" \u00b7 Commissioning record")
            + (Site.Name.isEmpty() ? QString() : QStringLiteral(" \u00b7 ") + Printable(Site.Name));
        Painter.drawText(Footer.adjusted(0, Points(6), 0, 0), Qt::AlignLeft | Qt::AlignVCenter, left);
        Painter.drawText(Footer.adjusted(0, Points(6), 0, 0), Qt::AlignRight | Qt::AlignVCenter,
                         QStringLiteral("Page %1").arg(Page));
        Painter.setPen(Qt::black);
    }

    QPdfWriter& Writer;
    const TRecordSite& Site;
    QPainter Painter;
    QRectF Body;
    QRectF Footer;
    QSizeF TextSize;
    int Page = 0;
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
                        + (site.Name.isEmpty() ? QString() : QStringLiteral(": ") + site.Name));
        writer.setPageLayout(QPageLayout(QPageSize(site.Letter ? QPageSize::Letter : QPageSize::A4),
                                         QPageLayout::Portrait, QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm),
                                         QPageLayout::Millimeter));
        TRecordPainter painter(writer, site);
        if (!painter.Begin()) {
            why = QStringLiteral("cannot draw the PDF");
            return false;
        }
        painter.Draw(SiteHtml(site, units));
        for (size_t i = 0; i < units.size(); ++i) {
            painter.Draw(UnitHtml(site, units[i], i + 1, units.size()));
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
