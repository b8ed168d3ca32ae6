/*
 * Creates and queries a scratch SQLite file through the raw sqlite3 API rather than the program's
 * database layer. The constructor sends all setup statements through Run, wrapped in one
 * transaction. Every Run opens the file, executes the text and closes it again, so no connection
 * stays open between calls.
 */
#include "support/SqliteScratchFile.h"

#include "db/Connection.h"

#include <sqlite3.h>

namespace {

// The sqlite3_exec callback, called once per result row; it keeps only column 0, writes "NULL" for
// a Null value or a row without columns, and returns 0 so that execution goes on.
int CollectFirstColumn(void* out, int columns, char** values, char**) {
    auto* rows = static_cast<QStringList*>(out);
    rows->append(columns > 0 && values[0] != nullptr ? QString::fromUtf8(values[0]) : QStringLiteral("NULL"));
    return 0;
}

} // namespace

SqliteScratchFile::SqliteScratchFile(const QStringList& statements) {
    path_ = dir_.filePath(QStringLiteral("scratch.lumiskop"));
    // One transaction: a file made statement by statement waits for the disk
    // after each of them.
    Run(QStringLiteral("BEGIN;\n") + statements.join(QStringLiteral(";\n")) + QStringLiteral(";\nCOMMIT;"));
}

QString SqliteScratchFile::ConnectionStringFor(const QString& path) {
    return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1;Mode=Share Deny None;"
                          "Persist Security Info=False;Jet OLEDB:Database Password=;")
        .arg(Connection::QuotedValue(path));
}

QString SqliteScratchFile::Run(const QString& sql) const {
    sqlite3* db = nullptr;
    QStringList rows;
    if (sqlite3_open_v2(path_.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr) != SQLITE_OK) {
        // On a failed open the handle still carries the error message, and it is closed below.
        error_ = QString::fromUtf8(sqlite3_errmsg(db));
    } else {
        char* message = nullptr;
        // sqlite3_exec runs each statement of the text in turn, so rows collects the first column
        // of every statement that returns rows.
        if (sqlite3_exec(db, sql.toUtf8().constData(), &CollectFirstColumn, &rows, &message) != SQLITE_OK) {
            error_ = QString::fromUtf8(message);
            sqlite3_free(message);
        }
    }
    // sqlite3_close accepts a null handle, so the close needs no check.
    sqlite3_close(db);
    return rows.join(QLatin1Char('|'));
}
