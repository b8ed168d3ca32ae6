#pragma once

#include "db/RowStore.h"

#include <functional>

// A value given for a field of the current row, in its stored form.
struct FieldChange {
    qint32 Index = -1;
    QVariant Stored;
};

// The edit in progress on a record set's current row: its mode (EditMode),
// the row as it was before the edit, so that CancelUpdate can put it back, and
// the row that was current before AddNew, to return to when the new row is
// dropped.
class EditBuffer {
public:
    // Moves a record set back onto a row whose write rolled back and returns
    // its edit buffer, or nullptr when the set no longer shows those rows or
    // is editing meanwhile.
    using ReturnToRow = std::function<EditBuffer*(const std::shared_ptr<RowStore>&, const RowPtr&)>;

    EditModeEnum Mode() const { return mode_; }
    bool IsEditing() const { return mode_ != adEditNone; }
    bool IsAdding() const { return mode_ == adEditAdd; }
    const RowPtr& RowBeforeAddNew() const { return beforeAddNew_; }

    // Whether a change alters the row. Only such a change is put to the
    // WillChangeField handlers, and only after all of them agreed is anything
    // applied: a refusal leaves the values and the edit mode as they were.
    static bool Alters(const Row& row, const FieldChange& change);
    // Applies an agreed change; the first change of a row that is not being
    // edited starts editing it. Returns whether it did (RecordChangeComplete
    // tells so).
    bool Apply(Row& row, const FieldChange& change);
    // Edits a row AddNew made; before is the row that was current.
    void BeginAddNew(const Row& row, RowPtr before);
    // Ends the edit without saving: a stored row gets back its values from
    // before the edit (a new row is for the caller to remove).
    void Drop(Row* row);
    // Ends the edit once the row is saved.
    void End();

    // Notes with the connection what a rollback of its transaction puts back
    // after Update wrote the row of this edit: the row as it stood, and the
    // edit, running again on it.
    void KeepForRollback(Connection& connection, const std::shared_ptr<RowStore>& store, const RowPtr& row,
                         ReturnToRow returnToRow) const;

private:
    static void MarkGiven(Row& row, qint32 index);
    void Keep(const Row& row, EditModeEnum mode);

    EditModeEnum mode_ = adEditNone;
    QList<QVariant> values_; // values before the edit
    QBitArray dirty_;
    Row::Status status_ = Row::Unchanged;
    RowPtr beforeAddNew_;
};
