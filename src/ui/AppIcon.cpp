#include "ui/AppIcon.h"

#include <QPainter>
#include <QPainterPath>

// A charger on a blue tile: a white housing with a display, a cable and a
// lightning bolt. Drawn in code so that no picture needs decoding at start,
// and drawn once: the application and the window both carry it.
namespace {

QImage DrawWizardIcon()
{
    QImage image(300, 300, QImage::Format_RGB32);
    image.fill(QColor(0x1f, 0x5f, 0xa8));

    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    // Housing
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xf4, 0xf6, 0xf8));
    p.drawRoundedRect(QRectF(70, 40, 130, 220), 18, 18);
    // Display
    p.setBrush(QColor(0x20, 0x2a, 0x33));
    p.drawRoundedRect(QRectF(88, 62, 94, 56), 6, 6);
    // Cable and plug
    QPen cable(QColor(0x20, 0x2a, 0x33), 12, Qt::SolidLine, Qt::RoundCap);
    p.setPen(cable);
    p.setBrush(Qt::NoBrush);
    QPainterPath path(QPointF(200, 200));
    path.cubicTo(QPointF(250, 200), QPointF(250, 120), QPointF(236, 96));
    p.drawPath(path);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x20, 0x2a, 0x33));
    p.drawRoundedRect(QRectF(222, 66, 28, 36), 5, 5);
    // Lightning bolt
    p.setBrush(QColor(0x7c, 0xd9, 0x4a));
    const QPointF bolt[] = {{146, 130}, {110, 196}, {136, 196}, {124, 244}, {166, 170}, {140, 170}, {156, 130}};
    p.drawPolygon(bolt, 7);
    p.end();
    return image;
}

// Drawn in the pixmap's own format, so that the icon's pixmap shares the
// picture instead of holding a converted copy.
const QImage& IconPicture()
{
    static const QImage image = DrawWizardIcon();
    return image;
}

} // namespace

QImage WizardIconImage() { return IconPicture().convertToFormat(QImage::Format_RGB888); }

QIcon WizardIcon() { return QIcon(QPixmap::fromImage(IconPicture())); }
