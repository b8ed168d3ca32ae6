/*
 * Shows a record set of links as a table whose columns are the given fields. Reading goes through
 * cursor_, a clone moved to the right row for each cell. setData and DeleteLink move and change
 * source_ itself with writing_ set, then tell views of the change themselves; any other row change
 * on the source reloads the whole model. With adding allowed, one row past the links is the
 * new-link line. A value the source refuses stays as that cell's edit text and is announced
 * through ValueRefused.
 */
#include "ui/LinkTableModel.h"

#include "base/mGlobFc.h"
#include "db/Recordset.h"

#include <QScopedValueRollback>

LinkTableModel::LinkTableModel(QStringList fields, QStringList headers, QObject* parent)
    : QAbstractTableModel(parent), fields_(std::move(fields)), headers_(std::move(headers)) {}

LinkTableModel::~LinkTableModel() = default;

void LinkTableModel::setSource(Recordset* source) {
    disconnect(connection_);
    source_ = source;
    if (source_)
        connection_ = connect(source_, &Recordset::RecordChangeComplete, this,
                              &LinkTableModel::source_RecordChangeComplete);
    // Rebuilds even when source is null, which leaves an empty model.
    Reload();
}

void LinkTableModel::Reload() {
    beginResetModel();
    cursor_.reset();
    links_ = 0;
    try {
        if (source_ && source_->State() == adStateOpen) {
            // A failure to clone or count leaves the model with no rows rather than a half-built
            // cursor.
            cursor_ = source_->Clone();
            links_ = cursor_->RecordCount();
        }
    } catch (const DbError&) {
        cursor_.reset();
        links_ = 0;
    }
    endResetModel();
}

void LinkTableModel::source_RecordChangeComplete() {
    // Changes made elsewhere (a save, a cancel) show at once; the model's own
    // writes tell the view themselves.
    if (!writing_)
        Reload();
}

void LinkTableModel::setAllowAddNew(bool allow) {
    if (allow == allowAddNew_)
        return;
    // Toggling adding changes the row count by the new-link line, so views are reset rather than
    // told of a single row.
    beginResetModel();
    allowAddNew_ = allow;
    endResetModel();
}

void LinkTableModel::setAllowDelete(bool allow) {
    allowDelete_ = allow;
}

void LinkTableModel::setAllowUpdate(bool allow) {
    allowUpdate_ = allow;
    // Editability follows allowUpdate_ in flags, so every link cell is repainted.
    if (links_ > 0)
        emit dataChanged(index(0, 0), index(links_ - 1, columnCount() - 1));
}

int LinkTableModel::LinkCount() const {
    return cursor_ ? links_ : 0;
}

int LinkTableModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() || !cursor_)
        return 0;
    // Three links with adding allowed give four rows, the fourth (row 3) being the new line.
    return links_ + (allowAddNew_ ? 1 : 0);
}

int LinkTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(fields_.size());
}

QVariant LinkTableModel::data(const QModelIndex& index, int role) const {
    // Checked before the range test, because the refused cell may be the new line, which has no
    // stored value.
    if (role == Qt::EditRole && refusedIndex_.isValid() && index == refusedIndex_)
        return refusedText_;
    if (!cursor_ || !index.isValid() || index.row() >= links_ || index.column() >= fields_.size())
        return {};
    if (role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::ToolTipRole)
        return {};
    try {
        // Record positions start at 1, so row 0 is position 1.
        cursor_->setAbsolutePosition(index.row() + 1);
        return cursor_->Value(fields_[index.column()]).toString();
    } catch (const DbError&) {
        return {};
    }
}

Qt::ItemFlags LinkTableModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (!index.isValid())
        return flags;
    if ((index.row() < links_ && allowUpdate_) || IsNewLine(index.row()))
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool LinkTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!source_ || !cursor_ || role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    const bool adding = IsNewLine(index.row());
    // An empty new line stays a line, not an empty link.
    if (adding && value.toString().trimmed().isEmpty())
        return false;
    // Keeps source_RecordChangeComplete from reloading while this write's notifications arrive;
    // the flag is restored on every exit.
    QScopedValueRollback guard(writing_, true);
    try {
        if (adding) {
            source_->AddNew();
        } else {
            source_->setAbsolutePosition(index.row() + 1);
        }
        source_->setValue(fields_[index.column()], value);
        source_->Update();
    } catch (const DbError& error) {
        // The pending add or edit is cancelled first, so the row keeps what it had. The typed text
        // is then kept for the reopened editor, and the user is warned.
        if (adding && source_->EditMode() == adEditAdd)
            source_->CancelUpdate();
        else if (source_->EditMode() != adEditNone)
            source_->CancelUpdate();
        refusedIndex_ = index;
        refusedText_ = value.toString();
        ShowRefusal(index.column(), error.Description());
        emit ValueRefused(index);
        return false;
    }
    ForgetRefusedText();
    // The former new line now holds the link. The count is re-read from the clone, and a fresh new
    // line is announced after it. The row headers are redrawn, because the numbers and the "*"
    // have moved.
    if (adding) {
        beginInsertRows({}, links_ + 1, links_ + 1);
        links_ = cursor_->RecordCount();
        endInsertRows();
        emit dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount() - 1));
        emit headerDataChanged(Qt::Vertical, index.row(), index.row() + 1);
    } else {
        emit dataChanged(index, index);
    }
    return true;
}

bool LinkTableModel::DeleteLink(int row) {
    if (!source_ || !cursor_ || !allowDelete_ || row < 0 || row >= links_)
        return false;
    QScopedValueRollback guard(writing_, true);
    try {
        source_->setAbsolutePosition(row + 1);
        source_->Delete();
    } catch (const DbError& error) {
        ShowRefusal(-1, error.Description());
        return false;
    }
    // Rows leave the view only after the source has accepted the delete.
    beginRemoveRows({}, row, row);
    links_ = cursor_->RecordCount();
    endRemoveRows();
    return true;
}

void LinkTableModel::ForgetRefusedText() {
    refusedIndex_ = QPersistentModelIndex();
    refusedText_.clear();
}

void LinkTableModel::ShowRefusal(int column, const QString& reason) {
    const QString field = column >= 0 && column < headers_.size() ? headers_[column] : QString();
    mGlobFc::ShowWarning(
        (field.isEmpty() ? QStringLiteral("Odkaz nelze změnit: ")
                         : QStringLiteral("Sloupec '") + field + QStringLiteral("' nepřijme hodnotu: ")) +
            reason,
        QStringLiteral("Neplatná hodnota"));
}

QVariant LinkTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return section >= 0 && section < headers_.size() ? QVariant(headers_[section]) : QVariant();
    // The new line is labelled "*"; links are numbered from 1.
    return IsNewLine(section) ? QVariant(QStringLiteral("*")) : QVariant(section + 1);
}
