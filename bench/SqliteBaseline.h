#pragma once

#include <QString>
#include <QVariantList>

struct sqlite3;
class Connection;

// Runs statements straight through the SQLite C API, as the baseline the
// program's figures are compared with: prepare, bind, step through every row
// reading every column, finalize.
class SqliteBaseline {
public:
    // The SQLite handle behind an open connection of the program, so that the
    // baseline runs on the same file with the same registered functions.
    static sqlite3* HandleOf(Connection& connection);

    // Returns the number of rows read; throws std::runtime_error on failure.
    static qint64 Run(sqlite3* db, const QString& sql, const QVariantList& values = {});
};
