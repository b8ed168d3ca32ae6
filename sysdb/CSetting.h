#pragma once

#include "base/XCCipher.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>

class ApplicationServices;

// The program's configuration: the catalogue file, its password, the last user
// and the toolbar icon size, loaded from and saved to the per-user store. Builds
// the connection string every database user opens its connection with.
class CSetting : public QObject {
    Q_OBJECT

public:
    enum StatusValue : qint32 { FirstRun = 0, DatabaseFileMissing = 1, DatabaseFileNotGiven = 2, Valid = -1 };

    explicit CSetting(QObject* parent = nullptr);
    ~CSetting() override;

    ApplicationServices* Application() const { return application_; }

    QString CryptText(const QString& text);
    QString EnCryptText(const QString& text);

    // Runs the settings dialog modally.
    void Edit();
    void Read();
    void Save();

    bool Init(ApplicationServices* application = nullptr);

    // Validating write: an invalid path is kept out, warned about and sets Status 1.
    void setDatabaseFile(const QString& path);
    QString DatabaseFile() const { return databaseFile_; }

    QString LastUserName() const { return lastUserName_; }
    void setLastUserName(const QString& name);

    QString ShortCnnStr() const;
    QString ConnectionString();

    qint32 Status() const { return status_; }
    qint32 State() const { return state_; }

    qint32 SizeToolIcon() const { return sizeToolIcon_; }
    void setSizeToolIcon(qint32 size);

    // The plain database password (of the catalogue's server, for a server
    // location); the store keeps it enciphered, and Save writes it only when
    // it was set since the last Read.
    QString DBPassword();
    void setDBPassword(const QString& plain);

    // True when the path names an existing file exactly (see the validation rule).
    static bool IsValidDatabasePath(const QString& path);

signals:
    void Change();
    void ChangeFace();
    void ChangeDatabase();
    void ChangeInit(bool NewInit);

private:
    void SwitchShowErrorOn();

    bool mvarChange = false;
    bool mvarChangeFace = false;
    bool mvarChangeDatabase = false;
    std::unique_ptr<XCCipher> cipher_;
    qint32 status_ = FirstRun;
    qint32 state_ = 0;
    QString lastUserName_;
    QString databaseFile_;
    QString dbPassword_;
    bool dbPasswordChanged_ = false;
    qint32 sizeToolIcon_ = 0;
    QString cipherKey_;
    ApplicationServices* application_ = nullptr;
};
