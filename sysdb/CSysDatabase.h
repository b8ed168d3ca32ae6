#pragma once

#include <QObject>
#include <QString>

class CApplication;

// Opens and checks the catalogue, logs users in and out.
class CSysDatabase : public QObject {
    Q_OBJECT

public:
    bool Init(CApplication* application = nullptr);
    bool LogIn(const QString& UserName, qint32 UserID, const QString& Password);
    bool LogOut();

    qint32 Status() const { return status_; }
    qint32 State() const { return state_; }
    QString ActiveUserName() const { return activeUserName_; }

signals:
    void LogChange(bool LogInNow);
    void BeforeLogOff(bool& Cancel);
    void ChangeInit(bool NewInit);

private:
    qint32 status_ = 0;
    qint32 state_ = 0;
    QString activeUserName_;
    CApplication* application_ = nullptr;
};
