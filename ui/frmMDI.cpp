#include "ui/frmMDI.h"

#include "app/CApplication.h"
#include "sysdb/CSysDatabase.h"

#include <QPointer>

namespace {
QPointer<frmMDI> openMainWindow;
}

frmMDI::frmMDI(std::shared_ptr<CApplication> application) : application_(std::move(application)) {
    setObjectName(QStringLiteral("frmMDI"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(1024, 720);
    connect(application_.get(), &CApplication::LogChange, this, &frmMDI::moApplication_LogChange);
    UpdateTitle();
}

frmMDI::~frmMDI() {
    // Releasing the application saves the settings, which raises their events:
    // let that happen while this window is still whole.
    application_.reset();
}

frmMDI* frmMDI::ShowMDI(std::shared_ptr<CApplication> application) {
    if (!openMainWindow)
        openMainWindow = new frmMDI(std::move(application));
    openMainWindow->show();
    return openMainWindow;
}

frmMDI* frmMDI::Instance() {
    return openMainWindow;
}

void frmMDI::moApplication_LogChange(bool LogInNow) {
    Q_UNUSED(LogInNow);
    UpdateTitle();
}

void frmMDI::UpdateTitle() {
    QString title = application_->ApplicationName();
    const CSysDatabase* database = application_->SysDatabase();
    if (database && database->State() == -1)
        title += QStringLiteral(" - ") + database->ActiveUserName();
    setWindowTitle(title);
}
