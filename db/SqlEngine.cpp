/*
 * Default engine behaviour for engines that do not override it: statements run through QSqlQuery,
 * and query rows go to a RowSink, columns first and then rows. A driver's QSqlError becomes a
 * DbError whose text puts the Czech sentence saying what failed first. Transactions go through
 * QSqlDatabase's own calls. Close resets the shared transaction state, lets the engine release
 * what it holds, and then unregisters the Qt connection.
 */
#include "db/SqlEngine.h"

#include "db/FieldValue.h"

#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

// A statement without values goes to exec as plain text, with no prepare step. With values, they
// are bound even when prepare failed; ok then stays false, so exec is skipped and the prepare
// error is the one thrown.
void SqlEngine::Run(QSqlQuery& query, const QString& sql, const QVariantList& values,
                    const QString& whatFailed) const {
    bool ok = false;
    const QString statement = Adapted(sql);
    if (values.isEmpty()) {
        ok = query.exec(statement);
    } else {
        ok = query.prepare(statement);
        for (const QVariant& value : values)
            query.addBindValue(value);
        ok = ok && query.exec();
    }
    if (!ok)
        throw ErrorFrom(query.lastError(), whatFailed);
}

// Each double quote inside the name is doubled, so my"col becomes "my""col" and cannot end the
// identifier early.
QString SqlEngine::QuoteName(const QString& name) const {
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// NULL becomes empty text, so rows with NULL sort together with empty text; SqliteEngine appends
// its collation to this expression.
QString SqlEngine::TextOrder(const QString& expression) const {
    return QStringLiteral("COALESCE(%1, '')").arg(expression);
}

// Forward-only reading keeps one row at a time in the driver. The columns are read once, before
// the first next(), so the sink gets AddColumns before any AddRow, as RowSink requires.
void SqlEngine::Select(const QSqlDatabase& db, const QString& sql, const QVariantList& values,
                       RowSink& sink) const {
    QSqlQuery query(db);
    query.setForwardOnly(true);
    Run(query, sql, values, QStringLiteral("Dotaz se nepodařilo provést."));
    const QSqlRecord record = query.record();
    const int count = record.count();
    QList<QueryColumn> columns;
    for (int i = 0; i < count; ++i)
        columns.append(QueryColumn{record.fieldName(i), ColumnType(record.field(i).metaType())});
    sink.AddColumns(std::move(columns));
    while (query.next()) {
        QList<QVariant> row;
        row.reserve(count);
        for (int i = 0; i < count; ++i)
            row.append(FromDriver(query.value(i)));
        sink.AddRow(std::move(row));
    }
}

// A statement that returns rows (INSERT ... RETURNING) gives its key from column 0 of the first
// row, and RowsAffected stays -1. Any other statement reports its affected row count and, only
// when asked, the driver's last insert id.
SqlEngine::WriteResult SqlEngine::Write(const QSqlDatabase& db, const QString& sql,
                                        const QVariantList& values, const QString& whatFailed,
                                        bool wantsGeneratedKey) const {
    QSqlQuery query(db);
    query.setForwardOnly(true);
    Run(query, sql, values, whatFailed);
    WriteResult result;
    if (query.isSelect()) {
        if (query.next())
            result.Key = FromDriver(query.value(0));
    } else {
        result.RowsAffected = query.numRowsAffected();
        if (wantsGeneratedKey)
            result.Key = GeneratedKey(query);
    }
    return result;
}

QVariant SqlEngine::GeneratedKey(const QSqlQuery& insert) const {
    return insert.lastInsertId();
}

// A native code that is missing, not numeric or zero becomes EngineFailure. The detail is the
// server's text when there is any, else the driver's text; with neither, only whatFailed is kept.
DbError SqlEngine::ErrorFrom(const QSqlError& error, const QString& whatFailed) const {
    bool ok = false;
    qint32 number = error.nativeErrorCode().toInt(&ok);
    if (!ok || number == 0)
        number = DbError::EngineFailure;
    QString detail = error.databaseText().trimmed();
    if (detail.isEmpty())
        detail = error.text().trimmed();
    if (detail.isEmpty())
        return DbError(number, whatFailed);
    return DbError(number, whatFailed + QLatin1Char(' ') + detail);
}

void SqlEngine::BeginTransaction(const QSqlDatabase& db) const {
    // A copy is taken because transaction(), commit() and rollback() are non-const and the
    // parameter is const.
    QSqlDatabase handle = db;
    if (!handle.transaction())
        throw ErrorFrom(handle.lastError(), QStringLiteral("Transakci se nepodařilo zahájit."));
}

void SqlEngine::CommitTransaction(const QSqlDatabase& db) const {
    QSqlDatabase handle = db;
    if (!handle.commit())
        throw ErrorFrom(handle.lastError(), QStringLiteral("Změny se nepodařilo potvrdit."));
}

void SqlEngine::RollbackTransaction(const QSqlDatabase& db) const {
    QSqlDatabase handle = db;
    if (!handle.rollback())
        throw ErrorFrom(handle.lastError(), QStringLiteral("Změny se nepodařilo vrátit."));
}

bool SqlEngine::IsStatementError(const DbError& error) const {
    Q_UNUSED(error);
    return false;
}

QVariant SqlEngine::FromDriver(const QVariant& value) const {
    return FieldValue::FromQuery(value);
}

// Closing the handle ends a transaction left open by rolling it back.
void SqlEngine::Close(const QString& connectionName) {
    // The shared transaction state is reset first, so no Undo entry outlives the connection it
    // belonged to.
    transaction_ = TransactionState{};
    BeforeClose();
    ForgetDatabase(connectionName);
}

void SqlEngine::ForgetDatabase(const QString& connectionName) {
    {
        QSqlDatabase db = QSqlDatabase::database(connectionName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
}
