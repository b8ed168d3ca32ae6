#pragma once

#include "db/ErrorInfo.h"

#include <QAbstractTableModel>
#include <QList>
#include <memory>

class DbError;
class Recordset;

// A read-only table over the rows of a record set, for a grid. It reads each
// cell by row index through a cursor of its own (a clone sharing the rows), so
// a grid over a long result paints only what it shows and the source's current
// row is left to the caller. Over a paged set it shows the rows read so far
// and reads the next page when the grid scrolls to its end (fetchMore); a page
// that cannot be read stops the reading and is told by ReadFailed.
class RecordsetTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    struct Column {
        QString Field;
        QString Header;
    };

    explicit RecordsetTableModel(QList<Column> columns, QObject* parent = nullptr);
    ~RecordsetTableModel() override;

    // Shows the rows of an open set in its current sort; a closed set or
    // nullptr shows no rows.
    void setSource(const Recordset* source);
    // Re-sorts the rows shown ("F ASC", "F DESC", empty for the stored order).
    void setSort(const QString& sort);
    QString FieldName(int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
    // Reads every row that remains, with one statement, and shows them (for
    // a grid that goes to its last row).
    void fetchAll();

signals:
    // A further page could not be read; the rows shown so far stay.
    void ReadFailed(const ErrorInfo& error);

private:
    int RowsAvailable() const;
    // Shows the rows read beyond those shown.
    void ShowRowsRead();
    void ReadFailedWith(const DbError& error);

    QList<Column> columns_;
    QList<qint32> fieldIndexes_;
    std::unique_ptr<Recordset> cursor_;
    int rows_ = 0;
    bool readFailed_ = false;
};
