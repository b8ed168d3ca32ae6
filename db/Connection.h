#pragma once

#include "db/DbEnums.h"
#include "db/QueryPlanner.h"
#include "db/SqlEngine.h"

#include <QHash>
#include <QObject>
#include <QSqlDatabase>
#include <QVariantList>
#include <memory>

// One open catalogue. Every user of the database opens its own Connection with
// the connection string of the settings; record sets opened on it keep a
// non-owning pointer and fail with DbError (ConnectionClosed) when it is closed
// or gone.
//
// The connection string keeps the text the settings always stored, for example
//   "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/data/x.lumiskop;Mode=Share Deny None;
//    Persist Security Info=False;Jet OLEDB:Database Password=;"
// Only "Data Source=" (the catalogue path) and "...Database Password=" are read;
// the rest is ignored. The string holds a password: never show or log it.
//
// Every Connection registers its own Qt connection name and removes it when it
// is destroyed. All operations throw DbError on failure.
class Connection : public QObject {
    Q_OBJECT

public:
    // On a server, whether the connection has a session of its own (Own) or
    // shares the program's session to the catalogue (Shared: the record
    // manager, its records and the code lists, so that a program holds few
    // of the server's sessions). Connections on a shared session share its
    // transaction as well. A file catalogue gives every connection its own.
    enum class SessionUse { Own, Shared };

    // A connection whose engine follows the location at each Open: a
    // "postgresql://" location opens a PostgreSQL server, anything else an
    // SQLite file.
    explicit Connection(QObject* parent = nullptr);
    explicit Connection(SessionUse use, QObject* parent = nullptr);
    // A connection over the given engine, whatever the location.
    explicit Connection(std::unique_ptr<SqlEngine> engine, QObject* parent = nullptr);
    ~Connection() override;

    QString ConnectionString() const { return connectionString_; }
    // Allowed only while closed (ObjectOpen otherwise).
    void setConnectionString(const QString& connectionString);

    // Opens the catalogue named by the connection string. Throws DbError when
    // already open (ObjectOpen) or when the catalogue cannot be opened.
    void Open();
    // setConnectionString, then Open.
    void Open(const QString& connectionString);
    // Closes the catalogue; closing a closed connection does nothing.
    void Close();
    // adStateClosed (0) or adStateOpen (1).
    qint32 State() const;

    // Runs one statement and returns the number of rows it changed (-1 for a
    // query that returns rows). The second form binds the values to the "?"
    // placeholders in order, so that no caller pastes user text into SQL.
    qint32 Execute(const QString& sql);
    qint32 Execute(const QString& sql, const QVariantList& values);

    // Runs one statement with bound values and returns the first column of its
    // first row (Null when it returns none), for "UPDATE ... RETURNING" and
    // single counts.
    QVariant ExecuteScalar(const QString& sql, const QVariantList& values);

    // One transaction around several writes; see SqlEngine::BeginTransaction.
    // Transactions do not nest: BeginTrans inside one throws NotAllowedInContext
    // (use Transaction, which joins one already running). A commit that fails
    // leaves the transaction running for RollbackTrans.
    void BeginTrans();
    void CommitTrans();
    void RollbackTrans();
    bool InTransaction() const;
    // Notes what to put back in the program's own state should the running
    // transaction be rolled back (nothing outside a transaction): undone in
    // the reverse order, so that what was written stays pending.
    void OnRollback(std::function<void()> undo);
    // Why the running transaction can no longer commit; none while it can.
    std::optional<DbError> TransactionFailure() const;

    // Whether the open catalogue can only be read.
    bool IsReadOnly() const;

    // The catalogue path taken from the connection string.
    QString DataSource() const { return DataSourceOf(connectionString_); }

    // The value after "Data Source=" and after "Database Password=" in a
    // connection string; empty when missing. A value runs to the next ';' and
    // is trimmed, or, when it starts with a double quote, runs to the closing
    // quote as it stands ("" inside stands for one quote), so that any path
    // or password can be carried whole (see QuotedValue).
    static QString DataSourceOf(const QString& connectionString);
    static QString PasswordOf(const QString& connectionString);
    // A value as a connection string carries it: as it is when it reads back
    // unchanged, else in double quotes.
    static QString QuotedValue(const QString& value);

    // For the record-set layer: the open database (throws ConnectionClosed when
    // closed), the engine, and a table's columns (read once per open).
    QSqlDatabase Database() const;
    const SqlEngine& Engine() const { return *engine_; }
    QList<TableColumn> TableColumns(const QString& table);
    bool IsWritableTable(const QString& table);

    // The engine for a catalogue location.
    static std::unique_ptr<SqlEngine> EngineFor(const QString& location, SessionUse use = SessionUse::Own);

private:
    friend class QueryPlanner;

    void RequireOpen() const;
    void ForgetSchema();

    std::unique_ptr<SqlEngine> engine_;
    QString connectionString_;
    QString qtName_;
    QString databaseName_; // the Qt connection the engine opened
    bool open_ = false;
    bool engineByLocation_ = false;
    SessionUse sessionUse_ = SessionUse::Own;
    QHash<QString, QList<TableColumn>> tableColumns_;
    QHash<QString, bool> writableTables_;
    // What QueryPlanner worked out for statements opened on this connection,
    // by statement text; index 1 holds the plans with hidden key columns.
    QHash<QString, QueryPlanner::Plan> plans_[2];
};
