#pragma once

#include <QString>
#include <QVariant>
#include <QtGlobal>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

class QSqlDatabase;

// Creates new catalogues: the tables, the standard code lists, the
// catalogue's properties and the administrator, and whatever content the
// caller adds (lumiskop-catalog adds its sample users and records). Used by
// lumiskop-catalog and by the tests; the program itself never creates a
// catalogue.
class CatalogCreator {
public:
    // What the program checks when it opens a catalogue.
    static inline const QString AppName = QStringLiteral("Lumiskop.1");
    static inline const QString DBVersion = QStringLiteral("BETA01");
    static inline const QString AdminName = QStringLiteral("Admin");

    static inline const QString DefaultGuarantee = QStringLiteral("LUMISKOP");
    static constexpr qint32 DefaultMinID = 1;
    static constexpr qint32 DefaultMaxID = std::numeric_limits<qint32>::max();
    // Guarantor codes are stamped into records and history rows of that width.
    static constexpr qsizetype MaxGuaranteeLength = 50;

    struct Options;
    // Writes content of the caller's into a catalogue being made (after the
    // code lists and the administrator, before the properties) and returns the
    // last record identifier it used (MinID - 1 for none). It fails with Stop.
    using Content = std::function<qint32(const QSqlDatabase& db, const Options& options, qint32 adminID)>;

    struct Options {
        QString Guarantee = DefaultGuarantee;
        qint32 MinID = DefaultMinID;
        qint32 MaxID = DefaultMaxID;
        CatalogCreator::Content Content;
        qint64 RecordsNeeded = 0; // identifiers the content takes from the range
        // Told what the new catalogue lacks although it was made (a server
        // that refused the search index's extension); may be empty.
        std::function<void(const QString& text)> Notice;
    };

    // Records indexed so far and all records, while an index is filled.
    using Progress = std::function<void(qint64 done, qint64 total)>;

    // Brings an existing catalogue (a file or "postgresql://...") up to what
    // create makes now: adds the search index when it is missing and fills
    // it. Safe to run again: a catalogue that has everything is left as it
    // is. done says what was done; on failure nothing is changed and error
    // says why (in Czech).
    static bool Upgrade(const QString& location, const QString& password, const Progress& progress,
                        QString& done, QString& error);

    // For content writers: adds a row (values bound), adds a user without a
    // password and returns its identifier, stops the creation with a message.
    static void Insert(const QSqlDatabase& db, const QString& table,
                       const std::vector<std::pair<QString, QVariant>>& values);
    static qint32 InsertUser(const QSqlDatabase& db, const QString& name);
    [[noreturn]] static void Stop(const QString& text);

    // Why the options cannot make a catalogue, or an empty text when they can.
    static QString CheckOptions(const Options& options);

    // Creates the catalogue file at path. Refuses to touch an existing file; on
    // any failure nothing is left behind and error says why (in Czech).
    static bool Create(const QString& path, const Options& options, QString& error);

    // Creates a catalogue on a PostgreSQL server ("postgresql://..."): makes the
    // database when it does not exist, or fills an existing empty one. The
    // password (when not empty) is used instead of one in the location and is
    // never part of error. On failure nothing is left (a database it made is
    // dropped again).
    static bool CreateOnServer(const QString& location, const QString& password, const Options& options,
                               QString& error);
    // Creates a catalogue file with every table and nothing in them, for a
    // caller that fills it itself (the import of an old catalogue). Refuses an
    // existing file like Create.
    static bool CreateEmpty(const QString& path, QString& error);
    // The same on a server: makes the database, or fills an existing empty
    // one, like CreateOnServer; madeDatabase tells which, for RemoveFromServer.
    // notice is told what the catalogue lacks although it was made (as
    // Options::Notice).
    static bool CreateEmptyOnServer(const QString& location, const QString& password, QString& error,
                                    bool* madeDatabase = nullptr,
                                    const std::function<void(const QString&)>& notice = {});
    // Takes away a server catalogue that CreateEmptyOnServer made and its
    // caller could not fill: the database it made, or the catalogue's tables
    // in the database that was there.
    static bool RemoveFromServer(const QString& location, const QString& password, bool madeDatabase,
                                 QString& error);

private:
    static bool CreateServerCatalog(const QString& location, const QString& password,
                                    const std::function<void(const QSqlDatabase&)>& populate, QString& error,
                                    bool* madeDatabase = nullptr);
    static bool CreateFile(const QString& path, const std::function<void(const QSqlDatabase&)>& populate,
                           QString& error);
};
