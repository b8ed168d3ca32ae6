/*
 * Copies a row's stored values, pending bits and state when built; PutBack restores them and marks
 * pending each value that differs from the restored stored one.
 */
#include "db/UnwrittenRow.h"

#include "db/FieldValue.h"

UnwrittenRow::UnwrittenRow(const RowPtr& row)
    : written_(row), original_(row->Original), dirty_(row->Dirty), state_(row->State) {}

void UnwrittenRow::PutBack() const {
    Row& row = *written_;
    row.Original = original_;
    row.State = state_;
    row.Dirty = dirty_;
    for (qsizetype i = 0; i < row.Values.size() && i < original_.size(); ++i)
        if (!FieldValue::Same(row.Values[i], original_[i]))
            row.Dirty.setBit(i, true);
}
