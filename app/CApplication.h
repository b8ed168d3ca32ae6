#pragma once

#include "app/ServerRenewalNotice.h"
#include "base/ApplicationServices.h"

#include <QPointer>
#include <memory>

class CSetting;
class CSysDatabase;
class CDials;
class CDataFiles;
class frmSplash;

// The root of a run: creates and owns the settings, the system database, the
// code-list collection and the record manager, records how far start-up got and
// relays login changes. The main window keeps it alive after start-up.
class CApplication : public ApplicationServices, public std::enable_shared_from_this<CApplication> {
    Q_OBJECT

public:
    enum StatusValue : qint32 {
        Starting = 0,
        Ready = -1,
        SettingsInvalid = 1,
        DatabaseInvalid = 2,
        CodeListsInvalid = 3
    };

    // Runs the whole start-up; read Status afterwards.
    CApplication();
    // An application whose start-up has not run and that owns no subsystems:
    // a parent for objects that are started one by one (tests, tools).
    struct WithoutStartUp {};
    explicit CApplication(WithoutStartUp);
    ~CApplication() override;

    CDataFiles* DataFiles() const override { return dataFiles_.get(); }
    CDials* Dials() const override { return dials_.get(); }
    CSysDatabase* SysDatabase() const override { return sysDatabase_.get(); }
    CSetting* Setting() const override { return setting_.get(); }

    bool ShowError() const override;
    // Switching it on also closes the splash window, so no message hides behind it.
    void setShowError(bool value) override;

    // Opens the main window; the application must be owned by a shared pointer.
    void Show();
    bool LogIn() override;
    bool LogOut() override;

    bool BuildCodeLists() override;

    qint32 Status() const { return status_; }
    QString ApplicationName() const override { return QStringLiteral("Lumiskop"); }

private slots:
    void moSysDatabase_LogChange(bool LogInNow);

private:
    void StartUp();
    void CloseSplash();

    qint32 status_ = Starting;
    // Outlives the catalogue's sessions, which tell it when they were renewed.
    std::unique_ptr<ServerRenewalNotice> renewalNotice_ = std::make_unique<ServerRenewalNotice>();
    std::unique_ptr<CSetting> setting_;
    std::unique_ptr<CSysDatabase> sysDatabase_;
    std::unique_ptr<CDials> dials_;
    std::unique_ptr<CDataFiles> dataFiles_;
    QPointer<frmSplash> splash_;
};
