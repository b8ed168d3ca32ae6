#pragma once

#include <QStringList>
#include <QTableView>

class LinkTableModel;
class QMenu;
class Recordset;

// The editable grid of one category of a record's links: two columns (the web
// address and its description) over the link list's record set. Rows are
// added on the empty last line, deleted with the Delete key or the context
// menu, changed in place, each only when allowed. Tab and Shift+Tab move from
// cell to cell and leave the grid after its last cell and before its first.
class LinkGrid : public QTableView {
    Q_OBJECT

public:
    LinkGrid(const QStringList& headers, QWidget* parent = nullptr);

    void setDataSource(Recordset* source);
    Recordset* DataSource() const;
    void setAllowAddNew(bool allow);
    void setAllowDelete(bool allow);
    void setAllowUpdate(bool allow);
    LinkTableModel* Links() const { return model_; }
    // Writes the cell being edited, if any, into the record set.
    bool CommitEdit();
    // The context menu for a row (-1: none), its actions enabled as the
    // grid allows; the caller owns it.
    QMenu* MakeContextMenu(int row);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    bool AtEdge(bool forward) const;
    void EditNewLine();

    LinkTableModel* model_;
};
