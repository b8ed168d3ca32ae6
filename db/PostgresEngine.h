#pragma once

#include "db/ServerLocation.h"
#include "db/ServerSession.h"
#include "db/SqlEngine.h"

// A catalogue on a PostgreSQL server, through Qt's QPSQL driver.
//
// The catalogue's tables and columns are made without quotes, so the server
// keeps their names in lower case; the program's SQL texts name them in mixed
// case without quotes and reach them the same way, and every name the layer
// quotes is quoted in lower case.
//
// What SQLite does by itself is asked for here: LIKE compares case-folded
// (every LIKE of a statement runs as ILIKE, which folds every letter, Czech
// ones included, in the catalogue's UTF-8 character type); a statement waits
// at most the lock timeout for another program's lock; keys of new rows come
// back through INSERT ... RETURNING; a row written outside a transaction is
// written in one of its own, inside one in a savepoint.
//
// Dates and moments are read back in the layer's stored text form, so that a
// row reads the same from either engine.
//
// Every statement goes through a ServerSession: shared by the program's
// connections to one catalogue, or (for the system database, and for a test
// that plays another program) a session of its own.
class PostgresEngine : public SqlEngine {
public:
    explicit PostgresEngine(bool sharedSession = false) : sharedSession_(sharedSession) {}

    // How long a statement waits for another program's lock.
    static constexpr int DefaultLockTimeoutMs = ServerSession::DefaultLockTimeoutMs;
    // The wait of catalogues opened from now on; a test that holds a lock on
    // purpose shortens it.
    static void SetLockTimeout(int milliseconds);

    bool IsReadOnly() const override;

    QString Name() const override;
    QSqlDatabase Open(const QString& connectionName, const QString& dataSource,
                      const QString& password) override;
    void Close(const QString& connectionName) override;
    QList<TableColumn> TableColumns(const QSqlDatabase& db, const QString& table) const override;
    bool IsWritableTable(const QSqlDatabase& db, const QString& table) const override;
    QString RowIdColumn() const override;
    TableColumn TypeOf(const QString& declaredType) const override;
    QString QuoteName(const QString& name) const override;
    QString NullSafeEquals(const QString& quotedColumn) const override;
    QString TextOrder(const QString& expression) const override;
    bool InsertReturnsKeys() const override { return true; }
    // Through libpq on the session (see ServerSession), or through the driver
    // while it still reads a query of its own.
    void Select(const QSqlDatabase& db, const QString& sql, const QVariantList& values,
                RowSink& sink) const override;
    // The same way as Select.
    WriteResult Write(const QSqlDatabase& db, const QString& sql, const QVariantList& values,
                      const QString& whatFailed, bool wantsGeneratedKey) const override;
    QString Adapted(const QString& sql) const override;
    QVariant FromDriver(const QVariant& value) const override;
    QMetaType ColumnType(const QMetaType& driverType) const override;
    void BeginTransaction(const QSqlDatabase& db) const override;
    void CommitTransaction(const QSqlDatabase& db) const override;
    void RollbackTransaction(const QSqlDatabase& db) const override;
    void BeginRowWrite(const QSqlDatabase& db) const override;
    void CommitRowWrite(const QSqlDatabase& db) const override;
    void RollbackRowWrite(const QSqlDatabase& db) const override;
    std::optional<DbError> TransactionFailure() const override;
    TransactionState& Transaction() const override;
    bool IsStatementError(const DbError& error) const override;
    DbError ErrorFrom(const QSqlError& error, const QString& whatFailed) const override;

    // The text of a statement with every LIKE outside quotes made ILIKE.
    static QString CaseFoldingLike(const QString& sql);

private:
    // Select, telling what failed in the error's own words.
    void Query(const QSqlDatabase& db, const QString& sql, const QVariantList& values, RowSink& sink,
               const QString& whatFailed) const;
    // The statement as libpq takes it: adapted, "$n" placeholders, UTF-8.
    QByteArray ClientStatement(const QString& sql) const;
    ServerSession& Session() const;

    bool sharedSession_;
    ServerLocation location_;
    std::shared_ptr<ServerSession> session_;
};
