/*
 * Picks a baseline by asking each engine's class for its handle on the connection, SQLite first
 * and then libpq, and throws when neither has one.
 */
#include "Baseline.h"

#include "PostgresBaseline.h"
#include "SqliteBaseline.h"

#include <stdexcept>

std::unique_ptr<Baseline> Baseline::On(Connection& connection) {
    if (sqlite3* db = SqliteBaseline::HandleOf(connection))
        return std::make_unique<SqliteBaseline>(db);
    if (PGconn* session = PostgresBaseline::HandleOf(connection))
        return std::make_unique<PostgresBaseline>(session);
    throw std::runtime_error("no baseline for this connection's engine");
}
