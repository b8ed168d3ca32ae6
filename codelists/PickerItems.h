#pragma once

#include <QFont>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <QtGlobal>

class Recordset;

// What both code-list pickers read of a list's items and how they measure and
// keep their settings.
namespace PickerItems {

struct Item {
    QString Code;
    QString Description;
    // The stored mark of a multi-choice item (VALUE): -1 chosen, 0 not; 0 for
    // a single-choice item.
    qint32 Value = 0;
};

// Every item of an item list, in list order, from its first row; empty for a
// closed or missing list.
QList<Item> Read(Recordset* itemList);

// The width in whole twips of a text in a font, as a label sized to the text
// measures it.
qint32 TextWidth(const QFont& font, const QString& text);

// The value stored under a key, the key matched without regard to case; the
// default when there is none.
QVariant Property(const QVariantMap& bag, const QString& key, const QVariant& defaultValue);

} // namespace PickerItems
