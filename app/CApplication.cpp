/*
 * Builds the subsystems in a fixed order, records in status_ which start-up step failed first, and
 * shows a splash window meanwhile. Afterwards it opens the main window and runs the login dialog.
 * When the system database reports a login, it relays the change and loads the data files.
 */
#include "app/CApplication.h"

#include "app/frmSplash.h"
#include "base/ChildWindowHost.h"
#include "base/DialogHost.h"
#include "base/mGlobFc.h"
#include "codelists/CDials.h"
#include "records/CDataFiles.h"
#include "sysdb/CSetting.h"
#include "sysdb/CSysDatabase.h"
#include "sysdb/frmLogin.h"
#include "ui/frmMDI.h"

#include <QCoreApplication>

CApplication::CApplication() {
    StartUp();
}

CApplication::CApplication(WithoutStartUp) {}

CApplication::~CApplication() {
    // Released in the reverse order of creation; the settings save themselves last.
    dataFiles_.reset();
    dials_.reset();
    sysDatabase_.reset();
    setting_.reset();
    CloseSplash();
}

void CApplication::StartUp() {
    splash_ = new frmSplash();
    splash_->show();
    // Lets the event loop paint the splash before the slow initialisation below blocks it.
    QCoreApplication::processEvents();

    setting_ = std::make_unique<CSetting>();
    sysDatabase_ = std::make_unique<CSysDatabase>();
    // Connected before any Init runs, so a LogChange emitted during start-up is already relayed.
    connect(sysDatabase_.get(), &CSysDatabase::LogChange, this, &CApplication::moSysDatabase_LogChange);
    dials_ = std::make_unique<CDials>();
    dataFiles_ = std::make_unique<CDataFiles>();

    // The first failing step decides the status and the later steps are skipped: if the settings
    // load but the database does not, status_ becomes DatabaseInvalid (2) and the code lists are
    // never built.
    if (!setting_->Init(this))
        status_ = SettingsInvalid;
    else if (!sysDatabase_->Init(this))
        status_ = DatabaseInvalid;
    else if (!BuildCodeLists())
        status_ = CodeListsInvalid;
    else
        status_ = Ready;
    CloseSplash();
}

bool CApplication::BuildCodeLists() {
    // A damaged catalogue of lists (a count that is not a number) throws; the
    // program then ends like any other failure to load the lists, not by a crash.
    try {
        return dials_->Init(this);
    } catch (const std::exception& error) {
        setShowError(true);
        DialogHost::Current().Message(QStringLiteral("Číselníky se nezdařilo inicializovat!") +
                                          mGlobFc::LineBreak + mGlobFc::LineBreak +
                                          QString::fromUtf8(error.what()),
                                      QStringLiteral("Chyba při inicializaci číselníku..."),
                                      DialogHost::Icon::Critical, DialogHost::Buttons::OK);
        return false;
    }
}

void CApplication::CloseSplash() {
    if (splash_) {
        splash_->close();
        // Deleting through the QPointer nulls it, so a later call, from the destructor for
        // example, does nothing.
        delete splash_.data();
    }
}

bool CApplication::ShowError() const {
    return mGlobFc::ShowError();
}

void CApplication::setShowError(bool value) {
    mGlobFc::SetShowError(value);
    if (value)
        CloseSplash();
}

void CApplication::Show() {
    setShowError(true);
    frmMDI::ShowMDI(shared_from_this());
}

bool CApplication::LogIn() {
    frmLogin dialog(ChildWindowHost::DialogParent());
    dialog.LogInNow(this);
    // The result is read from the database state rather than from the dialog; only a state of -1
    // counts as logged in.
    return sysDatabase_->State() == -1;
}

bool CApplication::LogOut() {
    return sysDatabase_->LogOut();
}

void CApplication::moSysDatabase_LogChange(bool LogInNow) {
    emit LogChange(LogInNow);
    // Listeners hear of the change before the data files are initialised for the new login.
    if (LogInNow)
        dataFiles_->Init(this);
}
