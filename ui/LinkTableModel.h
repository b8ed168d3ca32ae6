#pragma once

#include "db/Recordset.h"

#include <QAbstractTableModel>
#include <QList>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QStringList>
#include <memory>

// An editable table over a record set of links, for the link grids of the
// editor. Cells are read through a cursor of the model's own (a clone sharing
// the rows); changes go through the bound record set itself, so that its
// owner (the record's link list) hears of every change. With adding allowed a
// last, empty line stands for a new link: typing into it adds the row.
class LinkTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    LinkTableModel(QStringList fields, QStringList headers, QObject* parent = nullptr);
    ~LinkTableModel() override;

    void setSource(Recordset* source);
    Recordset* Source() const { return source_; }
    void setAllowAddNew(bool allow);
    void setAllowDelete(bool allow);
    void setAllowUpdate(bool allow);
    bool AllowAddNew() const { return allowAddNew_; }
    bool AllowDelete() const { return allowDelete_; }
    bool AllowUpdate() const { return allowUpdate_; }

    // The rows of links (without the new-link line).
    int LinkCount() const;
    bool IsNewLine(int row) const { return allowAddNew_ && row == LinkCount(); }
    // Deletes the link in that row; false when not allowed or not a link.
    bool DeleteLink(int row);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // A value the record set refused stays the cell's edit text, so that the
    // user can correct it instead of typing it again, until a value is
    // accepted or the edit is abandoned.
    void ForgetRefusedText();

signals:
    void ValueRefused(const QModelIndex& index);

private:
    void Reload();
    void source_RecordChangeComplete();
    void ShowRefusal(int column, const QString& reason);

    QStringList fields_;
    QStringList headers_;
    QPointer<Recordset> source_;
    std::unique_ptr<Recordset> cursor_;
    QMetaObject::Connection connection_;
    int links_ = 0;
    bool allowAddNew_ = false;
    bool allowDelete_ = false;
    bool allowUpdate_ = false;
    bool writing_ = false;
    QPersistentModelIndex refusedIndex_;
    QString refusedText_;
};
