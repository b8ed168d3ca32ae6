/*
 * Keeps the change-history rows of one record. Init takes the application services and the system
 * database. Assignment opens the record's rows ordered by date and reads the first and last dates.
 * Update adds one row per assignment, and RemoveHistory deletes the rows. Update returns false
 * until Assignment has run, and fails unless Init supplied a system database. A rollback on the
 * kept connection undoes a pending row through the callback that KeepForRollback registers.
 */
#include "records/CHistory.h"

#include "base/ApplicationServices.h"
#include "base/mGlobFc.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "records/RecordError.h"
#include "sysdb/CSysDatabase.h"

CHistory::CHistory() : rows_(std::make_unique<Recordset>()) {}

CHistory::~CHistory() {
    // Closes the recordset only if it is open, so destroying an object that was never assigned
    // does nothing to the database.
    CloseRows();
}

bool CHistory::Init(ApplicationServices* application) {
    status_ = Initialising;
    try {
        // A null application keeps the one from an earlier call; false is returned only when none
        // was ever given.
        if (application) {
            application_ = application;
            sysDatabase_ = application->SysDatabase();
        }
        if (!application_)
            return false;
        // Only closes rows left from an earlier assignment; state_ keeps its value.
        CloseRows();
        status_ = Ready;
        return true;
    } catch (...) {
        RecordError::Report(QStringLiteral("Objekt historie se nezdařilo inicializovat!"));
        return false;
    }
}

bool CHistory::Assignment(qint32 ID, Connection* connection) {
    status_ = Assigning;
    state_ = NotAssigned;
    try {
        // connection_ is a QPointer, so if the kept connection is destroyed it reads null and the
        // next argument is taken.
        if (!connection_)
            connection_ = connection;
        id_ = ID;
        CloseRows();
        // The rows are ordered by datum, so the first row holds the creation date and the last
        // holds the latest change.
        rows_->Open(WithID(SelectSql, id_), connection_.data(), adOpenStatic, adLockOptimistic);
        if (rows_->RecordCount() == 0) {
            // A record with no history yet gets the current time for both dates.
            mekeDate_ = lastUpdateDate_ = QDateTime::currentDateTime();
        } else {
            rows_->MoveFirst();
            mekeDate_ = rows_->Value(QStringLiteral("datum")).toDateTime();
            rows_->MoveLast();
            lastUpdateDate_ = rows_->Value(QStringLiteral("datum")).toDateTime();
        }
        status_ = Ready;
        state_ = Assigned;
        // Cleared so the next Update adds exactly one row for this assignment.
        written_ = false;
        return true;
    } catch (...) {
        RecordError::Report(QStringLiteral("Objekt historie se nezdařil asociovat se záznamem!"));
        return false;
    }
}

bool CHistory::Update() {
    if (state_ == NotAssigned)
        return false;
    try {
        // After the first successful write, further calls return true without adding rows.
        if (!written_) {
            if (!sysDatabase_)
                throw DbError(DbError::NotAllowedInContext,
                              QStringLiteral("Systémová databáze není k dispozici."));
            KeepForRollback();
            const QDateTime now = QDateTime::currentDateTime();
            rows_->AddNew({QStringLiteral("datum"), QStringLiteral("ID"), QStringLiteral("user_id"),
                           QStringLiteral("UserID")},
                          {now, id_, sysDatabase_->Guarantee(), sysDatabase_->ActiveUserID()});
            lastUpdateDate_ = now;
            written_ = true;
        }
        return true;
    } catch (...) {
        RecordError::Report(QStringLiteral("Zápis do historie změn záznamu se nezdařil!"));
        return false;
    }
}

// A save rolled back after its history row was written has no history row:
// the next save writes one. Noted before the row is written, so that it is
// undone after the row's own undo has put the row back as an addition, which
// is then dropped.
void CHistory::KeepForRollback() {
    if (!connection_)
        return;
    connection_->OnRollback(
        [self = this, alive = std::weak_ptr<bool>(alive_), id = id_, date = lastUpdateDate_] {
            // Skipped when the object is gone or has since been bound to another record.
            if (alive.expired() || self->id_ != id)
                return;
            self->written_ = false;
            self->lastUpdateDate_ = date;
            // Cancels the addition only while the rows are still open and in add mode.
            if (self->rows_ && self->rows_->State() == adStateOpen && self->rows_->EditMode() == adEditAdd)
                self->rows_->CancelUpdate();
        });
}

bool CHistory::RemoveHistory(qint32 ID) {
    if (ID == 0 && id_ == 0)
        return false;
    if (status_ != Ready)
        return false;
    try {
        // With id_ 42, RemoveHistory(0) and RemoveHistory(42) delete record 42 and unbind it;
        // RemoveHistory(7) deletes record 7 and keeps the binding.
        const qint32 target = ID != 0 ? ID : id_;
        if (target == id_) {
            CloseRows();
            state_ = NotAssigned;
            id_ = 0;
        }
        if (!connection_)
            throw DbError(DbError::ConnectionClosed, QStringLiteral("Spojení s databází není otevřené."));
        connection_->Execute(WithID(DeleteSql, target));
        return true;
    } catch (...) {
        RecordError::Report(QStringLiteral("Historii změn se nazdařilo odstranit!"));
        return false;
    }
}

void CHistory::CloseRows() {
    if (rows_ && rows_->State() == adStateOpen)
        rows_->Close();
}

QString CHistory::WithID(const QString& sql, qint32 id) const {
    // Replaces every '?', so SelectSql with 42 becomes "... WHERE (ID = 42) ORDER BY datum".
    return QString(sql).replace(QLatin1Char('?'), QString::number(id));
}
