#pragma once

#include "db/ErrorInfo.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <memory>

class ApplicationServices;
class CSetting;
class Connection;
class Recordset;

// Opens the catalogue named by the settings and checks that it belongs to this
// program and has the expected version; logs users in and out, manages users and
// their passwords and hands out new record identifiers.
class CSysDatabase : public QObject {
    Q_OBJECT

public:
    enum StatusValue : qint32 {
        NotOpened = 0,
        NotOpenable = 1,
        WrongVersion = 2,
        Ready = -1,
        UserOperationFailed = 3,
        PasswordCheckFailed = 4
    };

    explicit CSysDatabase(QObject* parent = nullptr);
    ~CSysDatabase() override;

    ApplicationServices* Application() const { return application_; }

    bool Init(ApplicationServices* application = nullptr);
    bool LogIn(const QString& UserName, qint32 UserID, const QString& Password);
    bool LogOut();
    QString UserName(qint32 ID);
    qint32 UserID(const QString& Name);
    qint32 AddUser(const QString& UserName);
    bool RemoveUser(qint32 UserID, const QString& UserName);
    bool SetPassword(const QString& NewPass, const QString& OldPass, qint32 UserID, const QString& UserName);
    qint32 NewIDRecord();
    QString UsersName(qint32 Index);
    qint32 UsersCount();

    qint32 Status() const { return status_; }
    qint32 State() const { return state_; }
    qint32 AdminID() const { return adminID_; }
    qint32 ActiveUserID() const { return state_ == -1 ? activeUserID_ : 0; }
    QString ActiveUserName() const { return state_ == -1 ? activeUserName_ : QString(); }
    qint32 MinIDRecord() const { return minIDRecord_; }
    qint32 MaxIDRecord() const { return maxIDRecord_; }
    QString Version() const { return QStringLiteral("BETA01"); }
    QString Guarantee() const { return guarantee_; }

signals:
    void LogChange(bool LogInNow);
    void BeforeLogOff(bool& Cancel);
    void ChangeInit(bool NewInit);

private:
    bool IsOpen() const;
    bool IsLoggedIn() const { return state_ != 0; }
    // Positions rsUsers on the user chosen by name (id < 1) or identifier.
    bool FindUser(const QString& name, qint32 id);
    QString PropertyValue(const QString& name);
    qint32 IntegerProperty(const QString& name);
    bool CheckVersion();
    void OpenCatalogue();
    void CloseAll();
    void ReportDamagedCatalogue(const ErrorInfo* error);
    void SwitchShowErrorOn();
    QString DatabasePath() const;
    // The path or location for messages, never with a password.
    QString ShownPath() const;
    void ReportNoRights(const ErrorInfo& error);
    // Whether a typed password, enciphered, matches the stored form. A user
    // without a stored password matches the empty password only.
    bool PasswordMatches(const QVariant& stored, const QString& typed);
    // The "LastID" the catalogue holds now.
    qint32 StoredLastID();
    // No control, format or line-separator characters, and valid Unicode: a
    // name must read the same in every list and message it appears in.
    static bool IsValidUserName(const QString& name);
    void ReportBusyCatalogue();
    bool OpenConnection();
    void WarnReadOnlyCatalogue();

    qint32 minIDRecord_ = 0;
    qint32 maxIDRecord_ = 0;
    qint32 lastID_ = 0;
    qint32 adminID_ = 0;
    qint32 activeUserID_ = 0;
    QString activeUserName_;
    QString guarantee_;
    qint32 status_ = NotOpened;
    qint32 state_ = 0;
    std::unique_ptr<Connection> connection_;
    std::unique_ptr<Recordset> rsProperties_;
    std::unique_ptr<Recordset> rsUsers_;
    std::unique_ptr<Recordset> rsLastID_;
    ApplicationServices* application_ = nullptr;
    CSetting* setting_ = nullptr;
};
