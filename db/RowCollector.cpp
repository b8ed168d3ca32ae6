#include "db/RowCollector.h"

#include "db/Connection.h"
#include "db/FieldValue.h"

#include <QCoreApplication>

namespace {

// Rows of a long result, read to its end, take a while to free (a million
// rows, a third of a second): when no other set shares them, they are freed
// once the events waiting now are handled, so that a search run again shows
// its first rows first. Without an application (a tool) they go at once.
constexpr qsizetype RowsFreedLater = 10000;

} // namespace

QList<RowPtr> RowCollector::Fetch(RowStore& store, Connection& connection, const QString& sql,
                                  const QVariantList& values) {
    RowCollector collector(store.NextId);
    connection.Engine().Select(connection.Database(), sql, values, collector);
    AdoptColumns(store, collector.Columns());
    QList<RowPtr> rows = collector.TakeRows();
    ++store.Generation;
    return rows;
}

void RowCollector::AdoptColumns(RowStore& store, const QList<QueryColumn>& columns) {
    if (columns.size() != store.Fields.size()) {
        // Nothing known about the columns (or the planner misread them): the
        // query names and types them, and none of them is written.
        store.Fields.clear();
        store.Tables.clear();
        store.Fields.resize(columns.size());
    }
    store.VisibleCount = 0;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        FieldInfo& field = store.Fields[i];
        if (field.Name.isEmpty())
            field.Name = columns[i].Name;
        if (field.Type == adEmpty) {
            field.Type = FieldValue::TypeOfMetaType(columns[i].Type);
            field.DefinedSize = FieldValue::FixedSizeOf(field.Type);
        }
        if (!field.Hidden)
            ++store.VisibleCount;
    }
}

void RowCollector::ReleaseLater(std::shared_ptr<RowStore> store) {
    if (store && store.use_count() == 1 && store->Rows.size() >= RowsFreedLater &&
        QCoreApplication::instance())
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [finished = std::move(store)] {}, Qt::QueuedConnection);
}

void RowCollector::AddColumns(QList<QueryColumn> columns) {
    columns_ = std::move(columns);
    clean_ = QBitArray(columns_.size());
}

void RowCollector::AddRow(QList<QVariant>&& values) {
    Row& row = rows_.emplace_back();
    row.Id = nextId_++;
    row.Values = std::move(values);
    row.Original = row.Values;
    row.Dirty = clean_;
}

QList<RowPtr> RowCollector::TakeRows() {
    QList<RowPtr> rows;
    if (rows_.empty())
        return rows;
    rows.reserve(qsizetype(rows_.size()));
    const auto block = std::make_shared<std::vector<Row>>(std::move(rows_));
    for (Row& row : *block)
        rows.append(RowPtr(block, &row));
    return rows;
}
