#include "db/EditBuffer.h"

#include "db/Connection.h"
#include "db/FieldValue.h"
#include "db/UnwrittenRow.h"

bool EditBuffer::Alters(const Row& row, const FieldChange& change) {
    return !FieldValue::Same(change.Stored, row.Values[change.Index]);
}

bool EditBuffer::Apply(Row& row, const FieldChange& change) {
    if (!Alters(row, change)) {
        MarkGiven(row, change.Index);
        return false;
    }
    const bool firstChange = mode_ == adEditNone;
    if (firstChange)
        Keep(row, adEditInProgress);
    row.Values[change.Index] = change.Stored;
    row.Dirty.setBit(change.Index,
                     row.State == Row::New || !FieldValue::Same(change.Stored, row.Original[change.Index]));
    return firstChange;
}

// A new row stores exactly what it was given: a Null set on purpose is written
// as Null instead of leaving the column to its default.
void EditBuffer::MarkGiven(Row& row, qint32 index) {
    if (row.State == Row::New)
        row.Dirty.setBit(index, true);
}

void EditBuffer::BeginAddNew(const Row& row, RowPtr before) {
    beforeAddNew_ = std::move(before);
    Keep(row, adEditAdd);
}

void EditBuffer::Keep(const Row& row, EditModeEnum mode) {
    values_ = row.Values;
    dirty_ = row.Dirty;
    status_ = row.State;
    mode_ = mode;
}

void EditBuffer::Drop(Row* row) {
    if (mode_ == adEditInProgress && row) {
        row->Values = values_;
        row->Dirty = dirty_;
        row->State = status_;
    }
    End();
}

void EditBuffer::End() {
    mode_ = adEditNone;
    beforeAddNew_.reset();
}

// A row written in a transaction that then rolls back is the edit it was:
// the cursor is back on it with the edit running, so that the next Update
// writes it again and CancelUpdate still returns to what is stored.
void EditBuffer::KeepForRollback(Connection& connection, const std::shared_ptr<RowStore>& store,
                                 const RowPtr& row, ReturnToRow returnToRow) const {
    EditBuffer edit = *this;
    edit.beforeAddNew_.reset(); // AddNew is over once its row is written
    connection.OnRollback([store = std::weak_ptr<RowStore>(store), kept = UnwrittenRow(row),
                           edit = std::move(edit), returnToRow = std::move(returnToRow)] {
        const std::shared_ptr<RowStore> owner = store.lock();
        if (!owner || !owner->Rows.contains(kept.Written()))
            return; // read again since: the catalogue's rows stand
        kept.PutBack();
        if (EditBuffer* buffer = returnToRow(owner, kept.Written()))
            *buffer = edit;
    });
}
