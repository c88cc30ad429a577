// How well each judge of an 8-bit table's code page does: uchardet alone,
// the rule of our own alone, and both as batch uses them, on tables as a
// technician's spreadsheet holds them (several rows of sites and SSIDs)
// and on tables of one row with a single name, where there is little to go
// on. A table saved in the code page it is read in must pass; one saved in
// another must be refused, naming the code page it was saved in.
//
//   code-page-judges            a Markdown table of the cases and the hits

#include "batch/CodePages.h"
#include "batch/TableCodePage.h"

#include <QStringEncoder>
#include <QStringList>

#include <array>
#include <cstdio>

namespace {

struct TCase {
    const char* Language;
    unsigned CodePage; // the table was saved in
    QStringList Names;
};

const std::array<TCase, 15> kCases = {{
    {"Czech",
     1250,
     {"Přerov-Černá", "Brno-Žabovřesky", "Ostrava-Poruba", "Plzeň-Doubravka", "Hradec Králové", "České Budějovice"}},
    {"Croatian",
     1250,
     {"Zagreb-Črnomerec", "Split-Žnjan", "Đakovo-Centar", "Čakovec", "Šibenik-Mandalina", "Osijek-Retfala"}},
    {"Hungarian",
     1250,
     {"Győr-Ménfőcsanak", "Székesfehérvár", "Debrecen-Újkert", "Pécs-Üszögpuszta", "Nyíregyháza", "Kőbánya"}},
    {"Romanian", 1250, {"Timişoara", "Braşov-Centru", "Constanţa", "Iaşi-Păcurari", "Piteşti", "Târgu Mureş"}},
    {"Polish", 1250, {"Łódź-Bałuty", "Wrocław", "Gdańsk-Oliwa", "Kraków-Nowa Huta", "Białystok", "Zielona Góra"}},
    {"Polish, short names", 1250, {"Łask", "Żary", "Ełk", "Kęty", "Łeba", "Ścinawa"}},
    {"Lithuanian", 1257, {"Šiauliai", "Klaipėda", "Panevėžys", "Kėdainiai", "Marijampolė", "Utena-Aušra"}},
    {"Russian", 1251, {"Москва", "Санкт-Петербург", "Новосибирск", "Екатеринбург", "Казань-Центр", "Нижний Новгород"}},
    {"Greek", 1253, {"Αθήνα", "Θεσσαλονίκη", "Πάτρα", "Ηράκλειο", "Λάρισα", "Βόλος"}},
    {"French", 1252, {"Garçon-Sud", "Fontainebleau", "Orléans-Gare", "Besançon", "Évry-Courcouronnes", "Châlons"}},
    {"German", 1252, {"Düsseldorf-Süd", "München-Ost", "Köln-Mülheim", "Straße-Nord", "Fürth", "Lübeck"}},
    {"Spanish", 1252, {"A Coruña", "Málaga-Puerto", "Cádiz", "León-Norte", "Logroño", "Córdoba"}},
    {"Portuguese", 1252, {"São Paulo", "Évora", "Guimarães", "Setúbal", "Olhão", "Póvoa de Varzim"}},
    {"Nordic", 1252, {"Tromsø", "Ålesund", "Bodø", "Ærøskøbing", "Göteborg-Älvsborg", "Jyväskylä"}},
    {"Icelandic", 1252, {"Reykjavík", "Þingvellir", "Höfði-Borgartún", "Akureyri-Glerá", "Ísafjörður", "Egilsstaðir"}},
}};

// Western names of one row with several letters beyond ASCII, where a
// detector has little to go on and must still not doubt them.
const std::array<TCase, 10> kWesternRows = {{
    {"Danish", 1252, {"Ærøskøbing"}},
    {"Finnish", 1252, {"Jyväskylä"}},
    {"Swedish", 1252, {"Göteborg-Älvsborg"}},
    {"Icelandic", 1252, {"Reykjavík-Þingvellir"}},
    {"French", 1252, {"Châteauneuf-Bréhat"}},
    {"German", 1252, {"Mühlhausen-Süd"}},
    {"Portuguese", 1252, {"Guimarães-Sé"}},
    {"Spanish", 1252, {"Peñíscola-Játiva"}},
    {"Norwegian", 1252, {"Øvre Årdal"}},
    {"Swedish", 1252, {"Härnösand-Övre"}},
}};

QByteArray Table(const TCase& c, qsizetype rows)
{
    QStringEncoder encoder(CodePageNumbered(c.CodePage)->Name);
    QString text = QStringLiteral("Charge Box ID;IP address;SSID\r\n");
    for (qsizetype i = 0; i < rows; ++i)
        text += QStringLiteral("CP-%1;192.168.1.%2;%3\r\n")
                    .arg(i + 1, 3, 10, QLatin1Char('0'))
                    .arg(i + 11)
                    .arg(c.Names[i]);
    return encoder(text);
}

// Whether a judge got it right: a Western table passes; another is refused
// naming its own code page.
bool Right(const TCase& c, const QByteArray& table, TCodePageJudges judges)
{
    const std::optional<TCodePageMismatch> found
        = OtherCodePage(std::string_view(table.constData(), size_t(table.size())), *CodePageNumbered(1252), judges);
    if (c.CodePage == 1252)
        return !found;
    return found && found->Saved->Number == c.CodePage;
}

const char* Mark(bool right) { return right ? "yes" : "**no**"; }

} // namespace

int main()
{
    std::printf("| Table (read as Windows-1252) | Saved in | Detector alone | Rule alone | Both (batch) |\n");
    std::printf("|---|---|---|---|---|\n");
    std::array<int, 3> hits {};
    int cases = 0;
    for (const qsizetype rows : {qsizetype(6), qsizetype(1)}) {
        for (const TCase& c : kCases) {
            const QByteArray table = Table(c, rows);
            const std::array<bool, 3> right
                = {Right(c, table, TCodePageJudges::Detector), Right(c, table, TCodePageJudges::Rule),
                   Right(c, table, TCodePageJudges::Both)};
            for (size_t i = 0; i < right.size(); ++i)
                hits[i] += right[i] ? 1 : 0;
            ++cases;
            const QString what = rows == 1 ? QStringLiteral("%1, one row: %2").arg(c.Language, c.Names[0])
                                           : QStringLiteral("%1, %2 rows").arg(c.Language).arg(rows);
            std::printf("| %s | %s | %s | %s | %s |\n", what.toUtf8().constData(), CodePageNumbered(c.CodePage)->Title,
                        Mark(right[0]), Mark(right[1]), Mark(right[2]));
        }
    }
    for (const TCase& c : kWesternRows) {
        const QByteArray table = Table(c, 1);
        const std::array<bool, 3> right
            = {Right(c, table, TCodePageJudges::Detector), Right(c, table, TCodePageJudges::Rule),
               Right(c, table, TCodePageJudges::Both)};
        for (size_t i = 0; i < right.size(); ++i)
            hits[i] += right[i] ? 1 : 0;
        ++cases;
        std::printf("| %s, one row: %s | Windows-1252 | %s | %s | %s |\n", c.Language, c.Names[0].toUtf8().constData(),
                    Mark(right[0]), Mark(right[1]), Mark(right[2]));
    }
    std::printf("| **Hit rate** | | %d/%d | %d/%d | %d/%d |\n", hits[0], cases, hits[1], cases, hits[2], cases);
    return 0;
}
