/*
 * Holds one database session over an SqlEngine behind an ADO-like interface. The connection string
 * supplies the data source and password; Open registers a Qt database under a fresh name and Close
 * releases it. Unless an engine was passed in, Open chooses one from the data source: PostgreSQL
 * for a server location, SQLite otherwise. Per-table column lists, writability and the plans_
 * caches last only until the next Open, Close or Execute. Transactions are tracked in the engine's
 * state together with undo steps, which a rollback runs newest first.
 */
#include "db/Connection.h"

#include "db/PostgresEngine.h"
#include "db/ServerLocation.h"
#include "db/SqliteEngine.h"

#include <QScopeGuard>
#include <utility>

namespace {

QString NextQtName() {
    // Each Connection gets a distinct numbered name, so several can sit in Qt's database registry
    // at once.
    static quint64 counter = 0;
    return QStringLiteral("lumiskop-connection-%1").arg(++counter);
}

// Finds the key without regard to case and reads its value after any spaces. A quoted value runs
// to the closing quote, may contain semicolons, and reads a doubled quote as one: "a""b" gives
// a"b. An unquoted value runs to the next semicolon and is trimmed: "Data Source= x.db ;" gives
// x.db. A missing key gives an empty string.
QString ConnectionStringPart(const QString& connectionString, QLatin1String key) {
    const qsizetype at = connectionString.indexOf(key, 0, Qt::CaseInsensitive);
    if (at < 0)
        return {};
    qsizetype start = at + key.size();
    while (start < connectionString.size() && connectionString[start] == QLatin1Char(' '))
        ++start;
    if (start < connectionString.size() && connectionString[start] == QLatin1Char('"')) {
        QString value;
        for (qsizetype i = start + 1; i < connectionString.size(); ++i) {
            if (connectionString[i] != QLatin1Char('"')) {
                value.append(connectionString[i]);
            } else if (i + 1 < connectionString.size() && connectionString[i + 1] == QLatin1Char('"')) {
                value.append(QLatin1Char('"'));
                ++i;
            } else {
                break;
            }
        }
        return value;
    }
    const qsizetype end = connectionString.indexOf(QLatin1Char(';'), start);
    return connectionString.mid(start, end < 0 ? -1 : end - start).trimmed();
}

// Keeps only the first column of the first row; later rows are ignored, and an empty result leaves
// First invalid.
class SingleRowSink : public RowSink {
public:
    QVariant First;
    void AddColumns(QList<QueryColumn>) override {}
    void AddRow(QList<QVariant>&& values) override {
        if (!seen_ && !values.isEmpty())
            First = values.first();
        seen_ = true;
    }

private:
    bool seen_ = false;
};

} // namespace

Connection::Connection(QObject* parent) : Connection(SessionUse::Own, parent) {}

// Because engineByLocation_ is set, Open replaces this engine with one chosen from the data
// source.
Connection::Connection(SessionUse use, QObject* parent)
    : Connection(std::make_unique<SqliteEngine>(), parent) {
    engineByLocation_ = true;
    sessionUse_ = use;
}

// An engine passed in this way is kept for every Open.
Connection::Connection(std::unique_ptr<SqlEngine> engine, QObject* parent)
    : QObject(parent), engine_(std::move(engine)), qtName_(NextQtName()) {}

std::unique_ptr<SqlEngine> Connection::EngineFor(const QString& location, SessionUse use) {
    if (ServerLocation::IsServerLocation(location))
        return std::make_unique<PostgresEngine>(use == SessionUse::Shared);
    return std::make_unique<SqliteEngine>();
}

Connection::~Connection() {
    Close();
}

void Connection::setConnectionString(const QString& connectionString) {
    // The string cannot change under an open session; Close first.
    if (open_)
        throw DbError(DbError::ObjectOpen,
                      QStringLiteral("Připojovací řetězec nelze měnit, když je spojení otevřené."));
    connectionString_ = connectionString;
}

void Connection::Open() {
    if (open_)
        throw DbError(DbError::ObjectOpen, QStringLiteral("Spojení s databází je již otevřené."));
    const QString location = DataSourceOf(connectionString_);
    // The engine is chosen before opening, so a new connection string may switch between SQLite
    // and PostgreSQL.
    if (engineByLocation_)
        engine_ = EngineFor(location, sessionUse_);
    // The Qt connection name returned by the engine is kept for Database and Close.
    databaseName_ = engine_->Open(qtName_, location, PasswordOf(connectionString_)).connectionName();
    open_ = true;
    // Any schema cached from an earlier session is dropped.
    ForgetSchema();
}

void Connection::Open(const QString& connectionString) {
    setConnectionString(connectionString);
    Open();
}

void Connection::Close() {
    // Closing a closed connection does nothing, so the destructor can always call Close.
    if (!open_)
        return;
    engine_->Close(databaseName_);
    open_ = false;
    ForgetSchema();
}

qint32 Connection::State() const {
    return open_ ? adStateOpen : adStateClosed;
}

qint32 Connection::Execute(const QString& sql) {
    return Execute(sql, {});
}

qint32 Connection::Execute(const QString& sql, const QVariantList& values) {
    RequireOpen();
    // A statement may change a table's shape; read the columns afresh.
    ForgetSchema();
    const qint64 changed =
        engine_->Write(Database(), sql, values, QStringLiteral("Příkaz databáze se nezdařil."), false)
            .RowsAffected;
    // The engine's 64-bit count is narrowed to qint32.
    return qint32(changed);
}

QVariant Connection::ExecuteScalar(const QString& sql, const QVariantList& values) {
    RequireOpen();
    SingleRowSink sink;
    engine_->Select(Database(), sql, values, sink);
    return sink.First;
}

void Connection::BeginTrans() {
    RequireOpen();
    if (InTransaction())
        throw DbError(DbError::NotAllowedInContext, QStringLiteral("Transakce již probíhá."));
    engine_->BeginTransaction(Database());
    // Marked as being in a transaction only after the engine's begin returns, and with no undo
    // steps yet.
    engine_->Transaction() = TransactionState{true, {}};
}

void Connection::CommitTrans() {
    RequireOpen();
    if (!InTransaction())
        throw DbError(DbError::NotAllowedInContext, QStringLiteral("Žádná transakce neprobíhá."));
    engine_->CommitTransaction(Database());
    engine_->Transaction() = TransactionState{};
}

void Connection::RollbackTrans() {
    RequireOpen();
    if (!InTransaction())
        throw DbError(DbError::NotAllowedInContext, QStringLiteral("Žádná transakce neprobíhá."));
    // Whatever the engine answers, the transaction is over for this program:
    // a failed rollback is rolled back by the engine when the handle closes.
    const QList<std::function<void()>> undo = std::exchange(engine_->Transaction(), TransactionState{}).Undo;
    // The guard runs when the method leaves, even if the engine's rollback throws, and calls the
    // undo steps last registered first.
    const auto putBack = qScopeGuard([&undo] {
        for (auto step = undo.crbegin(); step != undo.crend(); ++step)
            (*step)();
    });
    engine_->RollbackTransaction(Database());
}

bool Connection::InTransaction() const {
    return open_ && engine_->Transaction().InTransaction;
}

void Connection::OnRollback(std::function<void()> undo) {
    // Outside a transaction, the undo step is dropped.
    if (InTransaction())
        engine_->Transaction().Undo.append(std::move(undo));
}

std::optional<DbError> Connection::TransactionFailure() const {
    if (!InTransaction())
        return std::nullopt;
    return engine_->TransactionFailure();
}

bool Connection::IsReadOnly() const {
    return open_ && engine_->IsReadOnly();
}

// Quotes a value only when ConnectionStringPart would misread it: one containing a semicolon,
// starting with a quote, or with surrounding spaces. "x.db" comes back unchanged, while a;b comes
// back wrapped in quotes. Inner quotes are doubled, so ConnectionStringPart reads the value back
// unchanged.
QString Connection::QuotedValue(const QString& value) {
    const bool plain = !value.contains(QLatin1Char(';')) && !value.startsWith(QLatin1Char('"')) &&
                       value.trimmed() == value && !value.startsWith(QLatin1Char(' '));
    if (plain)
        return value;
    QString quoted = value;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString Connection::DataSourceOf(const QString& connectionString) {
    return ConnectionStringPart(connectionString, QLatin1String("Data Source="));
}

QString Connection::PasswordOf(const QString& connectionString) {
    return ConnectionStringPart(connectionString, QLatin1String("Database Password="));
}

QSqlDatabase Connection::Database() const {
    RequireOpen();
    // Passing false fetches the registered connection without opening it again.
    return QSqlDatabase::database(databaseName_, false);
}

QList<TableColumn> Connection::TableColumns(const QString& table) {
    RequireOpen();
    // Keys are lower-cased, so "Items" and "ITEMS" share one cached entry until ForgetSchema runs.
    const QString key = table.toLower();
    auto found = tableColumns_.find(key);
    if (found == tableColumns_.end())
        found = tableColumns_.insert(key, engine_->TableColumns(Database(), table));
    return found.value();
}

bool Connection::IsWritableTable(const QString& table) {
    RequireOpen();
    const QString key = table.toLower();
    auto found = writableTables_.find(key);
    // The engine is asked once per table; later calls come from the cache.
    if (found == writableTables_.end())
        found = writableTables_.insert(key, engine_->IsWritableTable(Database(), table));
    return found.value();
}

void Connection::ForgetSchema() {
    tableColumns_.clear();
    writableTables_.clear();
    plans_[0].clear();
    plans_[1].clear();
}

void Connection::RequireOpen() const {
    if (!open_)
        throw DbError(DbError::ConnectionClosed, QStringLiteral("Spojení s databází není otevřené."));
}
