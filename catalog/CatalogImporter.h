#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <functional>

class Connection;
class TableSource;

// Brings an old catalogue (read through a TableSource, in practice an Access
// file) into a new catalogue: every table the catalogue knows, row for row, the
// stored password forms, the properties with the identifier range and the old
// catalogue's own code lists. The whole copy is one transaction; a failed
// import leaves no catalogue behind.
class CatalogImporter {
public:
    struct TableCount {
        QString Table;
        qint64 Read = 0;
        qint64 Written = 0;
        bool Missing = false; // the old catalogue has no such table
    };

    struct Report {
        QList<TableCount> Tables;
        // What did not fit: tables and columns the old catalogue lacks (left
        // empty) or has in excess (skipped), in Czech.
        QStringList Notes;
    };

    // The import's own refusals (the old file is no catalogue, a table came
    // out short), with the text for the user.
    struct Failure {
        QString Text;
    };

    // Told of the rows copied so far of a table and of the rows it holds.
    using Progress = std::function<void(const QString& table, qint64 done, qint64 total)>;

    // Creates the catalogue at destination (a new file; never an existing one)
    // and copies the source into it. On failure returns false, leaves nothing
    // behind and error says why in Czech.
    static bool Import(const TableSource& source, const QString& destination, Report& report, QString& error,
                       const Progress& progress = {});

    // Copies the source into an open catalogue that has every table and no
    // rows, inside the caller's transaction. Only the statements of the
    // record-set layer are used, so any engine behind the connection will do.
    // Throws DbError, SourceError or Failure.
    static void CopyInto(Connection& connection, const TableSource& source, Report& report,
                         const Progress& progress = {});

    // Where the conversion of an old file goes by default: beside it, with
    // the catalogue's extension.
    static QString DefaultDestination(const QString& oldFile);

    // A destination on a database server rather than a file.
    static bool IsServerLocation(const QString& destination);

    // The notes and a table of the rows read and written per table, for the
    // user to read.
    static QString ReportText(const Report& report);
};
