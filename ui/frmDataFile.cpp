#include "ui/frmDataFile.h"

#include "app/ChildWindowHost.h"
#include "app/Drawings.h"
#include "db/Recordset.h"
#include "records/CDataFile.h"

#include <QCloseEvent>
#include <QLabel>

frmDataFile::frmDataFile(QWidget* parent) : QMdiSubWindow(parent) {
    setObjectName(QStringLiteral("frmDataFile"));
    // Closing unloads the window; the record makes a new one when it is shown next.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* content = new QLabel(this);
    content->setObjectName(QStringLiteral("lblRecord"));
    content->setAlignment(Qt::AlignCenter);
    content->setMargin(24);
    content->setWordWrap(true);
    setWidget(content);
    resize(585, 323); // 8775 x 4845 twips
}

frmDataFile::~frmDataFile() = default;

void frmDataFile::ShowRecord(CDataFile* record) {
    moDF_ = record;
    if (!isShowing_ && moDF_)
        Form_Load();
    ChildWindowHost::Show(this);
}

void frmDataFile::Form_Load() {
    const QString caption = CaptionFor(*moDF_);
    setWindowTitle(caption);
    widget()->setAccessibleName(caption);
    setWindowIcon(
        Drawings::Icon(moDF_->TypeDataFile() == CDataFile::WithoutLocalisation ? "newbl" : "newpl", 16));
    static_cast<QLabel*>(widget())->setText(caption);
    isShowing_ = true;
}

QString frmDataFile::CaptionFor(const CDataFile& record) {
    QString caption = record.TypeDataFile() == CDataFile::WithoutLocalisation
                          ? QStringLiteral("DS bez prostorové lokalizace: \"")
                          : QStringLiteral("DS s prostorovou lokalizací: \"");
    try {
        const Recordset* rows = record.rsDataFile();
        if (rows && rows->State() == adStateOpen && !rows->IsEOF() && !rows->IsBOF())
            caption += rows->Value(QStringLiteral("NAZEV")).toString();
    } catch (const DbError&) {
        // A row that cannot be read has no name to show.
    }
    caption += QStringLiteral("\" [") + QString::number(record.IDRecord()) + QStringLiteral("]");
    if (record.Editable())
        caption += QStringLiteral(" - EDITACE (Vlastník: '") + record.Owner() + QStringLiteral("')");
    else
        caption += QStringLiteral(" - PROHLÍŽENÍ (Vlastník '") + record.Owner() + QStringLiteral("')");
    return caption;
}

CDataFile* frmDataFile::moDF() const {
    return moDF_;
}

void frmDataFile::setmoDF(CDataFile* record) {
    moDF_ = record;
}

void frmDataFile::closeEvent(QCloseEvent* event) {
    Unload();
    QMdiSubWindow::closeEvent(event);
}

void frmDataFile::Unload() {
    // A new record that was never saved is discarded with its window.
    if (moDF_ && moDF_->State() == CDataFile::New)
        moDF_->CancelUpdate();
    moDF_ = nullptr;
    isShowing_ = false;
}
