#pragma once

#include "db/RowStore.h"

#include <limits>

class SqlEngine;

// Reads the rows of a paged set (Recordset::setPaging) a page at a time, each
// page a statement of its own that continues after the last row read, so that
// nothing stays open on the catalogue between pages and other programs can
// write meanwhile. The rows come in the order of the sort field (or of the key
// alone) and then of the key.
class PagedReader {
public:
    // An index for ReadUpTo that reads every row that remains.
    static constexpr qsizetype AllRows = std::numeric_limits<qsizetype>::max();

    explicit PagedReader(RowStore& store) : store_(store) {}

    // The first page, in the order the store's paging asks for.
    QList<RowPtr> FirstPage(Connection& connection);
    // Whether the row at index (0-based) has been read, or no rows remain.
    bool HasRead(qsizetype index) const;
    // Appends pages to the store's rows until the row at index is read or no
    // rows remain.
    void ReadUpTo(qsizetype index, Connection& connection);

    // The field a paged set can be sorted by in the catalogue: -1 for its key
    // field, else a text field (NotAllowedInContext for any other).
    qint32 SortableField(qint32 field) const;
    // The first page again, in a new order; the order stays as it was when the
    // page cannot be read.
    QList<RowPtr> Reorder(const QString& sort, qint32 field, bool descending, Connection& connection);

private:
    QList<RowPtr> ReadPage(Connection& connection, bool next, bool rest);
    qint32 PageSize(bool next) const;
    QVariantList PageValues(bool next, bool rest, qint32 size) const;
    QString PageStatement(const SqlEngine& engine, bool next, bool rest) const;
    void FindKeyField();

    RowStore& store_;
};
