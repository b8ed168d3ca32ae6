#pragma once

#include "codelists/DialChangeListener.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>

class ACDial;
class ApplicationServices;
class CDataFiles;
class CDials;
class CHistory;
class CReferences;
class CSysDatabase;
class Connection;
class Recordset;
class RecordEditorWindow;

// One open data-set record: loads a stored record or prepares a new one, holds
// its own copies of the code lists, its three link lists and its history,
// tracks changes, decides who may change it, validates and saves in a fixed
// order, cancels and removes.
//
// Record objects are made only by the record manager, which owns them (as its
// QObject children) until they close themselves: on the manager's CloseAllDF,
// on log-off, or when the manager goes. A closed record has released
// everything it held, answers no event any more and deletes itself once control
// returns to the event loop.
class CDataFile : public QObject, public DialChangeListener {
    Q_OBJECT

public:
    enum StatusValue : qint32 { NotInitialised = 0, Initialising = 1, Ready = -1 };
    enum StateValue : qint32 { NoRecord = 0, Loaded = 1, New = 2, Changed = -1 };
    enum Kind : qint32 { WithLocalisation = 1, WithoutLocalisation = 2 };

    // The single- and multi-choice code lists a record keeps a copy of.
    static const QStringList& MultiChoiceNames();
    static const QStringList& SingleChoiceNames();
    // The link lists in the order they are bound and saved, with their kinds.
    static const QStringList& ReferenceKeys();

    explicit CDataFile(QObject* parent = nullptr);
    ~CDataFile() override;

    // The joined OBJECT_STANDARD/DS row; text fields bind to it.
    Recordset* rsDataFile() const { return rs_.get(); }
    // The record's copy of a code list (the name in any letter case); throws
    // std::out_of_range for a name the record holds no copy of.
    std::shared_ptr<ACDial> LocalDials(const QString& name) const;
    void ShowEdit();
    bool AddNew(qint32 kind);
    bool Edit(qint32 ID);
    bool Update();
    // 0 removes this record; the caller's variable then receives its identifier.
    bool Remove(qint32& ID);
    void CancelUpdate();
    qint32 TypeDataFile() const { return status_ == Ready ? typeDataFile_ : 0; }
    qint32 Status() const { return status_; }
    qint32 State() const { return state_; }
    bool Editable() const { return editable_; }
    qint32 IDRecord() const { return idRecord_; }
    // The link list under its key (in any letter case); throws
    // std::out_of_range for another key.
    CReferences* References(const QString& key) const;
    QString Owner() const { return owner_; }

    // For the record manager, the link lists, the section pages and the code lists.
    bool Init(ApplicationServices* application, CDataFiles* manager);
    Connection* ActiveConnection() const;
    CHistory* History() const { return history_.get(); }
    void NotifyDialChange(ACDial* dial) override;
    Connection* RecordConnection() const override;
    void NotifyReferenceChange(CReferences* references);

    // The editor window, while the record has one.
    RecordEditorWindow* Editor() const;
    // True once the record has closed itself.
    bool IsClosed() const { return closed_; }

signals:
    void ChangeInit(bool& NewInit);
    void WillChange();

private slots:
    void moSysDatabase_BeforeLogOff(bool& Cancel);
    void moSysDatabase_LogChange(bool LogInNow);
    void ParentDataFiles_CloseAllDF(bool& OnlyHidden);
    void ParentDataFiles_WillEdit(qint32 ID, CDataFile*& record);
    void rs_WillChangeField(const QString& Name, const QVariant& Value, bool& Cancel);

private:
    bool InitLocalDials();
    bool BindDials();
    bool BindReferences();
    void AcceptChange();
    void SaveNewRows();
    // Throws WriteConflict when the stored record is gone (removed elsewhere).
    void RequireStoredRecord() const;
    void RequireCommittableTransaction() const;
    Connection& RequiredConnection() const;
    // Opens the table's row of this record, adds it and copies the joined row into it.
    void PrepareRow(Recordset& target, const QString& sql);
    bool IsConnectionOpen() const;
    void CloseRecordset();
    void UnloadEditor();
    void Close();
    void Terminate();
    QString QueryFor(qint32 stringNumber, qint32 ID) const;

    qint32 status_ = NotInitialised;
    qint32 state_ = NoRecord;
    qint32 typeDataFile_ = 0;
    qint32 idRecord_ = 0;
    bool editable_ = false;
    QString owner_;
    bool closed_ = false;
    // Set while the record writes its own fields (filling a new row, saving),
    // which are no change made by the user.
    bool ownChange_ = false;
    // Whether the last save wrote everything: a code list, link list or
    // history that failed keeps its changes pending although the save counts
    // as done.
    bool lastSaveComplete_ = false;

    std::unique_ptr<Recordset> rs_;
    QList<std::shared_ptr<ACDial>> localDials_;
    QList<CReferences*> references_; // owned as QObject children, in ReferenceKeys order
    std::unique_ptr<CHistory> history_;
    QPointer<RecordEditorWindow> editor_;
    QPointer<CDataFiles> parentDataFiles_;
    QPointer<CSysDatabase> moSysDatabase_;
    ApplicationServices* application_ = nullptr;
    CDials* dials_ = nullptr;
    QPointer<Connection> connection_;
};
