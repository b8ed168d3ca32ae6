#pragma once

#include "db/RowStore.h"
#include "db/SqlEngine.h"

#include <vector>

// Makes the rows of a query as the engine reads them. They end up in one block
// that lives while any of them does; Original shares Values and every row
// shares one cleared Dirty array until it changes, so a row read costs no
// more than its values.
class RowCollector : public RowSink {
public:
    explicit RowCollector(quint64& nextId) : nextId_(nextId) {}

    // Runs a statement and returns its rows, numbered from the store's next
    // bookmark. The store's fields take their names and types from the query
    // where the planner did not know them.
    static QList<RowPtr> Fetch(RowStore& store, Connection& connection, const QString& sql,
                               const QVariantList& values);
    // Lets go of a closed set's rows: a long result that no other set shares
    // is freed after the events waiting now are handled (see RowsFreedLater).
    static void ReleaseLater(std::shared_ptr<RowStore> store);

    void AddColumns(QList<QueryColumn> columns) override;
    void AddRow(QList<QVariant>&& values) override;

    const QList<QueryColumn>& Columns() const { return columns_; }
    QList<RowPtr> TakeRows();

private:
    static void AdoptColumns(RowStore& store, const QList<QueryColumn>& columns);

    quint64& nextId_;
    QList<QueryColumn> columns_;
    QBitArray clean_;
    std::vector<Row> rows_;
};
