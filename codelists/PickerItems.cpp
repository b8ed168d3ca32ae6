/*
 * Turns an item list into plain picker items, measures text in twips and looks keys up in a
 * property bag without regard to case.
 */
#include "codelists/PickerItems.h"

#include "base/Twips.h"
#include "db/Recordset.h"

#include <QFontMetricsF>
#include <cmath>

namespace PickerItems {

QList<Item> Read(Recordset* itemList) {
    QList<Item> items;
    if (!itemList || itemList->State() != adStateOpen)
        return items;
    try {
        const qint32 code = itemList->Fields().Item(QStringLiteral("ID")).Index();
        const qint32 description = itemList->Fields().Item(QStringLiteral("DESCRIPTION")).Index();
        // VALUE is optional and is found without regard to case. When it is missing, every item
        // gets 0; with several matches, the last one counts.
        qint32 value = -1;
        for (qint32 i = 0; i < itemList->Fields().Count(); ++i)
            if (itemList->Fields().Item(i).Name().compare(QStringLiteral("VALUE"), Qt::CaseInsensitive) == 0)
                value = i;
        items.reserve(itemList->RecordCount());
        // The loop leaves the record set at its end.
        for (itemList->MoveFirst(); !itemList->IsEOF(); itemList->MoveNext())
            items.append({itemList->Value(code).toString(), itemList->Value(description).toString(),
                          value >= 0 ? itemList->Value(value).toInt() : 0});
    } catch (const DbError&) {
        // A list without its item columns shows no items.
        items.clear();
    }
    return items;
}

qint32 TextWidth(const QFont& font, const QString& text) {
    const double pixels = QFontMetricsF(font).horizontalAdvance(text);
    // Pixels are rounded up before conversion: 40.2 pixels counts as 41 times Twips::PerPixel.
    return static_cast<qint32>(std::ceil(pixels)) * Twips::PerPixel;
}

QVariant Property(const QVariantMap& bag, const QString& key, const QVariant& defaultValue) {
    // The first key in the map's order that matches without regard to case wins.
    for (auto it = bag.cbegin(); it != bag.cend(); ++it)
        if (it.key().compare(key, Qt::CaseInsensitive) == 0)
            return it.value();
    return defaultValue;
}

} // namespace PickerItems
