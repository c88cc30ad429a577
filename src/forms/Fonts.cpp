/*
 * Builds a font from a family name and a pixel height, after a check that loads font files if the
 * family is absent.
 */
#include "forms/Fonts.h"

#include <QFile>
#include <QFontDatabase>

namespace {

void EnsureTahomaInstalled()
{
    // The initialiser of a static runs once, so later calls skip the font database.
    static const bool done = [] {
        if (QFontDatabase::families().contains(QStringLiteral("Tahoma")))
            return true;
        for (const char* file : {"/usr/share/wine/fonts/tahoma.ttf", "/usr/share/wine/fonts/tahomabd.ttf"}) {
            if (QFile::exists(QString::fromLatin1(file)))
                QFontDatabase::addApplicationFont(QString::fromLatin1(file));
        }
        return true;
    }();
    (void)done;
}

} // namespace

QFont TahomaFont(int pixelHeight)
{
    EnsureTahomaInstalled();
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(pixelHeight);
    return font;
}
