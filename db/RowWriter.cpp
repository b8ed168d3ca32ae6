/*
 * Writes one Row as parameterised INSERT, UPDATE or DELETE statements, one per base table it
 * touches, mapping fields to columns through FieldInfo.Table and BaseColumn. Insert, Update and
 * Delete each run their per-table statements inside AsOneWrite. AsOneWrite begins a row write,
 * commits when the body returns, and rolls back and rethrows on DbError. KeyCondition addresses
 * each table's row through Row::Original, the key as read rather than as edited. Run executes one
 * statement and throws a conflict when a row that must be hit is not.
 */
#include "db/RowWriter.h"

#include "db/Connection.h"
#include "db/DbError.h"

namespace {

// Treats both an invalid QVariant and a null one as SQL Null.
bool IsNull(const QVariant& v) {
    return !v.isValid() || v.isNull();
}

// The lookup ignores case, so one base column selected under two spellings is found once. It
// returns -1 when the name is absent.
qsizetype IndexOfName(const QStringList& names, const QString& name) {
    for (qsizetype i = 0; i < names.size(); ++i)
        if (names[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Runs the row's statements in one savepoint; rolls back and rethrows on error.
template <typename Body> void AsOneWrite(Connection& connection, Body body) {
    const SqlEngine& engine = connection.Engine();
    const QSqlDatabase db = connection.Database();
    // The commit is reached only when body returns without throwing.
    engine.BeginRowWrite(db);
    try {
        body();
    } catch (const DbError&) {
        try {
            engine.RollbackRowWrite(db);
        } catch (const DbError&) {
            // The first error says what went wrong; this one would only hide it.
        }
        // Rethrows the original DbError unchanged, so the caller sees the statement's own failure.
        throw;
    }
    engine.CommitRowWrite(db);
}

} // namespace

RowWriter::RowWriter(const RowStore& store, Connection& connection)
    : store_(store), connection_(connection) {}

QString RowWriter::Quoted(qint32 table) const {
    return connection_.Engine().QuoteName(store_.Tables[table].Name);
}

void RowWriter::Run(const QString& sql, const QVariantList& values, bool mustHitRow, QVariant* generatedKey,
                    bool keyReturned) const {
    // The last argument asks the engine for the generated key only when one is wanted and the
    // statement does not already return it through RETURNING.
    const SqlEngine::WriteResult result = connection_.Engine().Write(
        connection_.Database(), sql, values, QStringLiteral("Záznam se nepodařilo zapsat."),
        generatedKey && !keyReturned);
    // Zero affected rows means the key, or for Update the read values, no longer matches a row.
    if (mustHitRow && result.RowsAffected == 0)
        throw DbError::Conflict();
    if (generatedKey != nullptr)
        *generatedKey = result.Key;
}

// Appends one bound value per key field after any values already there, so the caller's SET values
// keep their placeholder order. Example: keys Id and Line give Id = ? AND Line = ?, with names
// quoted by the engine and their Original values bound.
QString RowWriter::KeyCondition(qint32 table, QVariantList& values, const Row& row) const {
    const BaseTable& base = store_.Tables[table];
    if (base.KeyFields.isEmpty())
        throw DbError(DbError::NotAllowedInMode,
                      QStringLiteral("Záznamy tabulky '%1' nelze touto sadou měnit: tabulka nemá klíč.")
                          .arg(base.Name));
    QStringList conditions;
    // Keys are never Null: a plain comparison, which the key's index serves
    // on every engine.
    for (qint32 key : base.KeyFields) {
        conditions.append(connection_.Engine().QuoteName(store_.Fields[key].BaseColumn) +
                          QLatin1String(" = ?"));
        values.append(row.Original[key]);
    }
    return conditions.join(QLatin1String(" AND "));
}

// A set whose fields come from no table with a key (a grouped query, a view,
// a statement the layer could not read) has nowhere to put a row.
void RowWriter::RequireWritableTable() const {
    // Succeeds at the first table that has a key and at least one visible field. A table whose
    // only fields are hidden does not count.
    for (qint32 t = 0; t < store_.Tables.size(); ++t) {
        if (store_.Tables[t].KeyFields.isEmpty())
            continue;
        for (const FieldInfo& field : store_.Fields)
            if (field.Table == t && !field.Hidden)
                return;
    }
    throw DbError(DbError::NotAllowedInMode,
                  QStringLiteral("Do této sady záznamů nelze zapisovat: její pole nepocházejí z tabulky, "
                                 "do které lze zapisovat."));
}

void RowWriter::Insert(Row& row) const {
    RequireWritableTable();
    // Works on a copy, so generated keys reach the row only after every table's insert has
    // committed. On a throw, row.Values stays as it was.
    QList<QVariant> values = row.Values;
    AsOneWrite(connection_, [&] {
        // Tables go in their stored order, so a key generated for an earlier table can fill a
        // hidden, same-named key of a later one.
        for (qint32 t = 0; t < store_.Tables.size(); ++t)
            InsertInto(t, values, row.Dirty);
    });
    row.Values = values;
}

void RowWriter::InsertInto(qint32 table, QList<QVariant>& values, const QBitArray& dirty) const {
    const QList<FieldInfo>& fields = store_.Fields;
    bool hasVisibleField = false;
    for (const FieldInfo& field : fields)
        hasVisibleField = hasVisibleField || (field.Table == table && !field.Hidden);
    // A table with only hidden fields gets no row.
    if (!hasVisibleField)
        return;
    // A key the caller cannot see (not selected) takes the value of the
    // same-named column of another table of the row: in a joined record the
    // tables share their key.
    for (qint32 key : store_.Tables[table].KeyFields) {
        // Only hidden keys still Null are filled, taking the first non-Null same-named column of
        // another table.
        if (!fields[key].Hidden || !IsNull(values[key]))
            continue;
        for (qint32 f = 0; f < fields.size(); ++f)
            if (fields[f].Table != table && !IsNull(values[f]) &&
                fields[f].BaseColumn.compare(fields[key].BaseColumn, Qt::CaseInsensitive) == 0) {
                values[key] = values[f];
                break;
            }
    }
    QStringList columns;
    QVariantList binds;
    // A column given Null on purpose is written as Null; one never given is
    // left to the column's default.
    for (qint32 f = 0; f < fields.size(); ++f) {
        // Example: an untouched field holding Null is skipped, so the column's default applies. A
        // field the caller set to Null has its Dirty bit set and is bound as Null.
        if (fields[f].Table != table || (IsNull(values[f]) && !dirty.testBit(f)))
            continue;
        const qsizetype at = IndexOfName(columns, fields[f].BaseColumn);
        if (at >= 0) {
            // The same column selected twice: the one the caller changed wins.
            if (dirty.testBit(f))
                binds[at] = values[f];
            continue;
        }
        columns.append(fields[f].BaseColumn);
        binds.append(values[f]);
    }
    QString sql;
    if (columns.isEmpty()) {
        // With every column skipped, DEFAULT VALUES still inserts a row.
        sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(Quoted(table));
    } else {
        QStringList quoted;
        for (const QString& column : columns)
            quoted.append(connection_.Engine().QuoteName(column));
        QStringList marks(columns.size(), QStringLiteral("?"));
        sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(Quoted(table), quoted.join(QLatin1String(", ")), marks.join(QLatin1String(", ")));
    }
    // Only a key the engine numbers and the row does not hold is read back.
    QString numbered;
    // Only the first auto-numbered column of this table that is still Null is read back.
    for (qint32 f = 0; f < fields.size() && numbered.isEmpty(); ++f)
        if (fields[f].Table == table && fields[f].AutoNumber && IsNull(values[f]))
            numbered = fields[f].BaseColumn;
    // Without RETURNING, Run asks the engine for the key after the insert instead.
    const bool returning = !numbered.isEmpty() && connection_.Engine().InsertReturnsKeys();
    if (returning)
        sql += QLatin1String(" RETURNING ") + connection_.Engine().QuoteName(numbered);
    QVariant generated;
    Run(sql, binds, false, numbered.isEmpty() ? nullptr : &generated, returning);
    for (qint32 f = 0; f < fields.size(); ++f) {
        if (fields[f].Table != table || !fields[f].AutoNumber || !IsNull(values[f]) || IsNull(generated))
            continue;
        // The generated key is stored as a 64-bit integer in each auto-numbered field of this
        // table that is still Null.
        values[f] = generated.toLongLong();
    }
}

void RowWriter::Update(Row& row, bool checkValues) const {
    const QList<FieldInfo>& fields = store_.Fields;
    AsOneWrite(connection_, [&] {
        for (qint32 t = 0; t < store_.Tables.size(); ++t) {
            QStringList columns;
            QVariantList setValues;
            QVariantList readValues;
            for (qint32 f = 0; f < fields.size(); ++f) {
                // Only fields with a Dirty bit become SET columns. Tables are updated in their
                // stored order.
                if (fields[f].Table != t || !row.Dirty.testBit(f))
                    continue;
                const qsizetype at = IndexOfName(columns, fields[f].BaseColumn);
                if (at >= 0) {
                    // For a column selected twice, the later changed field's value wins. The check
                    // keeps the Original of the first one.
                    setValues[at] = row.Values[f];
                    continue;
                }
                columns.append(fields[f].BaseColumn);
                setValues.append(row.Values[f]);
                readValues.append(row.Original[f]);
            }
            // A table with no changed field runs no statement.
            if (columns.isEmpty())
                continue;
            QStringList assignments;
            for (const QString& column : columns)
                assignments.append(connection_.Engine().QuoteName(column) + QLatin1String(" = ?"));
            // binds starts with the SET values, so the key values KeyCondition appends follow them
            // in placeholder order.
            QVariantList binds = setValues;
            QString where = KeyCondition(t, binds, row);
            // Each changed column is also compared with its read value through the engine's
            // NullSafeEquals, so a row changed by someone else matches nothing.
            if (checkValues) {
                for (qsizetype c = 0; c < columns.size(); ++c) {
                    where += QLatin1String(" AND ") +
                             connection_.Engine().NullSafeEquals(connection_.Engine().QuoteName(columns[c]));
                    binds.append(readValues[c]);
                }
            }
            // With mustHitRow set, a missed row throws Conflict, and AsOneWrite rolls back the
            // tables already updated.
            Run(QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                    .arg(Quoted(t), assignments.join(QLatin1String(", ")), where),
                binds, true, nullptr);
        }
    });
}

void RowWriter::Delete(const Row& row) const {
    RequireWritableTable();
    AsOneWrite(connection_, [&] {
        // Tables are deleted from last to first. A table with only hidden fields is left alone.
        for (qint32 t = qint32(store_.Tables.size()) - 1; t >= 0; --t) {
            bool hasVisibleField = false;
            for (const FieldInfo& field : store_.Fields)
                hasVisibleField = hasVisibleField || (field.Table == t && !field.Hidden);
            if (!hasVisibleField)
                continue;
            QVariantList binds;
            const QString where = KeyCondition(t, binds, row);
            Run(QStringLiteral("DELETE FROM %1 WHERE %2").arg(Quoted(t), where), binds, true, nullptr);
        }
    });
}
