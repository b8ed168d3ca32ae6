#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

class Connection;

// The search statement of the record manager: the records with a top-level
// classification term (thesaurus 3) and an owner, filtered by term and owner
// (0 = any), whose name or description matches a LIKE pattern ('%' any run,
// '_' one character, every other character itself, a backslash included;
// letters compared without regard to case, and with ignoreDiacritics also
// without regard to their marks, see PlainText).
//
// It returns the columns ID, NAZEV, POPIS and UserID, one row per record, and
// ends without ORDER BY, so that a caller may append one. The pattern is
// always a bound value; only a pattern of nothing but '%', which any text
// matches, is written as the test that a text is there.
//
// Where the catalogue has the search index (SearchIndex) and the pattern holds
// a run of at least three characters between its wildcards, the statement
// takes its candidate rows from the index and checks the exact condition on
// them only; otherwise it reads every record (a pattern such as "%", "%ab%" or
// "_x_" cannot be looked up). Of a long pattern only a bounded part is looked
// up (its longest runs, by their first characters), so that a keyword of any
// length costs the index little. On SQLite the program makes that choice and
// writes the lookup into the statement; on a server the planner chooses, for
// ILIKE and for the regular expression of the search without regard to
// diacritics alike.
class KeywordSearch {
public:
    struct Statement {
        QString Sql;
        QVariantList Values;
        bool UsesIndex = false;
    };

    static Statement Build(bool onServer, bool withIndex, qint32 term, qint32 owner, const QString& pattern,
                           bool ignoreDiacritics);

    // The statement for the catalogue of an open connection (which engine,
    // whether it has the index). Throws DbError.
    static Statement For(Connection& connection, qint32 term, qint32 owner, const QString& pattern,
                         bool ignoreDiacritics);

    // Whether the catalogue can hold every character of a keyword: a server's
    // text holds no NUL character (its client library would cut the keyword
    // there) and neither engine a lone half of a UTF-16 surrogate pair. A
    // keyword it cannot hold is refused, never searched for in part.
    static bool CatalogueCanHold(QStringView keyword);

    // Whether the connection's catalogue is on a server.
    static bool OnServer(const Connection& connection);
    // Whether the catalogue of an open connection has the whole search index.
    // Throws DbError.
    static bool HasIndex(Connection& connection);

    // The FTS5 query that finds every record whose plain name or description
    // can match the pattern, or an empty text when no part of the pattern can
    // be looked up.
    static QString IndexQuery(const QString& pattern, bool ignoreDiacritics);

    // Whether a character of a pattern can be looked up in the SQLite index:
    // every character whose case folds to the same letter is folded to one
    // letter by the index as well. Any other character is read like '_'.
    static bool Indexable(char32_t c);

    // A letter of a plain pattern and each of its marked forms (PlainText),
    // case-folded as the index folds them: what the search without regard to
    // diacritics looks up for it.
    static QStringList Forms(QChar letter);

    // Every character that matches c in the search without regard to
    // diacritics: its marked and plain forms in every case (c first).
    static QList<char32_t> Alike(char32_t c);

    // A LIKE pattern as a regular expression for PostgreSQL's ~ that matches
    // the texts the pattern matches without regard to diacritics: each
    // character stands for the set of characters alike in every case (the
    // server's ~* never matches a title-case letter such as "ǅ"), and every
    // character special to a regular expression is literal.
    static QString PlainRegex(const QString& pattern);
};
