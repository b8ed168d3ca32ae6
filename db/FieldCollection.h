#pragma once

#include "db/Field.h"

#include <QString>

class Recordset;

// The fields of a record set (Recordset::Fields()). Before an in-memory set is
// opened, Append defines its fields; once open, the collection lists the
// fields of the rows. Key columns the layer selected on its own are not
// counted, but a qualified name ("DS.ID") still reaches them.
class FieldCollection {
public:
    explicit FieldCollection(Recordset* recordset) : recordset_(recordset) {}

    qint32 Count() const;
    // By position (0-based) or by name; throws DbError NoSuchField.
    Field Item(qint32 index) const;
    Field Item(const QString& name) const;
    // Adds a field to a set that is not yet open (in-memory sets); throws
    // DbError ObjectOpen on an open set. Size 0 takes the type's own size.
    void Append(const QString& name, qint32 type, qint32 definedSize = 0);

private:
    Recordset* recordset_;
};
