/*
 * Each call goes straight to the owning Recordset by field position; the value calls check that
 * the set is open first.
 */
#include "db/Field.h"

#include "db/Recordset.h"

QVariant Field::Value() const {
    recordset_->RequireOpen();
    return recordset_->ReadField(index_);
}

bool Field::setValue(const QVariant& value) const {
    recordset_->RequireOpen();
    return recordset_->SetFieldValue(index_, value);
}

QVariant Field::OriginalValue() const {
    recordset_->RequireOpen();
    return recordset_->ReadOriginal(index_);
}

QString Field::Name() const {
    // Name, type and size skip RequireOpen and read the set's field definition at this position.
    return recordset_->FieldAt(index_).Name;
}

qint32 Field::Type() const {
    return recordset_->FieldAt(index_).Type;
}

qint32 Field::DefinedSize() const {
    return recordset_->FieldAt(index_).DefinedSize;
}
