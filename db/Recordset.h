#pragma once

#include "db/DbEnums.h"
#include "db/DbError.h"
#include "db/EditBuffer.h"
#include "db/FieldCollection.h"
#include "db/RowStore.h"

#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <memory>

class Connection;

// The rows of a query (or of an in-memory list) with a cursor over them, and
// the way every part of the program reads and writes the catalogue.
//
// Reading. Open runs the statement and reads all its rows at once (a paged set
// a page at a time, below), so no statement stays open on the catalogue and
// every cursor type can move both ways; the cursor type is kept only for the caller. Fields are reached by
// position or by name (case-insensitive; the first field of that name wins,
// "Table.Column" reaches a field by its base table or alias, e.g. "DS.ID").
//
// Paged reading (setPaging before Open; read-only sets only) is for results
// too long to read at once, such as a search over the whole catalogue. The set
// reads a first page at Open and further pages as a cursor moves past the rows
// read (or ReadMore asks), each page a statement of its own that continues
// after the last row read, so nothing stays open on the catalogue between
// pages and other programs can write meanwhile. The rows come ordered by the
// key field (unique, never Null) or, when a sort is set, by that field and
// then the key: Sort goes to the catalogue and reads the first page again.
// RecordCount is -1 while rows remain unread; MoveLast reads all that remain
// with one statement.
//
// Writing. The layer knows each field's base table and column from the select
// list, and selects each base table's key itself when the statement does not
// (hidden fields). Changes are written per base table with bound parameters:
// - read-only sets (adLockReadOnly) refuse every change (NotAllowedInMode);
// - pessimistic and optimistic sets write a row at Update and at Delete;
//   optimistic ones also require the changed columns to still hold the values
//   read, so a row changed or deleted by another program throws WriteConflict
//   and nothing is overwritten;
// - batch-optimistic sets keep changed, added and deleted rows pending until
//   UpdateBatch writes them (optimistically) or CancelBatch drops them.
// Values are converted to the column's type when set (FieldValue describes the
// stored forms; dates are stored as "yyyy-MM-dd HH:mm:ss" text and read back
// as QDateTime; empty text is Null).
//
// Editing, as the catalogue code has always expected it:
// - setValue on a stored row starts editing it (EditMode adEditInProgress);
//   AddNew appends a new row and edits it (adEditAdd); the new row is visible
//   to clones at once and stays pending until Update or CancelUpdate;
// - moving off an edited row (Move*, Find, setBookmark, AddNew, Sort) first
//   runs Update on it; if that fails the error is thrown and the cursor stays;
// - CancelUpdate restores the values from before the edit, or drops the row
//   made by AddNew and returns to the row that was current before;
// - Close drops this cursor's edit in progress (pending batch rows stay with
//   the clones); Requery drops the edit and every pending change;
// - Delete of a row being edited deletes it (a new row is just dropped). After
//   Delete the cursor stays on the deleted row: IsEOF/IsBOF are false, Value
//   throws NoCurrentRow, and MoveNext goes to the row that followed it.
//
// Notifications (connect with Qt::DirectConnection; WillChangeField has a
// reference parameter):
// - WillChangeField before a field of the current row changes through
//   setValue, Update(names, values) or AddNew(names, values); it is not raised
//   when the new value equals the current one. A handler that sets Cancel
//   refuses the change: the value and the edit mode stay as they were, setValue
//   returns false, and the forms with names throw OperationCancelled;
// - RecordChangeComplete after a completed row change, with the reason
//   (EventReasonEnum) and the number of rows concerned; it is not raised for an
//   operation that failed. It comes from the cursor the change was made through.
//
// Errors are DbError: ObjectClosed on a closed set, NoCurrentRow at BOF/EOF or
// on a deleted row, NoSuchField for an unknown field, NotAllowedInMode for a
// change to a read-only set or to a computed field, ObjectOpen for opening an
// open set, ConnectionClosed when the connection is closed or gone, and the
// engine's own numbers for failed statements.
class Recordset : public QObject {
    Q_OBJECT

public:
    explicit Recordset(QObject* parent = nullptr);
    ~Recordset() override;

    // Opens the rows of a statement on an open connection. The connection is
    // not owned; it must stay open while the set writes or requeries.
    void Open(const QString& Source, Connection* ActiveConnection,
              CursorTypeEnum CursorType = adOpenForwardOnly, LockTypeEnum LockType = adLockReadOnly);
    // The same with values bound to the "?" placeholders of the statement in
    // order (user text, such as a search pattern, never goes into the SQL).
    // Requery binds them again.
    void Open(const QString& Source, const QVariantList& Values, Connection* ActiveConnection,
              CursorTypeEnum CursorType = adOpenForwardOnly, LockTypeEnum LockType = adLockReadOnly);
    // Opens an in-memory set with the fields given by Fields().Append. It has no
    // rows; AddNew, Update, Delete, Find, Sort and Clone work on it in memory.
    // Its lock type (setLockType before Open) is adLockOptimistic by default:
    // Update keeps a row at once; with adLockBatchOptimistic rows stay pending
    // until UpdateBatch (which then only accepts them) or CancelBatch.
    void Open();
    // Closes the set; its clones keep the rows (and their pending changes).
    // Throws ObjectClosed when already closed.
    void Close();
    // Reads the rows again (same statement, same sort) and goes to the first
    // row. Clones see the new rows. Not for in-memory sets (NotAllowedInContext).
    void Requery();
    // A second cursor over the same rows, on the first row, with no sort (a
    // paged set's order belongs to its rows: a clone keeps it).
    std::unique_ptr<Recordset> Clone() const;

    // Paged reading for the next Open (see the class comment): PageSize rows
    // first, then pages growing fourfold to 1024 times that; KeyField names a result
    // column with unique values that are never Null. 0 reads every row at once.
    void setPaging(qint32 PageSize, const QString& KeyField);
    qint32 PageSize() const { return pageSize_; }
    // Whether rows of a paged set remain unread.
    bool HasMoreRows() const;
    // The rows read so far (every row of a set that is not paged).
    qint32 RowsRead() const;
    // Reads the next page of a paged set; returns how many rows came.
    qint32 ReadMore();

    qint32 State() const; // adStateClosed / adStateOpen
    CursorTypeEnum CursorType() const { return cursorType_; }
    LockTypeEnum LockType() const { return lockType_; }
    // Only while closed (ObjectOpen otherwise).
    void setLockType(LockTypeEnum LockType);
    QString Source() const;
    Connection* ActiveConnection() const;
    EditModeEnum EditMode() const { return edit_.Mode(); }

    // --- Position -----------------------------------------------------------
    bool IsEOF() const;
    bool IsBOF() const;
    qint32 RecordCount() const;
    // 1-based position of the current row; -2 at BOF, -3 at EOF, -1 on a
    // deleted row. setAbsolutePosition moves to a 1-based position.
    qint32 AbsolutePosition() const;
    void setAbsolutePosition(qint32 Position);
    // MoveFirst and MoveLast on an empty set leave it at BOF and EOF; MoveNext
    // at EOF and MovePrevious at BOF throw NoCurrentRow.
    void MoveFirst();
    void MoveLast();
    void MoveNext();
    void MovePrevious();
    // Moves to the row NumRecords after the first (0 = the first row); past the
    // last row is EOF, before the first is BOF.
    void Move(qint32 NumRecords);
    // The current row's bookmark, valid in every clone while the row lives.
    QVariant Bookmark() const;
    void setBookmark(const QVariant& Bookmark);

    // "F ASC", "F DESC", "F" (ascending), or a comma list of those; empty text
    // for the stored order. Text sorts by Czech rules ignoring case, Null first.
    // Setting it moves to the first row. A paged set sorts in the catalogue,
    // by one text field or its key field, for every cursor over its rows
    // (NotAllowedInContext for anything else).
    QString Sort() const;
    void setSort(const QString& Sort);

    // Searches from the current row (included) forward for the first row whose
    // field Column equals Value (see FieldValue::Matches: case-insensitive text
    // for every letter, numbers as numbers). Found: it becomes current and the
    // result is true. Not found: the set is at EOF and the result is false.
    bool Find(const QString& Column, const QVariant& Value);

    // --- Fields -------------------------------------------------------------
    FieldCollection& Fields() { return fields_; }
    const FieldCollection& Fields() const { return fields_; }
    // Shortcuts for Fields().Item(...).Value() and .setValue(...).
    QVariant Value(const QString& Name) const;
    QVariant Value(qint32 Index) const;
    // Returns false when a WillChangeField handler refused the change.
    bool setValue(const QString& Name, const QVariant& Value);
    bool setValue(qint32 Index, const QVariant& Value);

    // --- Changes ------------------------------------------------------------
    // Appends a new row and makes it current (see the class comment).
    void AddNew();
    // AddNew, set the named fields, Update.
    void AddNew(const QStringList& Names, const QVariantList& Values);
    // Saves the edited row (or, in batch mode, marks it pending). Does nothing
    // when no row is being edited.
    void Update();
    // Sets the named fields of the current row, then Update.
    void Update(const QStringList& Names, const QVariantList& Values);
    // Drops the edit in progress (see the class comment); nothing when none.
    void CancelUpdate();
    // Deletes the current row (batch mode: marks it pending).
    void Delete();
    // Writes every pending row of the set (all clones): deletes first, then
    // changed and new rows in their order. A row that fails stays pending, the
    // others are written; the first failure is then thrown.
    void UpdateBatch();
    // Drops every pending change: new rows vanish, deleted rows come back,
    // changed values are restored. Stays on the current row when it survives,
    // else goes to the first row.
    void CancelBatch();
    // Whether any row of the set waits for UpdateBatch or an edit is running.
    bool HasPendingChanges() const;

signals:
    void WillChangeField(const QString& Name, const QVariant& Value, bool& Cancel);
    void RecordChangeComplete(EventReasonEnum Reason, qint32 RecordCount);

private:
    friend class Field;
    friend class FieldCollection;
    enum class Where { Bof, OnRow, OnDeleted, Eof };
    struct SortKey {
        qint32 Field;
        bool Descending;
    };

    void RequireOpen() const;
    void RequireWritable() const;
    void SyncView() const;
    void GoTo(qsizetype index);
    void LeaveRow();
    bool IsCurrent(const RowPtr& row) const;
    const RowPtr& CurrentRow() const;
    qint32 FieldIndex(const QString& name) const;
    qint32 VisibleFieldIndex(qint32 index) const;
    const FieldInfo& FieldAt(qint32 index) const;
    const FieldInfo& WritableField(qint32 index) const;
    QVariant ReadField(qint32 index) const;
    QVariant ReadOriginal(qint32 index) const;
    bool SetFieldValue(qint32 index, const QVariant& value);
    void SetFieldValues(const QStringList& names, const QVariantList& values);
    bool HandlersAllow(const FieldInfo& field, const FieldChange& change);
    void ApplyChange(Row& row, const FieldChange& change);
    void AppendField(const QString& name, qint32 type, qint32 definedSize);
    static QList<RowPtr> ReadRows(RowStore& store, Connection& connection);
    bool IsPaged() const { return store_ && store_->Pages.PageSize > 0; }
    void ReadUpTo(qsizetype index) const;
    QList<SortKey> ParseSort(const QString& sort) const;
    void SortPaged(const QString& sort, const QList<SortKey>& keys);
    void DropEdit();
    void SaveRow(Row& row);
    void KeepEditForRollback();
    EditBuffer* ReturnToRow(const std::shared_ptr<RowStore>& store, const RowPtr& row);
    void RemoveRow(const RowPtr& row);
    void Reset();
    Connection& WritingConnection() const;

    FieldCollection fields_;
    std::shared_ptr<RowStore> store_;
    QList<FieldInfo> appended_;
    CursorTypeEnum cursorType_ = adOpenForwardOnly;
    LockTypeEnum lockType_ = adLockOptimistic;

    // The cursor's own view of the shared rows (sorted when Sort is set),
    // rebuilt whenever the store's generation moves on.
    mutable QList<RowPtr> view_;
    mutable quint64 viewGeneration_ = 0;
    mutable qsizetype position_ = -1;
    mutable Where where_ = Where::Bof;
    mutable RowPtr current_;

    EditBuffer edit_;

    QString sort_;
    QList<SortKey> sortKeys_;
    qint32 pageSize_ = 0;
    QString pageKey_;
};
