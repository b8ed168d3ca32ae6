/*
 * Builds, checks and removes the keyword-search index over OBJECT_STANDARD, and picks the engine
 * by the Qt driver name. On SQLite, Create first drops any old parts. It then makes an FTS5 table
 * and three triggers, and copies the records in ID-ordered batches while reporting progress. On
 * PostgreSQL it installs pg_trgm inside a savepoint if needed, then builds one GIN index per text
 * column. Exists and Drop both start from PresenceQuery, so the part names in the header are the
 * one list that all three agree on. Every engine failure except a refused extension becomes a
 * DbError.
 */
#include "catalog/SearchIndex.h"

#include "db/DbError.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <limits>

namespace {

// Rows indexed per statement while filling, so that progress can be shown.
constexpr qint64 FillBatch = 20000;

// Only the PostgreSQL driver counts as a server; any other driver name is handled as SQLite.
bool IsServer(const QSqlDatabase& db) {
    return db.driverName() == QLatin1String("QPSQL");
}

// Every engine failure becomes DbError::EngineFailure with the text "what: engine message", where
// what is the fixed description the caller passes.
[[noreturn]] void Throw(const QString& what, const QSqlError& error) {
    throw DbError(DbError::EngineFailure, QStringLiteral("%1: %2").arg(what, error.text()));
}

// Runs a statement that needs no bound values and returns nothing; any failure throws with the
// given description.
void Exec(const QSqlDatabase& db, const QString& sql, const QString& what) {
    QSqlQuery query(db);
    if (!query.exec(sql))
        Throw(what, query.lastError());
}

// Binds the values by position in list order and returns the first column of the first row. With
// no row it returns an invalid QVariant, so a count reads as 0 and a missing extension reads as an
// empty string.
QVariant Scalar(const QSqlDatabase& db, const QString& sql, const QVariantList& values = {}) {
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        Throw(QStringLiteral("Rejstřík pro hledání nelze přečíst"), query.lastError());
    for (const QVariant& value : values)
        query.addBindValue(value);
    if (!query.exec())
        Throw(QStringLiteral("Rejstřík pro hledání nelze přečíst"), query.lastError());
    return query.next() ? query.value(0) : QVariant();
}

// Quotes each name for an SQL IN list; for example {a, b} gives 'a', 'b'.
QString QuotedList(const QStringList& names) {
    QStringList quoted;
    for (const QString& name : names)
        quoted << QLatin1Char('\'') + name + QLatin1Char('\'');
    return quoted.join(QStringLiteral(", "));
}

// The record's ID becomes the FTS rowid, so a record and its indexed copy share one key. row is
// the trigger alias, new or old.
QString FtsInsert(const QString& row) {
    return QStringLiteral("INSERT INTO %1 (rowid, NAZEV, POPIS) VALUES (%2.ID, %2.NAZEV, %2.POPIS);")
        .arg(SearchIndex::FtsTable, row);
}

// Deleting a rowid that is not there affects no row, so the triggers can always delete before they
// insert.
QString FtsDelete(const QString& row) {
    return QStringLiteral("DELETE FROM %1 WHERE rowid = %2.ID;").arg(SearchIndex::FtsTable, row);
}

// The table is created first because the trigger bodies refer to it. FtsTriggers[0], [1] and [2]
// name the insert, update and delete triggers.
QStringList SqliteStatements() {
    const QString& table = SearchIndex::FtsTable;
    const QStringList& triggers = SearchIndex::FtsTriggers;
    // The update trigger fires only on a real change, because IS NOT treats NULL to NULL as
    // unchanged. It removes the copies under both the old and the new ID before inserting, so a
    // changed ID leaves no stale copy under either key.
    return {
        // case_sensitive 0 folds the case of every letter, not only of ASCII.
        QStringLiteral("CREATE VIRTUAL TABLE %1 USING fts5(NAZEV, POPIS, "
                       "tokenize = 'trigram case_sensitive 0')")
            .arg(table),
        // Removing first also covers INSERT OR REPLACE, which takes out the
        // row it replaces without running the removal trigger.
        QStringLiteral("CREATE TRIGGER %1 AFTER INSERT ON OBJECT_STANDARD BEGIN %2 %3 END")
            .arg(triggers[0], FtsDelete(QStringLiteral("new")), FtsInsert(QStringLiteral("new"))),
        QStringLiteral(
            "CREATE TRIGGER %1 AFTER UPDATE OF ID, NAZEV, POPIS ON OBJECT_STANDARD "
            "WHEN old.ID IS NOT new.ID OR old.NAZEV IS NOT new.NAZEV OR old.POPIS IS NOT new.POPIS "
            "BEGIN %2 %3 %4 END")
            .arg(triggers[1], FtsDelete(QStringLiteral("old")), FtsDelete(QStringLiteral("new")),
                 FtsInsert(QStringLiteral("new"))),
        QStringLiteral("CREATE TRIGGER %1 AFTER DELETE ON OBJECT_STANDARD BEGIN %2 END")
            .arg(triggers[2], FtsDelete(QStringLiteral("old"))),
    };
}

// Fills in key ranges rather than with one INSERT…SELECT, so that progress can be reported between
// statements. Each round asks for the largest ID among the next FillBatch IDs above the last one
// copied, then copies the range (after, upTo]. With IDs 1 to 45000 the rounds copy up to 20000,
// then up to 40000, then up to 45000, and the fourth count returns 0 and ends the loop.
void FillSqlite(const QSqlDatabase& db, const SearchIndex::Progress& progress) {
    // total serves only as the progress denominator.
    const qint64 total = Scalar(db, QStringLiteral("SELECT count(*) FROM OBJECT_STANDARD")).toLongLong();
    QSqlQuery fill(db);
    if (!fill.prepare(QStringLiteral("INSERT INTO %1 (rowid, NAZEV, POPIS) SELECT ID, NAZEV, POPIS "
                                     "FROM OBJECT_STANDARD WHERE ID > ? AND ID <= ?")
                          .arg(SearchIndex::FtsTable)))
        Throw(QStringLiteral("Rejstřík pro hledání nelze naplnit"), fill.lastError());
    QSqlQuery last(db);
    last.setForwardOnly(true);
    if (!last.prepare(QStringLiteral("SELECT max(ID), count(*) FROM (SELECT ID FROM OBJECT_STANDARD WHERE ID "
                                     "> ? ORDER BY ID LIMIT ?)")))
        Throw(QStringLiteral("Rejstřík pro hledání nelze naplnit"), last.lastError());
    qint64 done = 0;
    // Starting below every possible ID lets the first range include zero and negative IDs.
    qint64 after = std::numeric_limits<qint64>::min();
    if (progress)
        progress(done, total);
    for (;;) {
        last.addBindValue(after);
        last.addBindValue(FillBatch);
        if (!last.exec() || !last.next())
            Throw(QStringLiteral("Rejstřík pro hledání nelze naplnit"), last.lastError());
        // When no rows remain, count is 0 and max(ID) is NULL, so count is tested before upTo is
        // used.
        const qint64 count = last.value(1).toLongLong();
        const qint64 upTo = last.value(0).toLongLong();
        // Closes the read before the insert writes on the same connection; the query runs again
        // next round.
        last.finish();
        if (count == 0)
            break;
        fill.addBindValue(after);
        fill.addBindValue(upTo);
        if (!fill.exec())
            Throw(QStringLiteral("Rejstřík pro hledání nelze naplnit"), fill.lastError());
        done += count;
        // Moving after to the batch's last ID means no row is copied twice.
        after = upTo;
        if (progress)
            progress(done, total);
    }
}

// The schema pg_trgm lives in, as a name to put before its operator class.
QString TrigramSchema(const QSqlDatabase& db) {
    // The regnamespace text form gives the schema name ready to put before the operator class. No
    // row means the extension is absent, which reads as an empty string.
    return Scalar(db, QStringLiteral("SELECT extnamespace::regnamespace::text FROM pg_extension "
                                     "WHERE extname = 'pg_trgm'"))
        .toString();
}

// Installs pg_trgm when it is missing; the text says why it could not be.
QString InstallTrigrams(const QSqlDatabase& db) {
    // Already installed: no savepoint is taken.
    if (!TrigramSchema(db).isEmpty())
        return {};
    // A failed statement spoils the whole transaction on a server: the
    // savepoint takes back only the attempt.
    Exec(db, QStringLiteral("SAVEPOINT lumiskop_search_index"),
         QStringLiteral("Rejstřík pro hledání nelze vytvořit"));
    QSqlQuery create(db);
    // IF NOT EXISTS also succeeds if another session installed the extension after the check.
    if (create.exec(QStringLiteral("CREATE EXTENSION IF NOT EXISTS pg_trgm"))) {
        Exec(db, QStringLiteral("RELEASE SAVEPOINT lumiskop_search_index"),
             QStringLiteral("Rejstřík pro hledání nelze vytvořit"));
        return {};
    }
    // The error is copied and the query finished before the rollback, so the failed statement no
    // longer holds the connection.
    const QSqlError error = create.lastError();
    create.finish();
    // Rolling back to the savepoint clears the aborted state but keeps the caller's earlier work
    // in the transaction; the release then leaves no savepoint behind.
    Exec(db, QStringLiteral("ROLLBACK TO SAVEPOINT lumiskop_search_index"),
         QStringLiteral("Rejstřík pro hledání nelze vytvořit"));
    Exec(db, QStringLiteral("RELEASE SAVEPOINT lumiskop_search_index"),
         QStringLiteral("Rejstřík pro hledání nelze vytvořit"));
    // The one error code picked out here gets a fixed text about a missing right; any other
    // failure reports the server's own message.
    const QString reason = error.nativeErrorCode() == QLatin1String("42501")
                               ? QStringLiteral("uživatel nemá právo rozšíření instalovat")
                               : error.databaseText().trimmed();
    return QStringLiteral(
               "Rejstřík pro hledání nebyl vytvořen: rozšíření serveru pg_trgm nelze v databázi "
               "nainstalovat (%1). Katalog funguje i bez něj, hledá však pomaleji. Správce serveru "
               "je nainstaluje příkazem CREATE EXTENSION pg_trgm; v této databázi, potom rejstřík "
               "přidá lumiskop-catalog upgrade.")
        .arg(reason);
}

// A refusal text from InstallTrigrams is returned unchanged; otherwise the indexes are built one
// at a time.
QString CreateOnServer(const QSqlDatabase& db, const SearchIndex::Progress& progress) {
    const QString refused = InstallTrigrams(db);
    if (!refused.isEmpty())
        return refused;
    // Qualifying the operator class with the extension's schema lets the index be built even when
    // that schema is not on the search path.
    const QString opclass = TrigramSchema(db) + QStringLiteral(".gin_trgm_ops");
    const qint64 total = Scalar(db, QStringLiteral("SELECT count(*) FROM OBJECT_STANDARD")).toLongLong();
    const QStringList expressions = {QStringLiteral("NAZEV"), QStringLiteral("POPIS")};
    for (qsizetype i = 0; i < expressions.size(); ++i) {
        // The server reports no row progress, so progress is the share of indexes built. With 1000
        // records it reports 0/1000 before the first index, 500/1000 before the second and
        // 1000/1000 at the end.
        if (progress)
            progress(total * i / expressions.size(), total);
        // ServerIndexes[i] pairs with expressions[i], so the two lists must keep the same length
        // and order.
        Exec(db,
             QStringLiteral("CREATE INDEX %1 ON OBJECT_STANDARD USING gin ((%2) %3)")
                 .arg(SearchIndex::ServerIndexes[i], expressions[i], opclass),
             QStringLiteral("Rejstřík pro hledání nelze vytvořit"));
    }
    if (progress)
        progress(total, total);
    return {};
}

} // namespace

// Server names are looked up only in the current schema. sqlite_master lists tables and triggers
// alike, so the table and its three triggers are all counted there.
QString SearchIndex::PresenceQuery(bool onServer) {
    if (onServer)
        return QStringLiteral("SELECT count(*) FROM pg_indexes WHERE schemaname = current_schema() "
                              "AND indexname IN (%1)")
            .arg(QuotedList(ServerIndexes));
    return QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name IN (%1)")
        .arg(QuotedList(QStringList(FtsTable) + FtsTriggers));
}

qint32 SearchIndex::Parts(bool onServer) {
    // Two indexes on a server; on SQLite, three triggers plus the table make 4.
    return onServer ? qint32(ServerIndexes.size()) : qint32(FtsTriggers.size() + 1);
}

bool SearchIndex::Exists(const QSqlDatabase& db) {
    const bool server = IsServer(db);
    // A partial index counts as absent; for example, the table alone gives 1 of 4.
    return Scalar(db, PresenceQuery(server)).toInt() == Parts(server);
}

QString SearchIndex::Create(const QSqlDatabase& db, const Progress& progress) {
    // Dropping first means leftover parts of an earlier partial build cannot make a CREATE fail on
    // a name that already exists.
    Drop(db);
    if (IsServer(db))
        return CreateOnServer(db, progress);
    for (const QString& statement : SqliteStatements())
        Exec(db, statement, QStringLiteral("Rejstřík pro hledání nelze vytvořit"));
    FillSqlite(db, progress);
    // The SQLite path has no refusal case, so success is always the empty text.
    return {};
}

void SearchIndex::Drop(const QSqlDatabase& db) {
    const QString what = QStringLiteral("Rejstřík pro hledání nelze odstranit");
    const bool server = IsServer(db);
    // Only what is there, so that the server has nothing to remark on.
    QSqlQuery present(db);
    present.setForwardOnly(true);
    // Reuses the presence query but selects the name column in place of the count, so it returns
    // the names of the parts that exist.
    const QString sql = PresenceQuery(server).replace(
        QStringLiteral("count(*)"), server ? QStringLiteral("indexname") : QStringLiteral("name"));
    if (!present.exec(sql))
        Throw(what, present.lastError());
    QStringList parts;
    while (present.next())
        parts << present.value(0).toString();
    // Closes the read before the DROP statements run.
    present.finish();
    if (server) {
        for (const QString& index : parts)
            Exec(db, QStringLiteral("DROP INDEX %1").arg(index), what);
        return;
    }
    // The triggers go before the table, because their bodies write to it; a trigger left without
    // its table would make writes to OBJECT_STANDARD fail.
    for (const QString& trigger : FtsTriggers)
        if (parts.contains(trigger))
            Exec(db, QStringLiteral("DROP TRIGGER %1").arg(trigger), what);
    if (parts.contains(FtsTable))
        Exec(db, QStringLiteral("DROP TABLE %1").arg(FtsTable), what);
}
