// Writes the program's icon as PNG files for installing into the icon theme:
//   write-icon FOLDER SIZE...
// puts FOLDER/SIZExSIZE/stelvor-wizard.png for each size.

#include "ui/AppIcon.h"

#include <QDir>
#include <QGuiApplication>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 3)
        return 2;
    const QDir root(QString::fromLocal8Bit(argv[1]));
    const QImage picture = WizardIconImage();
    for (int i = 2; i < argc; ++i) {
        const int size = QString::fromLatin1(argv[i]).toInt();
        const QString folder = QStringLiteral("%1x%1").arg(size);
        root.mkpath(folder);
        const QImage scaled = size == picture.width()
            ? picture
            : picture.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        if (!scaled.save(root.filePath(folder + QStringLiteral("/stelvor-wizard.png"))))
            return 1;
    }
    return 0;
}
