#include "ui/LinkGrid.h"

#include "ui/LinkTableModel.h"

#include <QHeaderView>
#include <QKeyEvent>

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
