#include "app/Drawings.h"

#include <QString>

QIcon Drawings::Icon(const char* name, int size) {
    // Each drawing is kept at 16, 32 and 64 pixels.
    QIcon icon;
    for (const int pixels : {size, size * 2})
        icon.addFile(QStringLiteral(":/toolbar/%1-%2.png").arg(QLatin1String(name)).arg(pixels),
                     QSize(pixels, pixels));
    return icon;
}
