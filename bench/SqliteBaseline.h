#pragma once

#include "Baseline.h"

#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// The baseline through the SQLite C API. Like the program's SQLite engine it
// keeps the statements of recent queries prepared (a repeated query only binds
// its values again); other statements are prepared for each run, as the
// program's writes are.
class SqliteBaseline : public Baseline {
public:
    // On a handle that stays the owner's.
    explicit SqliteBaseline(sqlite3* db);
    ~SqliteBaseline() override;
    SqliteBaseline(const SqliteBaseline&) = delete;
    SqliteBaseline& operator=(const SqliteBaseline&) = delete;

    // The SQLite handle behind an open connection of the program, or null when
    // the connection is not an SQLite one.
    static sqlite3* HandleOf(Connection& connection);

    QString Name() const override { return QStringLiteral("SQLite C API"); }
    qint64 Run(const QString& sql, const QVariantList& values = {}) override;
    std::unique_ptr<Baseline> OpenAnother() const override;
    QString BeginWrite() const override { return QStringLiteral("BEGIN IMMEDIATE"); }

private:
    struct Kept {
        QString Sql;
        sqlite3_stmt* Handle = nullptr;
    };
    sqlite3_stmt* Prepare(const QString& sql, bool& kept);

    sqlite3* db_ = nullptr;
    bool ownsHandle_ = false;
    std::vector<Kept> kept_;
};
