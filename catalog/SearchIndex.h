#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QSqlDatabase;

// The index behind the keyword search of the record manager, over the name
// and the description of every record (OBJECT_STANDARD.NAZEV and POPIS).
//
// The index only offers candidate rows: the search always checks its exact
// condition on them (KeywordSearch).
//
// SQLite: an FTS5 table with the trigram tokenizer (which folds the case of
// every letter, Czech ones included) holding a copy of the two texts under the
// record's ID, kept in step by triggers on OBJECT_STANDARD. The triggers only
// copy: they need no function of the program, so that a row written or
// removed by any program (the sqlite3 shell, an older Lumiskop) keeps the
// index right. The search that ignores diacritics looks up every marked form
// of the letters it needs.
//
// PostgreSQL: GIN indexes of pg_trgm on the two texts, which serve ILIKE (the
// search that heeds diacritics) and the regular expressions of the search
// that ignores them; the server keeps them in step itself.
//
// A catalogue made before the index existed has none; the search then reads
// every row as it always did, and lumiskop-catalog upgrade adds it.
class SearchIndex {
public:
    static inline const QString FtsTable = QStringLiteral("OBJECT_STANDARD_FTS");
    static inline const QStringList FtsTriggers = {QStringLiteral("OBJECT_STANDARD_FTS_Insert"),
                                                   QStringLiteral("OBJECT_STANDARD_FTS_Update"),
                                                   QStringLiteral("OBJECT_STANDARD_FTS_Delete")};
    static inline const QStringList ServerIndexes = {QStringLiteral("object_standard_nazev_trgm"),
                                                     QStringLiteral("object_standard_popis_trgm")};

    // Records indexed so far and all records, while the index is filled.
    using Progress = std::function<void(qint64 done, qint64 total)>;

    // A statement that tells whether the catalogue of the engine ("SQLite",
    // "PostgreSQL") has the whole index: it returns one row with the count of
    // its parts present, which equals Parts() when it is complete.
    static QString PresenceQuery(bool onServer);
    static qint32 Parts(bool onServer);

    // Whether the open catalogue has the whole index. Throws DbError.
    static bool Exists(const QSqlDatabase& db);

    // Adds the index to the open catalogue and fills it from the records
    // there; whatever part of it was already there is made anew. Runs inside
    // the caller's transaction. On a server the extension pg_trgm is installed
    // when missing; when the server refuses that (a missing right, no such
    // extension), nothing is changed and the returned text says why and what
    // to do. Returns an empty text when the index was made. Throws DbError
    // when anything else fails.
    static QString Create(const QSqlDatabase& db, const Progress& progress = {});

    // Takes the index out of the catalogue (what a catalogue made before it
    // looks like). Throws DbError.
    static void Drop(const QSqlDatabase& db);
};
