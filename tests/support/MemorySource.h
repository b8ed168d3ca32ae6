#pragma once

#include "jet/TableSource.h"

#include <QList>
#include <QMap>

// An old catalogue held in memory, shaped as an Access file holds it: dates as
// moments, Yes/No columns as Booleans, no surrogate keys. Tests change its
// tables freely before importing it.
class MemorySource : public TableSource {
public:
    struct Table {
        QList<SourceColumn> Columns;
        QList<QVariantList> Rows;
    };

    // The tables of a catalogue file, read as they are stored.
    static MemorySource FromCatalogue(const QString& path);
    // The tables of a server catalogue, read in the tables and columns of the
    // shape (a source read from a file catalogue), each in the order its rows
    // were written.
    static MemorySource FromServer(const QString& location, const MemorySource& shape);

    QMap<QString, Table> Tables;
    // Reading this table fails (SourceError) after FailAfter rows.
    QString FailingTable;
    qint64 FailAfter = 0;

    // The column's index in a table, -1 when it has none.
    qsizetype ColumnIndex(const QString& table, const QString& column) const;
    void RemoveColumn(const QString& table, const QString& column);

    QStringList TableNames() const override;
    QList<SourceColumn> Columns(const QString& table) const override;
    qint64 RowCount(const QString& table) const override;
    void ReadRows(const QString& table, const std::function<bool(const QVariantList&)>& row) const override;
};
