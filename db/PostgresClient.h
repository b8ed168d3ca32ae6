#pragma once

#include "db/SqlEngine.h"

#include <QByteArray>
#include <QSqlError>
#include <QString>
#include <QVariantList>

struct pg_conn;
typedef struct pg_conn PGconn;

// Statements sent straight through libpq on the session the QPSQL driver opened.
//
// The driver sends a query with values as PREPARE, EXECUTE and DEALLOCATE
// (three round trips, the statement parsed twice), and reads the rows of a
// forward-only query one result per row. Here a query with its values is one
// PQexecParams: parsed, planned and run in one round trip, its rows arriving
// as one result. Values go as text, typed by the server from the statement as
// the driver's would be. Rows come back in the forms the driver reads them:
// the same column types and the same values.
class PostgresClient {
public:
    // The libpq session behind an open QPSQL database; null for another
    // driver, or while the driver still reads a query of its own on it (the
    // session takes one command at a time).
    static PGconn* IdleHandle(const QSqlDatabase& db);

    // The statement with its "?" placeholders outside quotes as "$1", "$2", ...
    static QString Numbered(const QString& sql);

    // Runs the query (with "$n" placeholders) and hands all its rows to the
    // sink. Returns false with the server's error (its SQLSTATE as the native
    // code, as the driver reports it) when it fails.
    static bool Select(PGconn* handle, const QByteArray& statement, const QVariantList& values, RowSink& sink,
                       QSqlError& error);

    // Runs a statement that changes rows: rowsAffected is how many it changed
    // (-1 for one that returns rows), returned the first value of its first
    // row (INSERT ... RETURNING key; Null when none). Returns false with the
    // server's error when it fails.
    static bool Execute(PGconn* handle, const QByteArray& statement, const QVariantList& values,
                        qint64& rowsAffected, QVariant& returned, QSqlError& error);
};
