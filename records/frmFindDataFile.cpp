#include "records/frmFindDataFile.h"

#include "records/CDataFiles.h"

#include <QCloseEvent>

frmFindDataFile::frmFindDataFile(QWidget* parent) : QWidget(parent) {}

frmFindDataFile::~frmFindDataFile() = default;

void frmFindDataFile::Find(CDataFiles* manager) {
    manager_ = manager;
    setWindowTitle(QStringLiteral("Hledání datového souboru"));
    show();
    raise();
}

CDataFiles* frmFindDataFile::Manager() const {
    return manager_;
}

void frmFindDataFile::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    if (event->isAccepted() && manager_)
        manager_->FindClosed();
}
