#pragma once

#include <QString>
#include <QtGlobal>

// Fills a new catalogue with a large, realistic set of records for the
// benchmarks: both kinds, Czech names and descriptions, one to three
// classification terms out of a thesaurus of 2,000, owners among a few dozen
// users, code-list choices, links and history rows. The catalogue is made by
// CatalogCreator (a file, or a database on a PostgreSQL server) and filled in
// its transaction through the engine's own client (prepared INSERTs, COPY).
class CatalogGenerator {
public:
    struct Options {
        qint32 Records = 100000;
        qint32 Users = 40;
        qint32 ThesaurusTerms = 2000;
        quint32 Seed = 20240611;
    };

    // Creates the catalogue at location (a file that must not exist, or a
    // "postgresql://" location whose database does not exist or is empty) and
    // fills it. The same options give the same records on either engine.
    static bool Generate(const QString& location, const Options& options, QString& error);

    // The keyword the benchmark searches for: it occurs in the names or
    // descriptions of roughly one record in ten.
    static QString CommonKeyword() { return QStringLiteral("vodní"); }
    // Owners are named novak, svoboda, ...
    static QString UserName(qint32 index);
};
