#pragma once

#include "db/DbError.h"
#include "db/ServerLocation.h"
#include "db/SqlEngine.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>
#include <functional>
#include <memory>
#include <optional>

struct pg_conn;
typedef struct pg_conn PGconn;
struct pg_result;
typedef struct pg_result PGresult;

// One session with a PostgreSQL server, opened through Qt's QPSQL driver and
// spoken to through libpq on the driver's handle.
//
// The program's record manager, its records and its code lists share one
// session per catalogue (Shared); the system database keeps one of its own.
// A server allows a hundred sessions by default, and a program that took one
// per code list would shut out the seventh colleague.
//
// The session outlives what happens to the server: a session the server ended
// (a restart, a lost network) is noticed before the next statement and opened
// again, unless a transaction was running on it, which then fails whole. No
// statement waits longer than the deadline: one the server does not answer is
// cancelled, the session given up, and the operation fails with a message
// naming the catalogue.
class ServerSession {
public:
    ~ServerSession();
    ServerSession(const ServerSession&) = delete;
    ServerSession& operator=(const ServerSession&) = delete;

    // The session every caller with the same location and password shares,
    // opened when none is open yet; or one of its own. Throws DbError when
    // the server refuses or cannot be reached.
    static std::shared_ptr<ServerSession> Shared(const ServerLocation& location);
    static std::shared_ptr<ServerSession> Own(const ServerLocation& location);

    // How long a statement waits for another program's lock (the server's
    // lock timeout), and how long for any answer at all before the program
    // gives up on the server; for sessions opened from now on.
    static constexpr int DefaultLockTimeoutMs = 10000;
    static constexpr int DefaultDeadlineMs = 30000;
    static void SetLockTimeout(int milliseconds);
    static void SetDeadline(int milliseconds);
    static int LockTimeout();

    // Told (with the catalogue as the user sees it) each time a lost session
    // was opened again.
    static void SetRenewalNotice(std::function<void(const QString& catalogue)> notice);

    QSqlDatabase Database() const;
    const ServerLocation& Location() const { return location_; }
    bool IsReadOnly() const { return readOnly_; }
    bool HasCzechCollation() const { return czechCollation_; }

    // How a statement may be run again on a new session when the old one
    // turns out to be gone while it runs: a query or a BEGIN changes nothing
    // and is run again; a write is not, since the server may have done it.
    enum class Kind { Read, Write };

    // Runs one statement ("$n" placeholders, UTF-8) and returns its result,
    // owned by the caller (PQclear). Throws DbError with whatFailed when it
    // fails; null only when the driver itself reads a query on the session
    // (the caller then goes through the driver).
    PGresult* Run(const QByteArray& statement, const QVariantList& values, const QString& whatFailed,
                  Kind kind);

    // The transaction of a save, and the savepoints of the rows written in
    // it (a row outside one gets a transaction of its own).
    void Begin();
    void Commit();
    void Rollback();
    bool InTransaction() const { return inTransaction_; }
    void BeginRowWrite();
    void CommitRowWrite();
    void RollbackRowWrite();
    // Why the running transaction can no longer commit: a statement failed
    // outside a savepoint (the server then refuses everything up to the
    // rollback), a lock could not be waited out, or the session was lost.
    std::optional<DbError> TransactionFailure() const;
    // What the program keeps about the running transaction (see SqlEngine).
    TransactionState& Transaction() { return transaction_; }

    // The error for a failure the driver reports: SQLSTATE in the text, the
    // layer's own numbers for a lock, a read-only catalogue and missing rights.
    DbError ErrorFrom(const QString& state, const QString& serverText, const QString& whatFailed) const;
    static DbError ErrorFor(const ServerLocation& location, const QString& state, const QString& serverText,
                            const QString& whatFailed);

private:
    explicit ServerSession(const ServerLocation& location);
    void Connect();
    void ReadSessionState();
    PGconn* LiveHandle(const QString& whatFailed);
    void Renew(const QString& whatFailed);
    void GiveUpAfterDeadline(PGconn* handle);
    [[noreturn]] void FailLost(const QString& whatFailed, const QString& serverText);
    void NoteFailure(const DbError& error, bool breaksTransaction);
    void ExecControl(const char* statement, const QString& whatFailed);
    void EndTransaction();
    QString Described() const;

    ServerLocation location_;
    QString qtName_;
    int lockTimeoutMs_;
    int deadlineMs_;
    bool readOnly_ = false;
    bool czechCollation_ = false;
    bool lost_ = false;
    bool inTransaction_ = false;
    QList<bool> rowWriteOwned_;
    std::optional<DbError> firstFailure_;
    std::optional<DbError> brokenBy_;
    TransactionState transaction_;
};
