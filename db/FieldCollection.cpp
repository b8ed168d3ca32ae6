/*
 * Forwards each call to the owning Recordset; Count reads the open store's visible column count,
 * or the appended fields while no store exists.
 */
#include "db/FieldCollection.h"

#include "db/Recordset.h"

qint32 FieldCollection::Count() const {
    return recordset_->store_ ? recordset_->store_->VisibleCount : qint32(recordset_->appended_.size());
}

Field FieldCollection::Item(qint32 index) const {
    return Field(recordset_, recordset_->VisibleFieldIndex(index));
}

Field FieldCollection::Item(const QString& name) const {
    return Field(recordset_, recordset_->FieldIndex(name));
}

void FieldCollection::Append(const QString& name, qint32 type, qint32 definedSize) {
    recordset_->AppendField(name, type, definedSize);
}
