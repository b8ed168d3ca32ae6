#pragma once

#include <QString>
#include <QVariant>

class Recordset;

// One field of a record set's current row. A light handle (the set and the
// field's position): get it from Recordset::Fields().Item(...) when needed and
// do not keep it beyond the set's life. All calls throw DbError as the
// corresponding Recordset calls do.
class Field {
public:
    Field(Recordset* recordset, qint32 index) : recordset_(recordset), index_(index) {}

    // The value in the current row; Null is a null QVariant.
    QVariant Value() const;
    // Changes the value in the current row; false when a WillChangeField
    // handler refused the change (see Recordset::setValue).
    bool setValue(const QVariant& value) const;
    // The value as last read from or written to the database.
    QVariant OriginalValue() const;

    QString Name() const;
    qint32 Type() const;        // DataTypeEnum
    qint32 DefinedSize() const; // declared length of a text, byte size of a fixed type
    qint32 Index() const { return index_; }

private:
    Recordset* recordset_;
    qint32 index_;
};
