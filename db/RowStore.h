#pragma once

#include "db/DbEnums.h"

#include <QBitArray>
#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <memory>

class Connection;

// The rows of one opened record set, shared by the set and its clones: a change
// made through one cursor is seen by all. Internal to the record-set layer.

// One field of the rows: a result column, or (Hidden) a key column the layer
// selected itself so that it can address the base row.
struct FieldInfo {
    QString Name;
    qint32 Type = adEmpty;
    qint32 DefinedSize = 0;
    qint32 Table = -1; // index into RowStore::Tables; -1 for computed and in-memory fields
    QString BaseColumn;
    bool Hidden = false;
    bool AutoNumber = false; // the engine numbers it on insert
};

// A base table the rows come from.
struct BaseTable {
    QString Name;
    QString Qualifier;       // name or alias used in the statement
    QList<qint32> KeyFields; // fields holding its key; empty = rows of it cannot be written
};

struct Row {
    enum Status { Unchanged, New, Modified, Deleted };
    quint64 Id = 0;           // bookmark
    QList<QVariant> Values;   // stored form, one per field (hidden included)
    QList<QVariant> Original; // values as last read from or written to the database
    QBitArray Dirty;          // fields changed since Original
    Status State = Unchanged;
    qsizetype DeletedAt = 0; // position before a pending delete, to put it back
};

using RowPtr = std::shared_ptr<Row>;

// How a paged set reads its rows (Recordset::setPaging): a page at a time, in
// the order of the sort field (or of the key alone) and then of the key.
struct Paging {
    qint32 PageSize = 0; // rows of the first page; 0 = every row at once
    QString KeyField;    // result column with unique values, never Null
    qint32 KeyIndex = -1;
    qint32 SortField = -1; // -1: by the key alone
    bool Descending = false;
    QString Sort; // as the caller set it
    qint32 PagesRead = 0;
    bool Complete = false; // the last row has been read
};

struct RowStore {
    QList<FieldInfo> Fields; // visible fields first, then hidden ones
    qint32 VisibleCount = 0;
    QList<BaseTable> Tables;
    QList<RowPtr> Rows;        // visible rows in their stored order
    QList<RowPtr> DeletedRows; // pending deletes of a batch set
    quint64 NextId = 1;
    quint64 Generation = 1; // changes whenever Rows gains, loses or reorders rows
    bool InMemory = false;
    LockTypeEnum LockType = adLockReadOnly;
    CursorTypeEnum CursorType = adOpenForwardOnly;
    QString Source;          // the statement as given
    QString RunSql;          // the statement as run (with hidden key columns)
    QVariantList BindValues; // bound to the statement's placeholders in order
    QPointer<Connection> ActiveConnection;
    Paging Pages;

    RowPtr MakeRow() {
        auto row = std::make_shared<Row>();
        row->Id = NextId++;
        row->Values.resize(Fields.size());
        row->Original.resize(Fields.size());
        row->Dirty.resize(Fields.size());
        return row;
    }
};
