#pragma once

#include <QString>
#include <QtGlobal>

// Fills a new catalogue with a large, realistic set of records for the
// benchmarks: both kinds, Czech names and descriptions, one to three
// classification terms out of a thesaurus of 2,000, owners among a few dozen
// users, code-list choices, links and history rows. Writes through the SQLite C
// API in one transaction with prepared statements.
class CatalogGenerator {
public:
    struct Options {
        qint32 Records = 100000;
        qint32 Users = 40;
        qint32 ThesaurusTerms = 2000;
        quint32 Seed = 20240611;
    };

    // Creates the catalogue file at path (which must not exist) and fills it.
    static bool Generate(const QString& path, const Options& options, QString& error);

    // The keyword the benchmark searches for: it occurs in the names or
    // descriptions of roughly one record in ten.
    static QString CommonKeyword() { return QStringLiteral("vodní"); }
    // Owners are named uzivatel01, uzivatel02, ...; the benchmark logs in as one.
    static QString UserName(qint32 index);
};
