#include "ui/LinkGrid.h"

#include "ui/LinkTableModel.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QTimer>

LinkGrid::LinkGrid(const QStringList& headers, QWidget* parent)
    : QTableView(parent),
      model_(new LinkTableModel({QStringLiteral("ODKAZ_URL"), QStringLiteral("ODKAZ_TXT")}, headers, this)) {
    setModel(model_);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    setTabKeyNavigation(false);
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
    QTableView::closeEditor(editor, hint);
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
    QTableView::keyPressEvent(event);
}

void LinkGrid::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    // The address takes half of the width; the description the rest.
    setColumnWidth(0, std::max(40, viewport()->width() / 2));
}
