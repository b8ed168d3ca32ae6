/*
 * Paints the logo with QPainter on a 16-unit grid scaled to any size, and gathers the prepared
 * icon files.
 */
#include "base/Logo.h"

#include <QPainter>
#include <QPainterPath>

namespace Logo {

QPixmap Picture(int size) {
    QPixmap picture(size, size);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // Everything below is placed in sixteenths of the size: at 96 pixels a unit is 6, so the card
    // starts at (30, 6) and is 60 by 78.
    const qreal unit = size / 16.0;

    // The catalogue card behind the globe.
    painter.setPen(QPen(QColor(60, 60, 60), unit * 0.4));
    painter.setBrush(QColor(250, 246, 230));
    painter.drawRoundedRect(QRectF(unit * 5, unit * 1, unit * 10, unit * 13), unit, unit);
    // Four ruled lines on the right part of the card, 2.5 units apart from y = 4 to y = 11.5.
    for (int line = 0; line < 4; ++line)
        painter.drawLine(QPointF(unit * 9, unit * (4 + 2.5 * line)),
                         QPointF(unit * 13.5, unit * (4 + 2.5 * line)));

    // The globe with a meridian and a parallel.
    const QRectF globe(unit * 1, unit * 5, unit * 10, unit * 10);
    // Painted after the card, so the globe covers its lower left part.
    painter.setBrush(QColor(40, 110, 180));
    painter.drawEllipse(globe);
    painter.setPen(QPen(QColor(220, 235, 250), unit * 0.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QRectF(globe.center().x() - unit * 2, globe.top(), unit * 4, globe.height()));
    painter.drawLine(QPointF(globe.left(), globe.center().y()), QPointF(globe.right(), globe.center().y()));
    return picture;
}

QIcon Icon() {
    QIcon icon;
    for (const int pixels : {16, 22, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/lumiskop-%1.png").arg(pixels), QSize(pixels, pixels));
    return icon;
}

} // namespace Logo
