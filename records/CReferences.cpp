/*
 * Holds one kind of link rows for a record. Init sets the kind, the owning record, its connection
 * and the query text. Assignment opens the rows plus a clone that a grid edits. Edits on the clone
 * raise WillChange and notify the record. Update writes the clone's pending rows in one batch, and
 * CancelUpdate drops them. Init must succeed before Assignment, which falls back to the
 * application's setting for a connection. ownChange_ keeps this object's own writes to the clone
 * from counting as user edits.
 */
#include "records/CReferences.h"

#include "base/ApplicationServices.h"
#include "base/DialogHost.h"
#include "base/StringTable.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "records/CDataFile.h"
#include "records/RecordError.h"
#include "sysdb/CSetting.h"
#include "sysdb/CSysDatabase.h"

#include <QScopedValueRollback>

CReferences::CReferences(QObject* parent) : QObject(parent), rows_(std::make_unique<Recordset>()) {}

// The rows are closed first, then the clone and its source are released, and only then the owned
// connection.
CReferences::~CReferences() {
    CloseRows();
    rsLoc_.reset();
    rows_.reset();
    ownConnection_.reset();
}

bool CReferences::Init(qint32 kind, ApplicationServices* application, CDataFile* record) {
    status_ = Initialising;
    try {
        if (application)
            application_ = application;
        if (!application_)
            return false;
        // Only kinds 2, 3 and 5 are accepted; any other leaves the previous kind in place.
        if (kind != KindUsage && kind != KindSample && kind != KindAcquisition)
            return false;
        kind_ = kind;
        // A record is needed on the first call; a later call may pass null to keep the previous
        // one.
        if (!record && !record_)
            return false;
        if (record) {
            record_ = record;
            connection_ = record->ActiveConnection();
            id_ = record->IDRecord();
        }
        // The query is chosen by kind: kind 3 loads string 30001 + 300 = 30301.
        sql_ = StringTable::Load(30001 + 100 * kind_);
        const CSetting* setting = application_->Setting();
        const CSysDatabase* sysDatabase = application_->SysDatabase();
        // Both the setting and the system database must report status -1.
        if (!setting || !sysDatabase || setting->Status() != -1 || sysDatabase->Status() != -1)
            return false;
        CloseRows();
        // Reset so that Update and CancelUpdate do nothing until the next Assignment.
        state_ = NotAssigned;
        status_ = Ready;
        return true;
    } catch (...) {
        RecordError::Report(QStringLiteral("Objekt Odkazů se nezdařilo inicializovat!"));
        return false;
    }
}

bool CReferences::Assignment(qint32 ID) {
    status_ = Assigning;
    try {
        // 0 takes the record's current identifier, or keeps the previous one when there is no
        // record.
        if (ID != 0)
            id_ = ID;
        else if (record_)
            id_ = record_->IDRecord();
        if (id_ == 0)
            return false;
        // Without a connection from the record, one is opened from the setting's connection string
        // and owned here.
        if (!connection_) {
            ownConnection_ = std::make_unique<Connection>(Connection::SessionUse::Shared);
            ownConnection_->Open(application_->Setting()->ConnectionString());
            connection_ = ownConnection_.get();
        }
        if (connection_->State() != adStateOpen)
            return false;
        if (rows_->State() == adStateOpen)
            rows_->Close();
        // Batch-optimistic locking keeps every change pending in memory until UpdateBatch.
        rows_->Open(QString(sql_).replace(QLatin1Char('?'), QString::number(id_)), connection_.data(),
                    adOpenStatic, adLockBatchOptimistic);
        // The previous clone is released before the new one is made, which also drops its signal
        // connection.
        rsLoc_.reset();
        rsLoc_ = rows_->Clone();
        // DirectConnection runs the handler synchronously, inside the clone's own notification.
        connect(rsLoc_.get(), &Recordset::RecordChangeComplete, this,
                &CReferences::rsLoc_RecordChangeComplete, Qt::DirectConnection);
        status_ = Ready;
        state_ = Assigned;
        return true;
    } catch (...) {
        RecordError::Report(QStringLiteral("Objekt Odkazů se nezdařil asociovat se záznamem!"));
        return false;
    }
}

void CReferences::rsLoc_RecordChangeComplete(EventReasonEnum Reason, qint32 RecordCount) {
    Q_UNUSED(RecordCount);
    if (ownChange_)
        return;
    if (Reason == adRsnAddNew) {
        // A row added in the grid belongs to this record and this kind from the
        // start, so the batch written after the record's own rows stores it
        // under the right identifier.
        QScopedValueRollback guard(ownChange_, true);
        try {
            rsLoc_->setValue(QStringLiteral("ODKAZ_TYP"), kind_);
            rsLoc_->setValue(QStringLiteral("GROPUID"), id_);
        } catch (...) {
            RecordError::Report(QStringLiteral("Objekt Odkazů se nezdařil asociovat se záznamem!"));
        }
    }
    // Any change, not only an addition, marks the object assigned and notifies the listener and
    // the record.
    state_ = Assigned;
    emit WillChange();
    // record_ is a QPointer and reads null once the record is destroyed.
    if (record_)
        record_->NotifyReferenceChange(this);
}

bool CReferences::Update() {
    if (state_ != Assigned || !rsLoc_)
        return false;
    // The guard restores ownChange_ on return or exception, so the notifications raised by the
    // batch write are not reported as edits.
    QScopedValueRollback guard(ownChange_, true);
    try {
        // A row still being edited in the grid belongs to the batch as well.
        if (rsLoc_->EditMode() != adEditNone)
            rsLoc_->Update();
        rsLoc_->UpdateBatch();
        state_ = Assigned;
        emit Change();
        return true;
    } catch (...) {
        // A failure is shown as a plain message box and leaves the changes pending.
        ShowPlainMessage(QStringLiteral("Změny v objektu odkazů se nezdařily zapsat do databáze!"));
        return false;
    }
}

void CReferences::CancelUpdate() {
    if (state_ != Assigned || !rsLoc_)
        return;
    QScopedValueRollback guard(ownChange_, true);
    try {
        // The row being edited is cancelled first, then every other pending change in the batch.
        rsLoc_->CancelUpdate();
        rsLoc_->CancelBatch();
        state_ = Assigned;
        emit CancelChange();
    } catch (...) {
        ShowPlainMessage(QStringLiteral("Změny v objektu odkazů se nezdařily stornovat!"));
    }
}

Connection* CReferences::ActiveConnection() const {
    // Null until Init has found a connection or Assignment has opened one.
    return connection_.data();
}

void CReferences::CloseRows() {
    try {
        if (rsLoc_ && rsLoc_->State() == adStateOpen)
            rsLoc_->Close();
        if (rows_ && rows_->State() == adStateOpen)
            rows_->Close();
    } catch (...) {
        // Closing what is open cannot fail in a way the user could act on.
    }
}

void CReferences::ShowPlainMessage(const QString& text) const {
    // Without an application the box has an empty title.
    const QString title = application_ ? application_->ApplicationName() : QString();
    DialogHost::Current().Message(text, title, DialogHost::Icon::None, DialogHost::Buttons::OK);
}
