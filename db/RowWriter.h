#pragma once

#include "db/RowStore.h"

class Connection;

// Writes one row of a record set to its base tables: one INSERT, UPDATE or
// DELETE per touched table, with bound parameters, addressed by the table's key
// as read. The statements of one row run in one savepoint, so a row that spans
// two tables is written to both or to neither. Every failure throws DbError and
// leaves the row as it was.
class RowWriter {
public:
    RowWriter(const RowStore& store, Connection& connection);

    // Inserts a new row into every base table that has a field in the set, in
    // the order of the FROM clause. Keys the engine generates are read back
    // into the row.
    void Insert(Row& row) const;

    // Updates the changed fields. With checkValues (optimistic locking) each
    // changed column must still hold the value read; a row that no longer
    // matches (changed or deleted by someone else) throws WriteConflict.
    void Update(Row& row, bool checkValues) const;

    // Deletes the row from every base table, in the reverse order of FROM.
    void Delete(const Row& row) const;

    // Throws NotAllowedInMode unless some table of the set can take rows.
    void RequireWritableTable() const;

private:
    void Run(const QString& sql, const QVariantList& values, bool mustHitRow, QVariant* generatedKey,
             bool keyReturned = false) const;
    void InsertInto(qint32 table, QList<QVariant>& values, const QBitArray& dirty) const;
    QString KeyCondition(qint32 table, QVariantList& values, const Row& row) const;
    QString Quoted(qint32 table) const;

    const RowStore& store_;
    Connection& connection_;
};
