/*
 * Chooses the writer from the native handle of the Qt SQL driver.
 */
#include "BulkWriter.h"

#include "PostgresBulkWriter.h"
#include "SqliteBulkWriter.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>
#include <stdexcept>

std::unique_ptr<BulkWriter> BulkWriter::On(const QSqlDatabase& db) {
    const QVariant handle = db.driver()->handle();
    // The handle's type name tells the engine, and its data holds the handle pointer itself, hence
    // the dereference; both PostgreSQL spellings are accepted.
    if (qstrcmp(handle.typeName(), "sqlite3*") == 0)
        return std::make_unique<SqliteBulkWriter>(*static_cast<sqlite3* const*>(handle.constData()));
    if (qstrcmp(handle.typeName(), "pg_conn*") == 0 || qstrcmp(handle.typeName(), "PGconn*") == 0)
        return std::make_unique<PostgresBulkWriter>(*static_cast<PGconn* const*>(handle.constData()));
    throw std::runtime_error("no bulk writer for this database's engine");
}
