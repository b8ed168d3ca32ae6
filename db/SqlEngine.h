#pragma once

#include "db/DbError.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

class QSqlError;
class QSqlQuery;

// The running transaction of a session as the program sees it, shared by
// every connection on the session: whether one runs, and what its rollback
// must put back in the program's own state (rows that count as written,
// marks of code lists), in the order it was noted.
struct TransactionState {
    bool InTransaction = false;
    QList<std::function<void()>> Undo;
};

// A result column of a query as the engine reports it.
struct QueryColumn {
    QString Name;
    QMetaType Type; // as the driver describes it; invalid when it cannot tell
};

// Receives the rows of a query as the engine reads them: the columns once,
// before the first row, then every row with a value per column (Null as a
// QVariant without a type).
class RowSink {
public:
    virtual ~RowSink() = default;
    virtual void AddColumns(QList<QueryColumn> columns) = 0;
    virtual void AddRow(QList<QVariant>&& values) = 0;
};

// One column of a base table as the engine describes it.
struct TableColumn {
    QString Name;
    QString DeclaredType;
    qint32 Type = 0;         // DataTypeEnum
    qint32 DefinedSize = 0;  // declared length of a text, byte size of a fixed-size type
    qint32 KeyOrder = 0;     // 1-based position in the primary key; 0 = not a key column
    bool AutoNumber = false; // the engine fills it on insert when no value is given
};

// Everything the record-set layer needs to know about one storage engine. The
// layer itself speaks plain SQL with bound parameters; whatever differs between
// engines (opening a catalogue, reading a table's columns and key, getting a
// generated key back, quoting names) lives behind this interface.
class SqlEngine {
public:
    virtual ~SqlEngine() = default;

    // Short name for messages ("SQLite").
    virtual QString Name() const = 0;

    // Opens the catalogue under the given Qt connection name and returns the
    // open database. Throws DbError and leaves nothing registered on failure.
    virtual QSqlDatabase Open(const QString& connectionName, const QString& dataSource,
                              const QString& password) = 0;

    // The columns of a table or view in their declared order; empty when the
    // table does not exist. Throws DbError when the engine fails.
    virtual QList<TableColumn> TableColumns(const QSqlDatabase& db, const QString& table) const = 0;

    // Whether rows can be written to it (a table, not a view).
    virtual bool IsWritableTable(const QSqlDatabase& db, const QString& table) const = 0;

    // A column every ordinary table has that identifies its row ("rowid"), or
    // empty when the engine has none. Used for tables without a primary key.
    virtual QString RowIdColumn() const = 0;

    // The type number and defined size for a declared column type.
    virtual TableColumn TypeOf(const QString& declaredType) const = 0;

    // Runs a query with values bound to its "?" placeholders in order and hands
    // all its rows to the sink. Throws DbError (the engine's number) when it
    // fails.
    virtual void Select(const QSqlDatabase& db, const QString& sql, const QVariantList& values,
                        RowSink& sink) const;

    // What a statement that changes rows reports.
    struct WriteResult {
        qint64 RowsAffected = -1; // -1 for a statement that returns rows
        // The first value of the first row it returned (INSERT ... RETURNING),
        // else the engine's generated key when asked for; Null when none.
        QVariant Key;
    };
    // Runs a statement with values bound to its "?" placeholders in order.
    // Throws ErrorFrom with whatFailed when the engine refuses it.
    virtual WriteResult Write(const QSqlDatabase& db, const QString& sql, const QVariantList& values,
                              const QString& whatFailed, bool wantsGeneratedKey) const;

    // Called before the connection closes the database: whatever the engine
    // keeps open on it (prepared statements) is let go.
    virtual void BeforeClose() {}
    // Closes the database Open returned (BeforeClose, then closed and
    // unregistered); an engine whose session others share only lets go of it.
    virtual void Close(const QString& connectionName);

    // A quoted identifier, safe to paste into SQL.
    virtual QString QuoteName(const QString& name) const;

    // A condition comparing a quoted column with one bound parameter that is
    // also true when both are NULL.
    virtual QString NullSafeEquals(const QString& quotedColumn) const = 0;

    // A text expression as the program orders text (Czech rules, letter case
    // aside where the engine can), Null as empty text, for ORDER BY and for
    // comparing with a bound value in the same order.
    virtual QString TextOrder(const QString& expression) const;

    // The key the engine generated for the last insert of the query.
    virtual QVariant GeneratedKey(const QSqlQuery& insert) const;
    // Whether generated keys come back from "INSERT ... RETURNING key" instead
    // of GeneratedKey.
    virtual bool InsertReturnsKeys() const { return false; }

    // The statement as the engine runs it (an engine may adapt the program's
    // SQL dialect to its own); applied by Run and Select.
    virtual QString Adapted(const QString& sql) const { return sql; }

    // Brackets the statements that write one row, so that a row written to
    // several tables is written to all of them or to none.
    virtual void BeginRowWrite(const QSqlDatabase& db) const = 0;
    virtual void CommitRowWrite(const QSqlDatabase& db) const = 0;
    virtual void RollbackRowWrite(const QSqlDatabase& db) const = 0;

    // One transaction around several writes (a whole save of a record): begun
    // so that it already holds the right to write, so two programs saving at
    // once wait for each other instead of failing half-way.
    virtual void BeginTransaction(const QSqlDatabase& db) const;
    virtual void CommitTransaction(const QSqlDatabase& db) const;
    virtual void RollbackTransaction(const QSqlDatabase& db) const;

    // Why the running transaction can no longer commit (a failure the engine
    // cannot undo within it); none while it can.
    virtual std::optional<DbError> TransactionFailure() const { return std::nullopt; }
    // The transaction state of the engine's session.
    virtual TransactionState& Transaction() const { return transaction_; }

    // Whether the open catalogue can only be read (the file or its folder is
    // write-protected).
    virtual bool IsReadOnly() const { return false; }

    // Whether the error says that the engine refused the statement's text (a
    // column it does not know), as opposed to a failure of the catalogue
    // (locked, damaged, read-only).
    virtual bool IsStatementError(const DbError& error) const;

    // The error to throw for a failed engine call: the engine's own number when
    // it has one, and its text after a Czech sentence saying what failed. A
    // catalogue locked too long by another program and one that cannot be
    // written are told apart (CatalogueBusy, CatalogueReadOnly).
    virtual DbError ErrorFrom(const QSqlError& error, const QString& whatFailed) const;

    // A value as the driver read it, in the form the layer keeps (Null
    // without a type); and the type of a result column the driver reports.
    virtual QVariant FromDriver(const QVariant& value) const;
    virtual QMetaType ColumnType(const QMetaType& driverType) const { return driverType; }

    // Closes and unregisters a Qt connection an engine failed to open.
    static void ForgetDatabase(const QString& connectionName);

    // Runs a statement on the query, the values bound to its "?" placeholders in
    // order (a statement without values is run as it is). Throws ErrorFrom with
    // whatFailed when the engine refuses it.
    void Run(QSqlQuery& query, const QString& sql, const QVariantList& values,
             const QString& whatFailed) const;

private:
    mutable TransactionState transaction_;
};
