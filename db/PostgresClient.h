#pragma once

#include "db/SqlEngine.h"

#include <QByteArray>
#include <QString>
#include <QVariantList>

struct pg_conn;
typedef struct pg_conn PGconn;
struct pg_result;
typedef struct pg_result PGresult;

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
    // The libpq session behind an open QPSQL database in whatever state it
    // is; null for another driver or a closed database.
    static PGconn* Handle(const QSqlDatabase& db);

    // The statement with its "?" placeholders outside quotes as "$1", "$2", ...
    static QString Numbered(const QString& sql);

    // Sends the statement (with "$n" placeholders) with its values as one
    // PQexecParams would, and waits at most deadlineMs for all of its answer.
    // Returns the result (the caller clears it; it tells success or the
    // server's error), or null with timedOut set when the answer did not come
    // in time, or null when the session failed (see PQerrorMessage).
    static PGresult* Send(PGconn* handle, const QByteArray& statement, const QVariantList& values,
                          int deadlineMs, bool& timedOut);

    // Waits at most milliseconds for the rest of a statement's answer and
    // drops it; whether it came.
    static bool Drain(PGconn* handle, int milliseconds);

    // Whether the result is a success.
    static bool Succeeded(const PGresult* result);
    // The server's SQLSTATE of a failed result (empty when there is none)
    // and the text of the failure.
    static QString ErrorState(const PGresult* result);
    static QString ErrorText(PGconn* handle, const PGresult* result);

    // Hands all rows of a query's result to the sink.
    static void ReadRows(const PGresult* result, RowSink& sink);

    // What a statement that changes rows reports: rowsAffected is how many it
    // changed (-1 for one that returns rows), returned the first value of its
    // first row (INSERT ... RETURNING key; Null when none).
    static void ReadChange(const PGresult* result, qint64& rowsAffected, QVariant& returned);
};
