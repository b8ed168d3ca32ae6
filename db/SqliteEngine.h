#pragma once

#include "db/SqlEngine.h"

#include <QStringView>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// The embedded default engine: a catalogue is one SQLite file.
//
// Opening checks the file before SQLite sees it, so that a missing path, a
// folder, an empty file, an Access file or any other foreign file fails with a
// clear message and is never created or touched. The file is then opened
// read-write without create, with a busy timeout so that two programs working
// on one catalogue wait for each other instead of failing at once.
//
// A file that cannot be written, or that lies in a folder that cannot (SQLite
// writes its journal beside the file), is opened read-only and says so.
//
// The password of the connection string is not used: a plain SQLite file has
// none. (It is passed on so that a server engine can use it.)
//
// Every opened catalogue gets a like() function that folds case for all
// letters, so that LIKE 'žluť%' finds "Žluťoučký" as the search expects, and
// lumiskop_plain(), the text with the marks taken off its letters (PlainText).
// It also gets the collation CZECH, which orders text as the record sets sort
// it in memory (TextOrder), so that a result sorted by the catalogue reads the
// same as one sorted by the program.
//
// Record sets read their rows straight from SQLite on the handle the driver
// opened: the driver would convert every text to UTF-16 inside SQLite, copy it
// into a row cache of its own and prepare the statement anew each time. The
// statements of recent queries stay prepared (until the connection closes),
// so a search repeated with other values skips parsing and planning.
class SqliteEngine : public SqlEngine {
public:
    SqliteEngine() = default;
    SqliteEngine(const SqliteEngine&) = delete;
    SqliteEngine& operator=(const SqliteEngine&) = delete;
    ~SqliteEngine() override;

    // How long a statement waits for another program's lock, in milliseconds.
    static constexpr int DefaultBusyTimeoutMs = 10000;
    // The wait of catalogues opened from now on; a test that holds a lock on
    // purpose shortens it so that it need not wait ten seconds.
    static void SetBusyTimeout(int milliseconds);
    static int BusyTimeout();

    QString Name() const override;
    QSqlDatabase Open(const QString& connectionName, const QString& dataSource,
                      const QString& password) override;
    QList<TableColumn> TableColumns(const QSqlDatabase& db, const QString& table) const override;
    bool IsWritableTable(const QSqlDatabase& db, const QString& table) const override;
    QString RowIdColumn() const override;
    TableColumn TypeOf(const QString& declaredType) const override;
    QString NullSafeEquals(const QString& quotedColumn) const override;
    QString TextOrder(const QString& expression) const override;
    void BeginTransaction(const QSqlDatabase& db) const override;
    void CommitTransaction(const QSqlDatabase& db) const override;
    void RollbackTransaction(const QSqlDatabase& db) const override;
    bool IsReadOnly() const override { return readOnly_; }
    bool IsStatementError(const DbError& error) const override;
    DbError ErrorFrom(const QSqlError& error, const QString& whatFailed) const override;
    void BeginRowWrite(const QSqlDatabase& db) const override;
    void CommitRowWrite(const QSqlDatabase& db) const override;
    void RollbackRowWrite(const QSqlDatabase& db) const override;
    void Select(const QSqlDatabase& db, const QString& sql, const QVariantList& values,
                RowSink& sink) const override;
    void BeforeClose() override;

    // Throws DbError unless the path names an existing SQLite file. Reads at
    // most the first 100 bytes and writes nothing.
    static void CheckCatalogueFile(const QString& path);

    // The LIKE match the registered like() function runs: '%' any run, '_' one
    // character, the escape character (when not null) makes the next pattern
    // character literal; letters compare case-folded.
    static bool LikeMatch(QStringView pattern, QStringView text, char32_t escape = 0);

private:
    // How many prepared queries stay ready per connection.
    static constexpr size_t MaxStatements = 32;

    struct Statement {
        QString Sql;
        sqlite3_stmt* Handle = nullptr;
    };

    void Exec(
        const QSqlDatabase& db, const QString& sql,
        const QString& whatFailed = QStringLiteral("Zápis záznamu se nepodařilo zahájit ani ukončit.")) const;
    // A prepared statement for the query, not in use; kept says whether it
    // belongs to the cache (reset it after use) or to the caller (finalize it).
    sqlite3_stmt* Prepared(const QString& sql, bool& kept) const;
    [[noreturn]] void ThrowSelectError(int code) const;

    sqlite3* native_ = nullptr;
    QString path_;
    bool readOnly_ = false;
    mutable std::vector<Statement> statements_; // most recently used last
};
