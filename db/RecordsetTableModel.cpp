/*
 * Presents a record set as a grid model that reads each cell through a cloned cursor, so moving
 * from cell to cell never moves the caller's set. setSource and setSort reset the model and set
 * rows_, the row count the grid sees. fetchMore and fetchAll read further rows, and ShowRowsRead
 * then inserts the newly read rows after rows_. Once readFailed_ is set, canFetchMore returns
 * false until setSource or a successful setSort clears it.
 */
#include "db/RecordsetTableModel.h"

#include "db/Recordset.h"

RecordsetTableModel::RecordsetTableModel(QList<Column> columns, QObject* parent)
    : QAbstractTableModel(parent), columns_(std::move(columns)) {}

RecordsetTableModel::~RecordsetTableModel() = default;

void RecordsetTableModel::setSource(const Recordset* source) {
    // Everything is cleared before the try, so a null, closed or unreadable source leaves an empty
    // model. The clone is given the source's sort so that its rows come in the order the source
    // shows.
    beginResetModel();
    cursor_.reset();
    fieldIndexes_.clear();
    rows_ = 0;
    readFailed_ = false;
    try {
        if (source && source->State() == adStateOpen) {
            cursor_ = source->Clone();
            cursor_->setSort(source->Sort());
            // Field positions are looked up once here, so data() reads each cell by index. A
            // column that is missing from the set throws and lands in the catch.
            for (const Column& column : std::as_const(columns_))
                fieldIndexes_.append(cursor_->Fields().Item(column.Field).Index());
            rows_ = cursor_->RowsRead();
        }
    } catch (const DbError&) {
        // A set without the columns shown is shown empty.
        cursor_.reset();
        fieldIndexes_.clear();
        rows_ = 0;
    }
    endResetModel();
}

void RecordsetTableModel::setSort(const QString& sort) {
    if (!cursor_)
        return;
    // On failure the model is reset to zero rows and readFailed_ stops further fetching.
    // endResetModel runs before the signal, so listeners already see the empty model.
    beginResetModel();
    try {
        cursor_->setSort(sort);
        rows_ = cursor_->RowsRead();
        readFailed_ = false;
    } catch (const DbError& error) {
        rows_ = 0;
        readFailed_ = true;
        endResetModel();
        emit ReadFailed(error.Info());
        return;
    }
    endResetModel();
}

QString RecordsetTableModel::FieldName(int column) const {
    return column >= 0 && column < columns_.size() ? columns_[column].Field : QString();
}

int RecordsetTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_;
}

int RecordsetTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant RecordsetTableModel::data(const QModelIndex& index, int role) const {
    // The check against rows_ skips rows that are not yet inserted into the view.
    if (!cursor_ || !index.isValid() || index.row() >= rows_ || index.column() >= fieldIndexes_.size())
        return {};
    // Painting never reads from the catalogue: only rows already read are shown.
    if (index.row() >= RowsAvailable())
        return {};
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole && role != Qt::AccessibleTextRole)
        return {};
    try {
        // Positions are 1-based, so grid row 0 is absolute position 1. Each cell read moves the
        // clone's cursor, which a const method can do through the pointer.
        cursor_->setAbsolutePosition(index.row() + 1);
        const QString text = cursor_->Value(fieldIndexes_[index.column()]).toString();
        // A long description shows on one line in its cell and whole in its tool tip.
        if (role == Qt::DisplayRole)
            return QString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')).remove(QLatin1Char('\r'));
        return text;
    } catch (const DbError&) {
        return {};
    }
}

QVariant RecordsetTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return section >= 0 && section < columns_.size() ? QVariant(columns_[section].Header) : QVariant();
    // Vertical headers number rows from 1, matching the absolute position used in data().
    return section + 1;
}

int RecordsetTableModel::RowsAvailable() const {
    try {
        return cursor_ ? cursor_->RowsRead() : 0;
    } catch (const DbError&) {
        return 0;
    }
}

bool RecordsetTableModel::canFetchMore(const QModelIndex& parent) const {
    if (parent.isValid() || !cursor_ || readFailed_)
        return false;
    try {
        // True when rows beyond rows_ are already read, for example by another cursor over the
        // shared rows, or when the set still has more to read.
        return rows_ < cursor_->RowsRead() || cursor_->HasMoreRows();
    } catch (const DbError&) {
        return false;
    }
}

void RecordsetTableModel::fetchMore(const QModelIndex& parent) {
    if (!canFetchMore(parent))
        return;
    try {
        // Rows another cursor over the same set has read come first.
        if (rows_ >= cursor_->RowsRead())
            cursor_->ReadMore();
    } catch (const DbError& error) {
        // ShowRowsRead still runs after a failure, so rows read before the error are shown.
        ReadFailedWith(error);
    }
    ShowRowsRead();
}

void RecordsetTableModel::fetchAll() {
    if (!canFetchMore({}))
        return;
    try {
        // Moving to the last row reads every remaining row. With nothing left to read, only rows
        // already read are shown.
        if (cursor_->HasMoreRows())
            cursor_->MoveLast();
    } catch (const DbError& error) {
        ReadFailedWith(error);
    }
    ShowRowsRead();
}

void RecordsetTableModel::ReadFailedWith(const DbError& error) {
    readFailed_ = true;
    emit ReadFailed(error.Info());
}

void RecordsetTableModel::ShowRowsRead() {
    const int available = RowsAvailable();
    if (available <= rows_)
        return;
    // Example: rows_ 100 and available 150 inserts rows 100 to 149, since the last index is
    // inclusive, and rows_ becomes 150.
    beginInsertRows({}, rows_, available - 1);
    rows_ = available;
    endInsertRows();
}
