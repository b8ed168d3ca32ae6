#include "ui/frmDataFile.h"

#include "records/CDataFile.h"

#include <QCloseEvent>

frmDataFile::frmDataFile(QWidget* parent) : QWidget(parent) {}

frmDataFile::~frmDataFile() = default;

void frmDataFile::ShowRecord(CDataFile* record) {
    moDF_ = record;
    if (!isShowing_ && moDF_)
        isShowing_ = true;
    if (isMinimized())
        showNormal();
    else
        show();
    raise();
}

CDataFile* frmDataFile::moDF() const {
    return moDF_;
}

void frmDataFile::setmoDF(CDataFile* record) {
    moDF_ = record;
}

void frmDataFile::closeEvent(QCloseEvent* event) {
    Unload();
    QWidget::closeEvent(event);
}

void frmDataFile::Unload() {
    // A new record that was never saved is discarded with its window.
    if (moDF_ && moDF_->State() == 2)
        moDF_->CancelUpdate();
    moDF_ = nullptr;
    isShowing_ = false;
}
