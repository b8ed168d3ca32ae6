#pragma once

#include "app/ServerRenewalNotice.h"

#include <QObject>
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
class CApplication : public QObject, public std::enable_shared_from_this<CApplication> {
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

    CDataFiles* DataFiles() const { return dataFiles_.get(); }
    CDials* Dials() const { return dials_.get(); }
    CSysDatabase* SysDatabase() const { return sysDatabase_.get(); }
    CSetting* Setting() const { return setting_.get(); }

    bool ShowError() const;
    // Switching it on also closes the splash window, so no message hides behind it.
    void setShowError(bool value);

    // Opens the main window; the application must be owned by a shared pointer.
    void Show();
    bool LogIn();
    bool LogOut();

    // (Re)builds the code lists for the open catalogue; false once the user
    // has been told why they could not be loaded.
    bool BuildCodeLists();

    qint32 Status() const { return status_; }
    QString ApplicationName() const { return QStringLiteral("Lumiskop"); }

signals:
    void LogChange(bool LogInNow);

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
