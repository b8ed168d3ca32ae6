/*
 * Keeps the rows of a statement or of an in-memory field list in a RowStore and gives a movable
 * cursor over them. Open plans the statement, reads rows (all at once or page by page), adopts the
 * store and moves to the first row. The cursor works on view_, the store's rows sorted by the Sort
 * keys; SyncView rebuilds it whenever the store's Generation differs from the one it was built at.
 * Changes pass through an EditBuffer and the WillChangeField handlers; they are then written
 * through RowWriter or, for batch sets, only recorded as row states. Rollback callbacks on the
 * connection put rows back when a transaction is rolled back.
 */
#include "db/Recordset.h"

#include "db/Connection.h"
#include "db/FieldValue.h"
#include "db/PagedReader.h"
#include "db/QueryPlanner.h"
#include "db/RowCollector.h"
#include "db/RowWriter.h"
#include "db/UnwrittenRow.h"

#include <QCollator>
#include <QPointer>
#include <algorithm>
#include <optional>

namespace {

// The column types whose values the layer keeps as ISO text.
bool IsDateType(qint32 type) {
    return type == adDate || type == adDBDate || type == adDBTimeStamp;
}

// True when any field has changed since the row was last accepted.
bool HasDirty(const Row& row) {
    return row.Dirty.count(true) > 0;
}

// Makes the current values the originals and clears the dirty marks, so the row has nothing left
// to save or cancel.
void Accept(Row& row) {
    row.Original = row.Values;
    row.Dirty.fill(false);
    row.State = Row::Unchanged;
}

} // namespace

Recordset::Recordset(QObject* parent) : QObject(parent), fields_(this) {}

Recordset::~Recordset() {
    Reset();
}

// --- Opening and closing ---------------------------------------------------

void Recordset::Open(const QString& Source, Connection* ActiveConnection, CursorTypeEnum CursorType,
                     LockTypeEnum LockType) {
    Open(Source, {}, ActiveConnection, CursorType, LockType);
}

void Recordset::Open(const QString& Source, const QVariantList& Values, Connection* ActiveConnection,
                     CursorTypeEnum CursorType, LockTypeEnum LockType) {
    // store_ exists exactly while the set is open, so a second Open throws.
    if (store_)
        throw DbError(DbError::ObjectOpen, QStringLiteral("Sada záznamů je již otevřená."));
    if (ActiveConnection == nullptr || ActiveConnection->State() != adStateOpen)
        throw DbError(DbError::ConnectionClosed,
                      QStringLiteral("Sadu záznamů nelze otevřít: spojení s databází není otevřené."));

    // Paging set beforehand with setPaging allows only a read-only lock; any other lock fails
    // here.
    if (pageSize_ > 0 && LockType != adLockReadOnly)
        throw DbError(DbError::NotAllowedInMode,
                      QStringLiteral("Po stránkách lze číst jen sadu záznamů otevřenou jen pro čtení."));

    // The store is filled before it is adopted into store_, so a failed read leaves the set
    // closed.
    auto store = std::make_shared<RowStore>();
    store->Pages.PageSize = pageSize_;
    store->Pages.KeyField = pageKey_;
    store->Source = Source;
    store->BindValues = Values;
    store->LockType = LockType;
    store->CursorType = CursorType;
    store->ActiveConnection = ActiveConnection;

    const bool writable = LockType != adLockReadOnly;
    // A writable set asks for hidden key columns; a read-only one does not need them.
    QueryPlanner::Plan plan = QueryPlanner::Make(Source, *ActiveConnection, writable);
    const auto adopt = [&store](const QueryPlanner::Plan& p) {
        store->RunSql = p.RunSql;
        store->Fields = p.Fields;
        store->Tables = p.Tables;
    };
    adopt(plan);
    try {
        store->Rows = ReadRows(*store, *ActiveConnection);
    } catch (const DbError& error) {
        // The key columns added by the layer can break a statement the
        // planner misread (a view has no row id); the rows are then read-only.
        // Any other failure (a lock held too long, a damaged file) is the
        // caller's to report, never a quiet switch to read-only rows.
        if (plan.RunSql == Source || !ActiveConnection->Engine().IsStatementError(error))
            throw;
        // The retry happens only when the planner changed the statement and the engine calls the
        // error a statement error. Clearing the tables and setting each field's table to -1 makes
        // WritableField refuse every field.
        plan = QueryPlanner::Make(Source, *ActiveConnection, false);
        adopt(plan);
        store->Tables.clear();
        for (FieldInfo& field : store->Fields)
            field.Table = -1;
        store->Rows = ReadRows(*store, *ActiveConnection);
    }

    store_ = store;
    cursorType_ = CursorType;
    lockType_ = LockType;
    viewGeneration_ = 0;
    where_ = Where::Bof;
    // On the first row, or at Eof for an empty set.
    GoTo(0);
}

// An in-memory set is built from the fields added with AppendField, with no statement or
// connection, and always has a static cursor.
void Recordset::Open() {
    if (store_)
        throw DbError(DbError::ObjectOpen, QStringLiteral("Sada záznamů je již otevřená."));
    if (appended_.isEmpty())
        throw DbError(DbError::NotAllowedInContext,
                      QStringLiteral("Sadu záznamů v paměti nelze otevřít: nemá žádná pole."));
    auto store = std::make_shared<RowStore>();
    store->Fields = appended_;
    store->VisibleCount = qint32(appended_.size());
    store->InMemory = true;
    store->LockType = lockType_;
    store->CursorType = adOpenStatic;
    store_ = store;
    cursorType_ = adOpenStatic;
    viewGeneration_ = 0;
    where_ = Where::Bof;
    GoTo(0);
}

// A paged set reads only its first page now; any other reads every row of the planned statement
// with its bound values.
QList<RowPtr> Recordset::ReadRows(RowStore& store, Connection& connection) {
    if (store.Pages.PageSize > 0)
        return PagedReader(store).FirstPage(connection);
    return RowCollector::Fetch(store, connection, store.RunSql, store.BindValues);
}

// Does nothing for an unpaged set, which already holds all its rows. A paged one reads on, through
// the opening connection, when the row at index has not been read yet.
void Recordset::ReadUpTo(qsizetype index) const {
    if (!IsPaged())
        return;
    PagedReader reader(*store_);
    if (!reader.HasRead(index))
        reader.ReadUpTo(index, WritingConnection());
}

void Recordset::setPaging(qint32 PageSize, const QString& KeyField) {
    if (store_)
        throw DbError(DbError::ObjectOpen,
                      QStringLiteral("Čtení po stránkách lze nastavit jen u zavřené sady záznamů."));
    // Bounded to 0..1048576; 0 turns paging off, since ReadRows pages only when PageSize is above
    // 0.
    pageSize_ = std::clamp<qint32>(PageSize, 0, 1 << 20);
    pageKey_ = KeyField;
}

bool Recordset::HasMoreRows() const {
    RequireOpen();
    return IsPaged() && !store_->Pages.Complete;
}

qint32 Recordset::RowsRead() const {
    RequireOpen();
    return qint32(store_->Rows.size());
}

qint32 Recordset::ReadMore() {
    RequireOpen();
    const qsizetype before = store_->Rows.size();
    // Asking for the row just past those read reads the next page; the return is how many rows
    // arrived, 0 once all are read.
    ReadUpTo(before);
    return qint32(store_->Rows.size() - before);
}

void Recordset::Close() {
    RequireOpen();
    Reset();
}

void Recordset::Reset() {
    // The edit is dropped while store_ still exists, since dropping an added row removes it from
    // the store. The sort is cleared too, so a reopened set starts unsorted.
    if (store_)
        DropEdit();
    RowCollector::ReleaseLater(std::move(store_)); // leaves store_ empty
    view_.clear();
    viewGeneration_ = 0;
    current_.reset();
    where_ = Where::Bof;
    position_ = -1;
    sort_.clear();
    sortKeys_.clear();
}

// Ends an edit without saving and without notification.
void Recordset::DropEdit() {
    // An unsaved new row exists only in the store, so dropping its edit must also remove it.
    if (edit_.IsAdding() && current_)
        RemoveRow(current_);
    edit_.Drop(current_.get());
}

void Recordset::Requery() {
    RequireOpen();
    if (store_->InMemory)
        throw DbError(DbError::NotAllowedInContext,
                      QStringLiteral("Sadu záznamů v paměti nelze znovu načíst z databáze."));
    Connection& connection = WritingConnection();
    // Rows are read before the edit is dropped, so a failed read leaves the set and its edit as
    // they were.
    QList<RowPtr> rows = ReadRows(*store_, connection);
    DropEdit();
    store_->Rows = rows;
    // Batch deletions not yet written are forgotten along with the old rows.
    store_->DeletedRows.clear();
    current_.reset();
    where_ = Where::Bof;
    GoTo(0);
}

// The clone shares store_, so rows, changes and Generation are common to both. Its view, sort,
// edit and position are its own, starting at the first row.
std::unique_ptr<Recordset> Recordset::Clone() const {
    RequireOpen();
    auto clone = std::make_unique<Recordset>();
    clone->store_ = store_;
    clone->cursorType_ = cursorType_;
    clone->lockType_ = lockType_;
    clone->GoTo(0);
    return clone;
}

qint32 Recordset::State() const {
    return store_ ? adStateOpen : adStateClosed;
}

void Recordset::setLockType(LockTypeEnum LockType) {
    if (store_)
        throw DbError(DbError::ObjectOpen,
                      QStringLiteral("Způsob zamykání nelze měnit u otevřené sady záznamů."));
    lockType_ = LockType;
}

QString Recordset::Source() const {
    return store_ ? store_->Source : QString();
}

Connection* Recordset::ActiveConnection() const {
    return store_ ? store_->ActiveConnection.data() : nullptr;
}

void Recordset::RequireOpen() const {
    if (!store_)
        throw DbError(DbError::ObjectClosed,
                      QStringLiteral("Operace není povolena, je-li sada záznamů zavřená."));
}

void Recordset::RequireWritable() const {
    RequireOpen();
    if (store_->LockType == adLockReadOnly)
        throw DbError(DbError::NotAllowedInMode,
                      QStringLiteral("Sada záznamů je otevřena jen pro čtení; změny nejsou povoleny."));
}

Connection& Recordset::WritingConnection() const {
    // The connection may have gone or closed since Open; writes and page reads need it open, so
    // they fail here with a clear error.
    Connection* connection = store_->ActiveConnection.data();
    if (connection == nullptr || connection->State() != adStateOpen)
        throw DbError(DbError::ConnectionClosed,
                      QStringLiteral("Spojení, na kterém byla sada záznamů otevřena, je zavřené."));
    return *connection;
}

// --- Position ----------------------------------------------------------------

void Recordset::SyncView() const {
    // Equal generations mean view_ already holds the store's rows in the current order.
    if (viewGeneration_ == store_->Generation)
        return;
    view_ = store_->Rows;
    if (!sortKeys_.isEmpty()) {
        // Text is compared case-insensitively in Czech order.
        QCollator collator{QLocale(QLocale::Czech, QLocale::CzechRepublic)};
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        const QList<FieldInfo>& fields = store_->Fields;
        // A stable sort keeps rows with equal keys in store order.
        std::stable_sort(view_.begin(), view_.end(), [&](const RowPtr& a, const RowPtr& b) {
            for (const SortKey& key : sortKeys_) {
                const QVariant& x = a->Values[key.Field];
                const QVariant& y = b->Values[key.Field];
                int order = 0;
                // Only when both values are present; a Null date is left to FieldValue::Compare.
                if (IsDateType(fields[key.Field].Type) && !x.isNull() && !y.isNull())
                    order = QString::compare(x.toString(), y.toString()); // stored as ISO text
                else
                    order = FieldValue::Compare(x, y, collator);
                if (order != 0)
                    return key.Descending ? order > 0 : order < 0;
            }
            return false;
        });
    }
    viewGeneration_ = store_->Generation;
    switch (where_) {
    case Where::OnRow:
    case Where::OnDeleted: {
        // Rows mostly come and go after the current one: look there first.
        qsizetype index = -1;
        // When the current row is gone from the view, position_ is kept within the view, so the
        // row that took its place sits there. If row 3 is deleted, position 3 now holds the old
        // row 4, and MoveNext goes to it.
        if (current_)
            index = position_ >= 0 && position_ < view_.size() && view_[position_] == current_
                        ? position_
                        : view_.indexOf(current_);
        if (index >= 0) {
            position_ = index;
            where_ = Where::OnRow;
        } else {
            where_ = Where::OnDeleted;
            position_ = qBound(qsizetype(0), position_, view_.size());
        }
        break;
    }
    case Where::Eof:
        position_ = view_.size();
        break;
    case Where::Bof:
        position_ = -1;
        break;
    }
}

// A paged set reads first so the index can exist. An index past the end gives Eof with position_
// equal to the row count; a negative one gives Bof at -1.
void Recordset::GoTo(qsizetype index) {
    if (index >= 0)
        ReadUpTo(index);
    SyncView();
    if (view_.isEmpty() || index >= view_.size()) {
        where_ = Where::Eof;
        position_ = view_.size();
        current_.reset();
    } else if (index < 0) {
        where_ = Where::Bof;
        position_ = -1;
        current_.reset();
    } else {
        where_ = Where::OnRow;
        position_ = index;
        current_ = view_[index];
    }
}

void Recordset::LeaveRow() {
    // Every move saves a pending edit first; a failed save throws before the cursor moves.
    if (edit_.IsEditing())
        Update();
}

bool Recordset::IsEOF() const {
    RequireOpen();
    SyncView();
    // On a deleted row neither end has been reached, so a loop testing EOF goes on to MoveNext.
    if (where_ == Where::OnDeleted)
        return false;
    return where_ == Where::Eof || view_.isEmpty();
}

bool Recordset::IsBOF() const {
    RequireOpen();
    SyncView();
    if (where_ == Where::OnDeleted)
        return false;
    return where_ == Where::Bof || view_.isEmpty();
}

qint32 Recordset::RecordCount() const {
    RequireOpen();
    if (IsPaged() && !store_->Pages.Complete)
        return -1; // not known before the last page
    SyncView();
    return qint32(view_.size());
}

qint32 Recordset::AbsolutePosition() const {
    RequireOpen();
    SyncView();
    switch (where_) {
    case Where::OnRow:
        return qint32(position_ + 1);
    case Where::Bof:
        return -2;
    case Where::Eof:
        return -3;
    case Where::OnDeleted:
        break;
    }
    return -1;
}

void Recordset::setAbsolutePosition(qint32 Position) {
    RequireOpen();
    LeaveRow();
    // Position counts from 1: 0 or less goes to Bof, past the count to Eof.
    GoTo(qsizetype(Position) - 1);
}

void Recordset::MoveFirst() {
    RequireOpen();
    LeaveRow();
    GoTo(0);
}

void Recordset::MoveLast() {
    RequireOpen();
    LeaveRow();
    // Every page is read so that the last row is known.
    ReadUpTo(PagedReader::AllRows);
    SyncView();
    // In an empty view GoTo(0) lands on Eof.
    GoTo(view_.isEmpty() ? 0 : view_.size() - 1);
}

void Recordset::MoveNext() {
    RequireOpen();
    LeaveRow();
    SyncView();
    switch (where_) {
    case Where::Eof:
        throw DbError(DbError::NoCurrentRow,
                      QStringLiteral("Sada záznamů je již na konci; dál nelze přejít."));
    case Where::Bof:
        GoTo(0);
        break;
    case Where::OnRow:
        GoTo(position_ + 1);
        break;
    case Where::OnDeleted:
        GoTo(position_); // the row that followed the deleted one
        break;
    }
}

void Recordset::MovePrevious() {
    RequireOpen();
    LeaveRow();
    SyncView();
    // On a deleted row in a set emptied by the delete, the move is allowed and ends at Bof.
    if (where_ == Where::Bof || (view_.isEmpty() && where_ != Where::OnDeleted))
        throw DbError(DbError::NoCurrentRow,
                      QStringLiteral("Sada záznamů je již na začátku; zpět nelze přejít."));
    // From Eof it goes to the last row. From a deleted row at position p, which now holds the
    // following row, it goes to p-1, the row before the deleted one.
    GoTo(where_ == Where::Eof ? view_.size() - 1 : position_ - 1);
    if (where_ == Where::Eof) // an empty set after a delete
        where_ = Where::Bof;
}

void Recordset::Move(qint32 NumRecords) {
    RequireOpen();
    LeaveRow();
    GoTo(NumRecords);
}

QVariant Recordset::Bookmark() const {
    // The bookmark is the row's Id, which stays with the row through sorting and view rebuilds,
    // unlike its position.
    return QVariant::fromValue<qulonglong>(CurrentRow()->Id);
}

void Recordset::setBookmark(const QVariant& Bookmark) {
    RequireOpen();
    bool ok = false;
    const qulonglong id = Bookmark.toULongLong(&ok);
    LeaveRow();
    SyncView();
    // A bookmark that is not a number matches no row, and the search throws.
    for (qsizetype i = 0; ok && i < view_.size(); ++i) {
        if (view_[i]->Id == id) {
            GoTo(i);
            return;
        }
    }
    throw DbError(DbError::NoCurrentRow, QStringLiteral("Záložka neodpovídá žádnému záznamu sady."));
}

QString Recordset::Sort() const {
    return IsPaged() ? store_->Pages.Sort : sort_;
}

// Each comma-separated part is a name with an optional ASC or DESC; brackets around the name are
// removed. "[Datum zápisu] DESC, Kod" gives the field "Datum zápisu" descending, then Kod
// ascending. A last word that is neither direction stays part of the name. An unknown name throws
// from FieldIndex.
QList<Recordset::SortKey> Recordset::ParseSort(const QString& sort) const {
    QList<SortKey> keys;
    const QStringList parts = sort.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        QString name = part.trimmed();
        bool descending = false;
        const qsizetype space = name.lastIndexOf(QLatin1Char(' '));
        if (space > 0) {
            const QString direction = name.mid(space + 1);
            if (direction.compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0) {
                descending = true;
                name = name.left(space).trimmed();
            } else if (direction.compare(QLatin1String("ASC"), Qt::CaseInsensitive) == 0) {
                name = name.left(space).trimmed();
            }
        }
        if (name.startsWith(QLatin1Char('[')) && name.endsWith(QLatin1Char(']')))
            name = name.mid(1, name.size() - 2);
        keys.append(SortKey{FieldIndex(name), descending});
    }
    return keys;
}

void Recordset::setSort(const QString& Sort) {
    RequireOpen();
    const QList<SortKey> keys = ParseSort(Sort);
    // A paged set is ordered on the server by the reader; any other set sorts its view in memory.
    if (IsPaged()) {
        SortPaged(Sort.trimmed(), keys);
        return;
    }
    LeaveRow();
    sort_ = Sort.trimmed();
    sortKeys_ = keys;
    viewGeneration_ = 0;
    // The cursor goes back to the first row of the new order.
    GoTo(0);
}

void Recordset::SortPaged(const QString& sort, const QList<SortKey>& keys) {
    if (keys.size() > 1)
        throw DbError(DbError::NotAllowedInContext,
                      QStringLiteral("Sadu záznamů čtenou po stránkách lze řadit jen podle jednoho pole."));
    PagedReader reader(*store_);
    const qint32 field = keys.isEmpty() ? -1 : reader.SortableField(keys.front().Field);
    // The same sort text as before reads nothing again and only returns to the first row. A new
    // one replaces the rows with the reordered read and moves the cursor to Bof before GoTo(0).
    if (sort != store_->Pages.Sort) {
        const bool descending = !keys.isEmpty() && keys.front().Descending;
        store_->Rows = reader.Reorder(sort, field, descending, WritingConnection());
        current_.reset();
        where_ = Where::Bof;
    }
    GoTo(0);
}

bool Recordset::Find(const QString& Column, const QVariant& Value) {
    RequireOpen();
    const qint32 field = FieldIndex(Column);
    LeaveRow();
    SyncView();
    // The search includes the current row. It starts at row 0 from Bof and finds nothing from Eof;
    // a failed search leaves the cursor at Eof.
    qsizetype start = position_;
    if (where_ == Where::Bof)
        start = 0;
    else if (where_ == Where::Eof)
        start = view_.size();
    const qint32 type = FieldAt(field).Type;
    for (qsizetype i = start;; ++i) {
        ReadUpTo(i); // a paged set reads on as it searches
        SyncView();
        if (i >= view_.size())
            break;
        // Compares the field in the form Value would return, so a date is matched in its read
        // form, not its stored text.
        if (FieldValue::Matches(FieldValue::ToRead(view_[i]->Values[field], type), Value)) {
            GoTo(i);
            return true;
        }
    }
    GoTo(view_.size());
    return false;
}

// Whether the cursor is still on the row: a WillChangeField handler may have
// closed or moved the set under us.
bool Recordset::IsCurrent(const RowPtr& row) const {
    return store_ && where_ == Where::OnRow && current_ == row;
}

const RowPtr& Recordset::CurrentRow() const {
    RequireOpen();
    SyncView();
    if (where_ == Where::OnRow)
        return current_;
    if (where_ == Where::OnDeleted)
        throw DbError(DbError::NoCurrentRow, QStringLiteral("Aktuální záznam byl odstraněn."));
    throw DbError(DbError::NoCurrentRow,
                  QStringLiteral("Není aktuální záznam: sada záznamů je na začátku nebo na konci, "
                                 "nebo je prázdná."));
}

// --- Fields ------------------------------------------------------------------

qint32 Recordset::FieldIndex(const QString& name) const {
    // Before Open, names resolve against the appended fields. The first pass matches visible field
    // names case-insensitively and skips hidden key fields. The second pass takes "table.column"
    // and matches base columns by qualifier or table name; this is how a hidden key such as "o.Id"
    // is found.
    const QList<FieldInfo>& fields = store_ ? store_->Fields : appended_;
    for (qint32 i = 0; i < fields.size(); ++i)
        if (!fields[i].Hidden && fields[i].Name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (store_ && dot > 0) {
        const QString table = name.left(dot);
        const QString column = name.mid(dot + 1);
        for (qint32 i = 0; i < fields.size(); ++i) {
            const FieldInfo& field = fields[i];
            if (field.Table < 0 || field.BaseColumn.compare(column, Qt::CaseInsensitive) != 0)
                continue;
            const BaseTable& base = store_->Tables[field.Table];
            if (base.Qualifier.compare(table, Qt::CaseInsensitive) == 0 ||
                base.Name.compare(table, Qt::CaseInsensitive) == 0)
                return i;
        }
    }
    throw DbError(DbError::NoSuchField, QStringLiteral("Pole '%1' v sadě záznamů není.").arg(name));
}

qint32 Recordset::VisibleFieldIndex(qint32 index) const {
    // Numbers reach only the first VisibleCount fields, so hidden key fields after them cannot be
    // reached by number.
    const qint32 count = store_ ? store_->VisibleCount : qint32(appended_.size());
    if (index < 0 || index >= count)
        throw DbError(DbError::NoSuchField, QStringLiteral("Pole číslo %1 v sadě záznamů není.").arg(index));
    return index;
}

const FieldInfo& Recordset::FieldAt(qint32 index) const {
    const QList<FieldInfo>& fields = store_ ? store_->Fields : appended_;
    if (index < 0 || index >= fields.size())
        throw DbError(DbError::NoSuchField, QStringLiteral("Pole číslo %1 v sadě záznamů není.").arg(index));
    return fields[index];
}

const FieldInfo& Recordset::WritableField(qint32 index) const {
    const FieldInfo& field = FieldAt(index);
    // A row is addressed by its table's keys, so only fields of a table with key fields can
    // change; in-memory fields always can.
    if (!store_->InMemory && (field.Table < 0 || store_->Tables[field.Table].KeyFields.isEmpty()))
        throw DbError(DbError::NotAllowedInMode,
                      QStringLiteral("Pole '%1' nelze měnit: nepochází z tabulky, do které lze zapisovat.")
                          .arg(field.Name));
    return field;
}

QVariant Recordset::ReadField(qint32 index) const {
    const RowPtr& row = CurrentRow();
    // The stored form is turned into the caller's form by the field's type.
    return FieldValue::ToRead(row->Values[index], FieldAt(index).Type);
}

QVariant Recordset::ReadOriginal(qint32 index) const {
    const RowPtr& row = CurrentRow();
    return FieldValue::ToRead(row->Original[index], FieldAt(index).Type);
}

QVariant Recordset::Value(const QString& Name) const {
    RequireOpen();
    return ReadField(FieldIndex(Name));
}

QVariant Recordset::Value(qint32 Index) const {
    RequireOpen();
    return ReadField(VisibleFieldIndex(Index));
}

bool Recordset::setValue(const QString& Name, const QVariant& Value) {
    RequireOpen();
    return SetFieldValue(FieldIndex(Name), Value);
}

bool Recordset::setValue(qint32 Index, const QVariant& Value) {
    RequireOpen();
    return SetFieldValue(VisibleFieldIndex(Index), Value);
}

void Recordset::AppendField(const QString& name, qint32 type, qint32 definedSize) {
    if (store_)
        throw DbError(DbError::ObjectOpen, QStringLiteral("Pole lze přidat jen do zavřené sady záznamů."));
    FieldInfo field;
    field.Name = name;
    field.Type = type;
    // A size of 0 or less takes the type's fixed size.
    field.DefinedSize = definedSize > 0 ? definedSize : FieldValue::FixedSizeOf(type);
    appended_.append(field);
}

// --- Changes -----------------------------------------------------------------

bool Recordset::SetFieldValue(qint32 index, const QVariant& value) {
    RequireWritable();
    const FieldInfo field = WritableField(index); // a copy: a handler may close the set
    const RowPtr row = CurrentRow();
    const FieldChange change{index, FieldValue::ToStored(value, field.Type, field.DefinedSize, field.Name)};
    // Handlers are asked only when the value really changes. A refusal, or a handler that moved or
    // closed the set, returns false and changes nothing.
    if (EditBuffer::Alters(*row, change) && !(HandlersAllow(field, change) && IsCurrent(row)))
        return false;
    ApplyChange(*row, change);
    return true;
}

void Recordset::SetFieldValues(const QStringList& names, const QVariantList& values) {
    // Every name and value is resolved and converted before any handler runs, so a bad field
    // throws with the row untouched.
    if (names.size() != values.size())
        throw DbError(DbError::NotAllowedInContext,
                      QStringLiteral("Počet názvů polí neodpovídá počtu hodnot."));
    RequireWritable();
    const RowPtr row = CurrentRow();
    QList<FieldChange> changes;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const qint32 index = FieldIndex(names[i]);
        // A reference is safe here because no handler has run yet.
        const FieldInfo& field = WritableField(index);
        changes.append({index, FieldValue::ToStored(values[i], field.Type, field.DefinedSize, field.Name)});
    }
    // Every handler is asked before anything changes, so that a refusal leaves
    // the whole row as it was.
    for (const FieldChange& change : std::as_const(changes)) {
        if (!EditBuffer::Alters(*row, change))
            continue;
        const FieldInfo field = FieldAt(change.Index); // a copy: a handler may close the set
        if (!HandlersAllow(field, change))
            throw DbError(DbError::OperationCancelled,
                          QStringLiteral("Změna pole '%1' byla odmítnuta.").arg(field.Name));
        if (!IsCurrent(row))
            throw DbError(DbError::NotAllowedInContext,
                          QStringLiteral("Sada záznamů se během změny pole '%1' přesunula nebo zavřela.")
                              .arg(field.Name));
    }
    for (const FieldChange& change : std::as_const(changes))
        ApplyChange(*row, change);
}

// Asks the WillChangeField handlers; false when one of them refused.
bool Recordset::HandlersAllow(const FieldInfo& field, const FieldChange& change) {
    bool cancel = false;
    // Handlers see the new value in the form Value would return it and refuse by setting cancel.
    emit WillChangeField(field.Name, FieldValue::ToRead(change.Stored, field.Type), cancel);
    return !cancel;
}

void Recordset::ApplyChange(Row& row, const FieldChange& change) {
    // The notification is sent only when Apply reports true.
    if (edit_.Apply(row, change))
        emit RecordChangeComplete(adRsnFirstChange, 1);
}

void Recordset::AddNew() {
    RequireWritable();
    // The table is checked before a row is made, so a refused AddNew leaves no row behind.
    if (!store_->InMemory)
        RowWriter(*store_, WritingConnection()).RequireWritableTable();
    LeaveRow();
    SyncView();
    RowPtr row = store_->MakeRow();
    row->State = Row::New;
    store_->Rows.append(row);
    ++store_->Generation;
    // The row current before AddNew is remembered so that CancelUpdate can return to it.
    edit_.BeginAddNew(*row, where_ == Where::OnRow ? current_ : RowPtr());
    current_ = row;
    where_ = Where::OnRow;
    if (sortKeys_.isEmpty()) {
        // An unsorted view was in step before the row came: the new row goes to
        // its end. Rebuilding the view instead would make filling a list of n
        // rows cost n² (a code list of thousands of terms is filled this way).
        view_.append(row);
        position_ = view_.size() - 1;
        viewGeneration_ = store_->Generation;
    } else {
        SyncView();
    }
    emit RecordChangeComplete(adRsnAddNew, 1);
}

void Recordset::AddNew(const QStringList& Names, const QVariantList& Values) {
    AddNew();
    try {
        SetFieldValues(Names, Values);
        Update();
    } catch (const DbError&) {
        // Saved at once or not at all: a failed row does not stay behind.
        if (store_ && edit_.IsAdding())
            CancelUpdate();
        throw;
    }
}

void Recordset::SaveRow(Row& row) {
    // A batch set only keeps row states up to date: a changed Unchanged row becomes Modified, and
    // a Modified row with no changes left becomes Unchanged again. Nothing is written and the
    // originals are kept for CancelBatch.
    if (store_->LockType == adLockBatchOptimistic) {
        if (row.State == Row::Unchanged && HasDirty(row))
            row.State = Row::Modified;
        else if (row.State == Row::Modified && !HasDirty(row))
            row.State = Row::Unchanged;
        return;
    }
    if (!store_->InMemory) {
        const RowWriter writer(*store_, WritingConnection());
        // A new row is inserted, and an existing one is written only when a field changed; an
        // optimistic lock asks the writer to check the row's original values.
        if (row.State == Row::New)
            writer.Insert(row);
        else if (HasDirty(row))
            writer.Update(row, store_->LockType == adLockOptimistic);
    }
    // Accepted only after the write succeeded; a failed write throws with the row still dirty and
    // the edit still open.
    Accept(row);
}

void Recordset::Update() {
    RequireOpen();
    if (!edit_.IsEditing())
        return;
    // Kept before saving, so the state from before the edit is what a rollback restores.
    KeepEditForRollback();
    SaveRow(*current_);
    edit_.End();
    emit RecordChangeComplete(adRsnUpdate, 1);
}

void Recordset::KeepEditForRollback() {
    if (store_->InMemory || store_->LockType == adLockBatchOptimistic)
        return;
    Connection& connection = WritingConnection();
    // Outside a transaction the write is final and nothing needs keeping.
    if (!connection.InTransaction())
        return;
    edit_.KeepForRollback(
        connection, store_, current_,
        [self = QPointer<Recordset>(this)](const std::shared_ptr<RowStore>& store, const RowPtr& row) {
            return self ? self->ReturnToRow(store, row) : nullptr;
        });
}

EditBuffer* Recordset::ReturnToRow(const std::shared_ptr<RowStore>& store, const RowPtr& row) {
    // Returns only to the same store with no edit in progress; otherwise the rollback gets null.
    if (store_ != store || edit_.IsEditing())
        return nullptr;
    SyncView();
    const qsizetype index = view_.indexOf(row);
    if (index < 0)
        return nullptr;
    GoTo(index);
    return &edit_;
}

void Recordset::Update(const QStringList& Names, const QVariantList& Values) {
    SetFieldValues(Names, Values);
    Update();
}

void Recordset::CancelUpdate() {
    RequireOpen();
    if (!edit_.IsEditing())
        return;
    if (edit_.IsAdding()) {
        const RowPtr before = edit_.RowBeforeAddNew();
        DropEdit();
        // Returns to the row current before AddNew if it is still in the store; otherwise the
        // cursor goes to Eof.
        current_ = before && store_->Rows.contains(before) ? before : RowPtr();
        where_ = current_ ? Where::OnRow : Where::Eof;
        SyncView();
        emit RecordChangeComplete(adRsnUndoAddNew, 1);
        return;
    }
    DropEdit();
    emit RecordChangeComplete(adRsnUndoUpdate, 1);
}

void Recordset::RemoveRow(const RowPtr& row) {
    store_->Rows.removeOne(row);
    ++store_->Generation;
}

void Recordset::Delete() {
    RequireWritable();
    const RowPtr row = CurrentRow();
    if (edit_.IsAdding()) {
        // A row still being added exists only in memory, so dropping the edit removes it.
        DropEdit();
    } else {
        DropEdit();
        if (store_->LockType == adLockBatchOptimistic) {
            // A new row never written just disappears. Any other row is marked Deleted, its index
            // kept for CancelBatch, and moved to DeletedRows.
            if (row->State == Row::New) {
                RemoveRow(row);
            } else {
                row->State = Row::Deleted;
                row->DeletedAt = store_->Rows.indexOf(row);
                store_->DeletedRows.append(row);
                RemoveRow(row);
            }
        } else {
            if (!store_->InMemory) {
                Connection& connection = WritingConnection();
                RowWriter(*store_, connection).Delete(*row);
                // On rollback the row goes back at its old index, bounded to the current count,
                // unless the store is gone or the row is already back. The weak pointer keeps the
                // callback from holding a closed set's store alive.
                connection.OnRollback(
                    [store = std::weak_ptr<RowStore>(store_), row, at = store_->Rows.indexOf(row)] {
                        const std::shared_ptr<RowStore> owner = store.lock();
                        if (!owner || owner->Rows.contains(row))
                            return;
                        owner->Rows.insert(qBound(qsizetype(0), at, owner->Rows.size()), row);
                        ++owner->Generation;
                    });
            }
            RemoveRow(row);
        }
    }
    // The cursor stays on the deleted row: field reads throw, and MoveNext goes to the row that
    // took its place.
    current_ = row;
    where_ = Where::OnDeleted;
    emit RecordChangeComplete(adRsnDelete, 1);
}

void Recordset::UpdateBatch() {
    RequireWritable();
    LeaveRow();
    qint32 written = 0;
    if (store_->InMemory) {
        // An in-memory batch has nothing to write: changed rows are accepted and deletions
        // counted.
        for (const RowPtr& row : std::as_const(store_->Rows))
            if (row->State != Row::Unchanged) {
                Accept(*row);
                ++written;
            }
        written += qint32(store_->DeletedRows.size());
        store_->DeletedRows.clear();
        emit RecordChangeComplete(adRsnUpdateBatch, written);
        return;
    }
    Connection& connection = WritingConnection();
    const RowWriter writer(*store_, connection);
    std::optional<DbError> firstError;
    // A copy, because each written deletion is removed from DeletedRows during the loop.
    const QList<RowPtr> deleted = store_->DeletedRows;
    const auto keepDelete = [&connection, store = std::weak_ptr<RowStore>(store_)](const RowPtr& row) {
        connection.OnRollback([store, row] {
            if (const std::shared_ptr<RowStore> owner = store.lock();
                owner && !owner->DeletedRows.contains(row))
                owner->DeletedRows.append(row);
        });
    };
    const auto keepWrite = [&connection, store = std::weak_ptr<RowStore>(store_)](const RowPtr& row) {
        // Keeps the row as it was before the write, so a rollback puts it back if the row is still
        // in the store.
        connection.OnRollback([store, kept = UnwrittenRow(row)] {
            if (const std::shared_ptr<RowStore> owner = store.lock();
                owner && owner->Rows.contains(kept.Written()))
                kept.PutBack();
        });
    };
    // Every row is tried even after a failure. Written rows are accepted and failed ones stay
    // pending; the first error is thrown at the end, without the completion signal.
    for (const RowPtr& row : deleted) {
        try {
            writer.Delete(*row);
            keepDelete(row);
            store_->DeletedRows.removeOne(row);
            ++written;
        } catch (const DbError& error) {
            if (!firstError)
                firstError = error;
        }
    }
    const QList<RowPtr> rows = store_->Rows;
    for (const RowPtr& row : rows) {
        if (row->State == Row::Unchanged)
            continue;
        try {
            if (row->State == Row::New)
                writer.Insert(*row);
            else
                writer.Update(*row, true);
            keepWrite(row);
            Accept(*row);
            ++written;
        } catch (const DbError& error) {
            if (!firstError)
                firstError = error;
        }
    }
    if (firstError)
        throw *firstError;
    emit RecordChangeComplete(adRsnUpdateBatch, written);
}

void Recordset::CancelBatch() {
    RequireOpen();
    DropEdit();
    qint32 restored = 0;
    const QList<RowPtr> rows = store_->Rows;
    for (const RowPtr& row : rows) {
        if (row->State == Row::New) {
            store_->Rows.removeOne(row);
            ++restored;
        } else if (row->State == Row::Modified) {
            row->Values = row->Original;
            Accept(*row);
            ++restored;
        }
    }
    QList<RowPtr> deleted = store_->DeletedRows;
    // Put back in order of their old indexes, so each one's index is valid when it goes in: rows
    // deleted at 2 and 5 are inserted at 2 first, then at 5.
    std::sort(deleted.begin(), deleted.end(),
              [](const RowPtr& a, const RowPtr& b) { return a->DeletedAt < b->DeletedAt; });
    for (const RowPtr& row : deleted) {
        row->Values = row->Original;
        Accept(*row);
        store_->Rows.insert(qBound(qsizetype(0), row->DeletedAt, store_->Rows.size()), row);
        ++restored;
    }
    store_->DeletedRows.clear();
    ++store_->Generation;
    SyncView();
    // A deleted row that came back is found again by SyncView; if the cursor is still on a missing
    // row, it goes to the first row.
    if (where_ == Where::OnDeleted)
        GoTo(0);
    emit RecordChangeComplete(adRsnCancelBatch, restored);
}

bool Recordset::HasPendingChanges() const {
    RequireOpen();
    // Pending means an open edit, batch deletions not yet written, or any row not in the Unchanged
    // state.
    if (edit_.IsEditing() || !store_->DeletedRows.isEmpty())
        return true;
    return std::any_of(store_->Rows.cbegin(), store_->Rows.cend(),
                       [](const RowPtr& row) { return row->State != Row::Unchanged; });
}
