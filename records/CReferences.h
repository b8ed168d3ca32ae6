#pragma once

#include "db/DbEnums.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>

class ApplicationServices;
class CDataFile;
class Connection;
class Recordset;

// One list of web links of a record (rows of ODKAZ of one kind). The grid that
// shows the list edits RefRecord directly; the changes stay pending in memory
// until the record is saved (Update) or cancelled (CancelUpdate).
class CReferences : public QObject {
    Q_OBJECT

public:
    enum StatusValue : qint32 { NotInitialised = 0, Initialising = 1, Assigning = 2, Ready = -1 };
    enum StateValue : qint32 { NotAssigned = 0, Assigned = -1 };

    // The link kinds (ODKAZ_TYP) and the keys under which a record holds them.
    static constexpr qint32 KindUsage = 2;       // K_POUZ
    static constexpr qint32 KindSample = 3;      // UKAZKA
    static constexpr qint32 KindAcquisition = 5; // PODMZI

    explicit CReferences(QObject* parent = nullptr);
    ~CReferences() override;

    // Loads the record's links; 0 takes the identifier from the owning record.
    bool Assignment(qint32 ID = 0);
    // Writes every pending change in one batch.
    bool Update();
    // Drops every pending change.
    void CancelUpdate();

    ApplicationServices* Application() const { return application_; }
    QString SQL() const { return sql_; }
    qint32 Status() const { return status_; }
    qint32 State() const { return state_; }
    qint32 Kind() const { return kind_; }
    // The rows a grid binds to; null before the first assignment.
    Recordset* RefRecord() const { return rsLoc_.get(); }

    // For the owning record.
    bool Init(qint32 kind, ApplicationServices* application, CDataFile* record);
    Connection* ActiveConnection() const;

signals:
    void WillChange();
    void Change();
    void CancelChange();

private slots:
    void rsLoc_RecordChangeComplete(EventReasonEnum Reason, qint32 RecordCount);

private:
    void CloseRows();
    void ShowPlainMessage(const QString& text) const;

    QString sql_;
    qint32 kind_ = 0;
    qint32 id_ = 0;
    qint32 status_ = NotInitialised;
    qint32 state_ = NotAssigned;
    std::unique_ptr<Recordset> rows_;
    std::unique_ptr<Recordset> rsLoc_;
    QPointer<Connection> connection_;
    std::unique_ptr<Connection> ownConnection_;
    ApplicationServices* application_ = nullptr;
    QPointer<CDataFile> record_;
    // Set while this object changes its own rows, whose notifications are no
    // change made by the user.
    bool ownChange_ = false;
};
