#include "base/Drawings.h"

#include <QHash>
#include <QString>

QIcon Drawings::Icon(const char* name, int size) {
    // Every editor window asks for its record kind's drawing: each is read once.
    static QHash<QString, QIcon> made;
    const QString key = QString::fromLatin1(name) + QLatin1Char('-') + QString::number(size);
    if (const auto found = made.constFind(key); found != made.constEnd())
        return *found;
    // Each drawing is kept at 16, 32 and 64 pixels.
    QIcon icon;
    for (const int pixels : {size, size * 2})
        icon.addFile(QStringLiteral(":/toolbar/%1-%2.png").arg(QLatin1String(name)).arg(pixels),
                     QSize(pixels, pixels));
    made.insert(key, icon);
    return icon;
}
