#include "ui/LinkGrid.h"

#include "ui/LinkTableModel.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QTimer>
#include <memory>

LinkGrid::LinkGrid(const QStringList& headers, QWidget* parent)
    : QTableView(parent),
      model_(new LinkTableModel({QStringLiteral("ODKAZ_URL"), QStringLiteral("ODKAZ_TXT")}, headers, this)) {
    setModel(model_);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    setTabKeyNavigation(true);
    verticalHeader()->setDefaultSectionSize(verticalHeader()->minimumSectionSize() + 4);
    horizontalHeader()->setStretchLastSection(true);
    setAccessibleName(headers.join(QStringLiteral(" / ")));
    setAccessibleDescription(QStringLiteral("Odkazy záznamu: ") + headers.join(QStringLiteral(", ")));
    // The cell editor closes after a refused value; it opens again at once
    // with what the user typed, so nothing typed is lost.
    connect(model_, &LinkTableModel::ValueRefused, this, [this](const QModelIndex& index) {
        const QPersistentModelIndex cell(index);
        QTimer::singleShot(0, this, [this, cell] {
            if (!cell.isValid())
                return;
            setCurrentIndex(cell);
            edit(cell);
        });
    });
}

void LinkGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    // Esc abandons the typed text; the cell shows what is stored again.
    if (hint == QAbstractItemDelegate::RevertModelCache)
        model_->ForgetRefusedText();
    // Tab in the last cell (Shift+Tab in the first) ends the edit and leaves
    // the grid, as it does when no cell is being edited.
    const bool forward = hint == QAbstractItemDelegate::EditNextItem;
    if ((forward || hint == QAbstractItemDelegate::EditPreviousItem) && AtEdge(forward)) {
        QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
        QAbstractScrollArea::focusNextPrevChild(forward);
        return;
    }
    QTableView::closeEditor(editor, hint);
}

bool LinkGrid::AtEdge(bool forward) const {
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return true;
    if (forward)
        return current.row() == model_->rowCount() - 1 && current.column() == model_->columnCount() - 1;
    return current.row() == 0 && current.column() == 0;
}

QMenu* LinkGrid::MakeContextMenu(int row) {
    auto* menu = new QMenu(this);
    QAction* add = menu->addAction(QStringLiteral("&Přidat odkaz"), this, &LinkGrid::EditNewLine);
    add->setEnabled(model_->AllowAddNew() && isEnabled());
    const bool onLink = row >= 0 && row < model_->LinkCount();
    QAction* change = menu->addAction(QStringLiteral("&Upravit"), this, [this, row] {
        const QModelIndex cell = model_->index(row, currentIndex().isValid() ? currentIndex().column() : 0);
        setCurrentIndex(cell);
        edit(cell);
    });
    change->setEnabled(onLink && model_->AllowUpdate() && isEnabled());
    QAction* remove =
        menu->addAction(QStringLiteral("&Odstranit odkaz"), this, [this, row] { model_->DeleteLink(row); });
    remove->setEnabled(onLink && model_->AllowDelete() && isEnabled());
    return menu;
}

void LinkGrid::EditNewLine() {
    const QModelIndex cell = model_->index(model_->LinkCount(), 0);
    if (!cell.isValid() || !model_->IsNewLine(cell.row()))
        return;
    setFocus();
    setCurrentIndex(cell);
    edit(cell);
}

void LinkGrid::contextMenuEvent(QContextMenuEvent* event) {
    // By mouse the row under the pointer, by keyboard the current row.
    const bool byMouse = event->reason() == QContextMenuEvent::Mouse;
    // (A click reaches the grid from its viewport, in the viewport's coordinates.)
    const QModelIndex at = byMouse ? indexAt(event->pos()) : currentIndex();
    if (at.isValid())
        setCurrentIndex(at);
    std::unique_ptr<QMenu> menu(MakeContextMenu(at.isValid() ? at.row() : -1));
    const QPoint where = byMouse ? event->globalPos() : viewport()->mapToGlobal(visualRect(at).center());
    menu->exec(where);
}

void LinkGrid::setDataSource(Recordset* source) {
    model_->setSource(source);
}

Recordset* LinkGrid::DataSource() const {
    return model_->Source();
}

void LinkGrid::setAllowAddNew(bool allow) {
    model_->setAllowAddNew(allow);
}

void LinkGrid::setAllowDelete(bool allow) {
    model_->setAllowDelete(allow);
}

void LinkGrid::setAllowUpdate(bool allow) {
    model_->setAllowUpdate(allow);
}

bool LinkGrid::CommitEdit() {
    if (state() != QAbstractItemView::EditingState)
        return true;
    if (QWidget* editor = indexWidget(currentIndex())) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
    return true;
}

void LinkGrid::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Delete && state() != QAbstractItemView::EditingState &&
        currentIndex().isValid() && model_->DeleteLink(currentIndex().row()))
        return;
    // Past the last cell (before the first) Tab goes on to the page's next
    // (previous) field instead of going round the grid again.
    const bool tab = event->key() == Qt::Key_Tab && !(event->modifiers() & Qt::ShiftModifier);
    const bool backtab = event->key() == Qt::Key_Backtab ||
                         (event->key() == Qt::Key_Tab && (event->modifiers() & Qt::ShiftModifier));
    if ((tab || backtab) && AtEdge(tab)) {
        event->ignore();
        return;
    }
    QTableView::keyPressEvent(event);
}

void LinkGrid::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    // The address takes half of the width; the description the rest.
    setColumnWidth(0, std::max(40, viewport()->width() / 2));
}
