#pragma once

#include <QDateTime>
#include <QPointer>
#include <QString>
#include <memory>

class ApplicationServices;
class CSysDatabase;
class Connection;
class Recordset;

// The change history of one record: who saved it and when. Gives the record's
// creation date (the first entry) and last-change date (the last entry), adds
// one entry per opening of the record however often it is saved, and deletes
// the entries when the record is removed.
class CHistory {
public:
    enum StatusValue : qint32 { NotInitialised = 0, Initialising = 1, Assigning = 2, Ready = -1 };
    enum StateValue : qint32 { NotAssigned = 0, Assigned = -1 };

    static inline const QString SelectSql =
        QStringLiteral("SELECT datum, ID, user_id, UserID From HISTORIE WHERE (ID = ?) ORDER BY datum");
    static inline const QString DeleteSql = QStringLiteral("DELETE FROM HISTORIE WHERE (ID = ?)");

    CHistory();
    ~CHistory();
    CHistory(const CHistory&) = delete;
    CHistory& operator=(const CHistory&) = delete;

    bool Init(ApplicationServices* application);
    // Binds to a record and reads its dates. The first connection given is kept
    // for the life of the object; later ones are ignored.
    bool Assignment(qint32 ID, Connection* connection);
    // Adds the entry for a save, once per assignment.
    bool Update();
    // Deletes every entry of a record (0 = the assigned one).
    bool RemoveHistory(qint32 ID = 0);

    QDateTime LastUpdateDate() const { return lastUpdateDate_; }
    QDateTime MekeDate() const { return mekeDate_; }
    ApplicationServices* Application() const { return application_; }
    qint32 ID() const { return id_; }
    qint32 Status() const { return status_; }
    qint32 State() const { return state_; }

private:
    void KeepForRollback();
    void CloseRows();
    QString WithID(const QString& sql, qint32 id) const;

    qint32 id_ = 0;
    std::unique_ptr<Recordset> rows_;
    // Gone with the object: tells an undo noted on the connection that there
    // is nothing left to put back.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    bool written_ = false;
    QDateTime mekeDate_;
    QDateTime lastUpdateDate_;
    qint32 status_ = NotInitialised;
    qint32 state_ = NotAssigned;
    QPointer<Connection> connection_;
    ApplicationServices* application_ = nullptr;
    CSysDatabase* sysDatabase_ = nullptr;
};
