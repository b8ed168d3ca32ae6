/*
 * Builds a throwaway catalogue from statements written for SQLite. Without an active server it
 * hands everything to a SqliteScratchFile. Otherwise it creates a fresh server database, rewrites
 * the statements into the server's dialect and runs them there in one batch. Run is the single
 * path both for setup and for later direct queries; on the server each call opens its own Qt
 * connection and removes it afterwards.
 */
#include "support/ScratchCatalogue.h"

#include "support/TestServer.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace {

// Rewrites column types and quote() calls as whole words with regular expressions; for example "x
// DOUBLE, y DOUBLE PRECISION" becomes "x DOUBLE PRECISION, y DOUBLE PRECISION", because the
// lookahead skips a DOUBLE that already has PRECISION after it.
QString ForServer(QString statement) {
    statement.replace(QRegularExpression(QStringLiteral("\\bINTEGER PRIMARY KEY\\b")),
                      QStringLiteral("SERIAL PRIMARY KEY"));
    statement.replace(QRegularExpression(QStringLiteral("\\bDATETIME\\b")), QStringLiteral("TIMESTAMP"));
    statement.replace(QRegularExpression(QStringLiteral("\\bDOUBLE\\b(?! PRECISION)")),
                      QStringLiteral("DOUBLE PRECISION"));
    // A column's value as text, "NULL" for Null (the server has no quote()).
    statement.replace(QRegularExpression(QStringLiteral("\\bquote\\((\\w+)\\)")),
                      QStringLiteral("COALESCE(CAST(\\1 AS TEXT), 'NULL')"));
    return statement;
}

// Moves every serial key's sequence past the rows the statements gave.
const QString MoveSequences =
    QStringLiteral("DO $$ DECLARE c record; BEGIN "
                   "FOR c IN SELECT table_name, column_name FROM information_schema.columns "
                   "WHERE table_schema = 'public' AND column_default LIKE 'nextval%' LOOP "
                   "EXECUTE format('SELECT setval(pg_get_serial_sequence(%L, %L), "
                   "COALESCE((SELECT MAX(%I) FROM %I), 0) + 1, false)', "
                   "c.table_name, c.column_name, c.column_name, c.table_name); "
                   "END LOOP; END $$");

} // namespace

ScratchCatalogue::ScratchCatalogue(const QStringList& statements) {
    if (!TestServer::IsActive()) {
        file_ = std::make_unique<SqliteScratchFile>(statements);
        return;
    }
    location_ = TestServer::NewLocation();
    TestServer::Create(location_);
    // Every statement goes into one exec, each ended by a semicolon, with the sequence move last
    // so that it sees the rows the inserts gave explicit keys; otherwise the next generated key
    // could collide with one of them.
    Run(statements.join(QStringLiteral(";\n")) + QStringLiteral(";\n") + MoveSequences);
}

ScratchCatalogue::~ScratchCatalogue() {
    // Only the server branch sets location_, so a file-backed catalogue is removed with the
    // temporary folder of SqliteScratchFile.
    if (!location_.isEmpty())
        TestServer::Drop(location_);
}

QString ScratchCatalogue::ConnectionString() const {
    // Both backends share the file-style connection string; on the server the location URL takes
    // the place of the path.
    return SqliteScratchFile::ConnectionStringFor(file_ ? file_->Path() : location_);
}

QString ScratchCatalogue::Run(const QString& sql) const {
    if (file_)
        return file_->Run(sql);
    QStringList rows;
    // A fresh connection name for each call keeps calls from sharing or replacing one another's Qt
    // connection.
    const QString name = QStringLiteral("scratch-") + QUuid::createUuid().toString();
    {
        // db and query live in an inner scope so that they are destroyed before removeDatabase
        // drops the connection name.
        QSqlDatabase db = TestServer::Open(name, location_);
        QSqlQuery query(db);
        if (!db.isOpen())
            error_ = db.lastError().text();
        else if (!query.exec(ForServer(sql)))
            error_ = query.lastError().text();
        // After a failed open or exec the query has no active result, so the loop reads nothing;
        // otherwise only the first column is kept, with Null written as "NULL".
        while (query.next())
            rows.append(query.value(0).isNull() ? QStringLiteral("NULL") : query.value(0).toString());
    }
    QSqlDatabase::removeDatabase(name);
    // A failed statement never reads as a result, nor as the same result twice.
    if (!error_.isEmpty())
        return QStringLiteral("ERROR %1: %2").arg(QUuid::createUuid().toString(), error_);
    // For example, rows 1, Null and 'a' give "1|NULL|a".
    return rows.join(QLatin1Char('|'));
}
