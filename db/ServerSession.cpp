#include "db/ServerSession.h"

#include "db/PostgresClient.h"

#include <QHash>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <libpq-fe.h>
#include <sys/socket.h>

#include <thread>

namespace {

const QString DriverName = QStringLiteral("QPSQL");

int lockTimeoutMs = ServerSession::DefaultLockTimeoutMs;
int deadlineMs = ServerSession::DefaultDeadlineMs;
std::function<void(const QString&)> renewalNotice;

// A cancelled statement's answer is waited for this long at most before the
// session is given up.
constexpr int CancelGraceMs = 2000;

QString NextQtName() {
    static quint64 counter = 0;
    return QStringLiteral("lumiskop-server-session-%1").arg(++counter);
}

QHash<QString, std::weak_ptr<ServerSession>>& SharedSessions() {
    static QHash<QString, std::weak_ptr<ServerSession>> sessions;
    return sessions;
}

// The SQLSTATE classes and codes the program tells apart.
bool IsLockFailure(const QString& state) {
    return state == QLatin1String("55P03") || state == QLatin1String("40P01") ||
           state == QLatin1String("40001") || state == QLatin1String("57014");
}

// The server ended the session (shut down, restarted, crashed) or the line to
// it failed.
bool IsSessionEnd(const QString& state) {
    return state.startsWith(QLatin1String("08")) || state == QLatin1String("57P01") ||
           state == QLatin1String("57P02") || state == QLatin1String("57P03");
}

// The first line of libpq's text about a failed connection, without its
// "connection to server ... failed:" prefix, which repeats the location.
QString ServerReason(const QString& driverText) {
    QString text = driverText.trimmed();
    const qsizetype failed = text.indexOf(QLatin1String("failed: "));
    if (text.startsWith(QLatin1String("connection to server")) && failed > 0)
        text = text.mid(failed + 8);
    return text.simplified();
}

// Why a connection was refused, in the user's words, from libpq's text (the
// server sends no code a client can read before the session exists).
QString RefusalReason(const ServerLocation& location, const QString& reason) {
    const auto says = [&reason](const char* words) { return reason.contains(QLatin1String(words)); };
    if (says("password authentication failed") || says("no password supplied") ||
        says("password is required") || says("SCRAM authentication"))
        return QStringLiteral("Server odmítl heslo uživatele '%1'.").arg(location.User);
    if (says("role \"") && says("does not exist"))
        return QStringLiteral("Uživatel '%1' na serveru neexistuje.").arg(location.User);
    if (says("database \"") && says("does not exist"))
        return QStringLiteral("Databáze '%1' na serveru neexistuje.").arg(location.Database);
    if (location.Host.startsWith(QLatin1Char('/')) && says("No such file or directory"))
        return QStringLiteral("Ve složce '%1' není soket serveru PostgreSQL: server neběží, nebo naslouchá "
                              "jinde.")
            .arg(location.Host);
    if (says("Connection refused"))
        return QStringLiteral("Server spojení nepřijímá: neběží, nebo naslouchá na jiné adrese či portu.");
    if (says("timeout expired"))
        return QStringLiteral("Server neodpovídá.");
    if (says("could not translate host name"))
        return QStringLiteral("Název serveru '%1' nelze přeložit na adresu.").arg(location.Host);
    if (says("no pg_hba.conf entry") || says("not permitted") || says("permission denied"))
        return QStringLiteral("Server přihlášení uživatele '%1' k databázi '%2' nepovoluje.")
            .arg(location.User, location.Database);
    return QStringLiteral("Server není dostupný nebo přihlášení odmítl.");
}

} // namespace

void ServerSession::SetLockTimeout(int milliseconds) {
    lockTimeoutMs = milliseconds;
}

void ServerSession::SetDeadline(int milliseconds) {
    deadlineMs = milliseconds;
}

int ServerSession::LockTimeout() {
    return lockTimeoutMs;
}

void ServerSession::SetRenewalNotice(std::function<void(const QString&)> notice) {
    renewalNotice = std::move(notice);
}

ServerSession::ServerSession(const ServerLocation& location)
    : location_(location), qtName_(NextQtName()), lockTimeoutMs_(lockTimeoutMs), deadlineMs_(deadlineMs) {}

ServerSession::~ServerSession() {
    {
        QSqlDatabase db = QSqlDatabase::database(qtName_, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(qtName_);
}

std::shared_ptr<ServerSession> ServerSession::Own(const ServerLocation& location) {
    std::shared_ptr<ServerSession> session(new ServerSession(location));
    session->Connect();
    return session;
}

// Sessions with other settings (a test's short lock timeout) are not shared.
std::shared_ptr<ServerSession> ServerSession::Shared(const ServerLocation& location) {
    const QString key = QStringLiteral("%1\n%2\n%3\n%4")
                            .arg(location.ToString(), location.Password)
                            .arg(lockTimeoutMs)
                            .arg(deadlineMs);
    auto& sessions = SharedSessions();
    if (std::shared_ptr<ServerSession> open = sessions.value(key).lock())
        return open;
    std::shared_ptr<ServerSession> session = Own(location);
    sessions.insert(key, session);
    return session;
}

QSqlDatabase ServerSession::Database() const {
    return QSqlDatabase::database(qtName_, false);
}

QString ServerSession::Described() const {
    return location_.Describe();
}

// The lock timeout and the keepalives go with the connection's start-up (no
// round trip of their own); libpq applies them again when the session is
// opened anew.
void ServerSession::Connect() {
    if (!QSqlDatabase::isDriverAvailable(DriverName))
        throw DbError(DbError::EngineFailure,
                      QStringLiteral("Ovladač databáze PostgreSQL (QPSQL) není nainstalován."));
    const int connectSeconds = std::clamp((deadlineMs_ + 999) / 1000, 2, 10);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(DriverName, qtName_);
        db.setHostName(location_.Host);
        if (location_.Port > 0)
            db.setPort(location_.Port);
        db.setDatabaseName(location_.Database);
        db.setUserName(location_.User);
        db.setPassword(location_.Password);
        db.setConnectOptions(QStringLiteral("connect_timeout=%1;application_name=Lumiskop;keepalives=1;"
                                            "keepalives_idle=30;keepalives_interval=10;keepalives_count=3;"
                                            "tcp_user_timeout=%2;options='-c lock_timeout=%3'")
                                 .arg(connectSeconds)
                                 .arg(deadlineMs_)
                                 .arg(lockTimeoutMs_));
        db.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
    }
    Renew(QString());
}

// Opens the session (again): the driver makes a new libpq session behind the
// same Qt connection.
void ServerSession::Renew(const QString& whatFailed) {
    QSqlDatabase db = Database();
    const bool again = db.isOpen() || lost_;
    db.close();
    if (!db.open()) {
        const QString reason = ServerReason(db.lastError().databaseText());
        QString text = QStringLiteral("Katalog na serveru PostgreSQL '%1' se nepodařilo otevřít. %2")
                           .arg(Described(), RefusalReason(location_, reason));
        if (!reason.isEmpty())
            text += QStringLiteral(" (Server: %1)").arg(reason);
        if (!whatFailed.isEmpty())
            text = whatFailed + QLatin1Char(' ') + text;
        throw DbError(DbError::FileNotFound, text);
    }
    lost_ = false;
    ReadSessionState();
    if (again && renewalNotice)
        renewalNotice(location_.ToString());
}

// A database (or a standby) that takes no writes is a read-only catalogue.
// Czech order where the server has it (a server built with ICU); else letter
// case aside at least.
void ServerSession::ReadSessionState() {
    PGresult* result = Run("SELECT current_setting('default_transaction_read_only') = 'on', "
                           "EXISTS (SELECT 1 FROM pg_collation WHERE collname = 'cs-CZ-x-icu')",
                           {}, QStringLiteral("Spojení se serverem se nepodařilo nastavit."), Kind::Read);
    const auto clear = qScopeGuard([result] { PQclear(result); });
    readOnly_ = result != nullptr && PQntuples(result) > 0 && PQgetvalue(result, 0, 0)[0] == 't';
    czechCollation_ = result != nullptr && PQntuples(result) > 0 && PQgetvalue(result, 0, 1)[0] == 't';
}

// A session the server ended while it was idle has its last words (and the
// end of the line) waiting in the socket: reading them without waiting tells
// that it is gone before a statement is sent.
PGconn* ServerSession::LiveHandle(const QString& whatFailed) {
    PGconn* handle = lost_ ? nullptr : PostgresClient::Handle(Database());
    if (handle != nullptr && PQstatus(handle) == CONNECTION_OK) {
        if (PQtransactionStatus(handle) == PQTRANS_ACTIVE)
            return nullptr; // the driver still reads a query of its own
        PQconsumeInput(handle);
        if (PQstatus(handle) == CONNECTION_OK)
            return handle;
    }
    lost_ = true;
    if (inTransaction_)
        FailLost(whatFailed, QString());
    Renew(whatFailed);
    return PostgresClient::Handle(Database());
}

PGresult* ServerSession::Run(const QByteArray& statement, const QVariantList& values,
                             const QString& whatFailed, Kind kind) {
    for (int attempt = 0;; ++attempt) {
        PGconn* handle = LiveHandle(whatFailed);
        if (handle == nullptr)
            return nullptr;
        bool timedOut = false;
        PGresult* result = PostgresClient::Send(handle, statement, values, deadlineMs_, timedOut);
        if (timedOut) {
            GiveUpAfterDeadline(handle);
            const DbError error(DbError::ServerNotAnswering,
                                whatFailed +
                                    QStringLiteral(" Server neodpovídá: katalog '%1' neodpověděl do %2 s.")
                                        .arg(Described())
                                        .arg((deadlineMs_ + 999) / 1000));
            NoteFailure(error, true);
            throw error;
        }
        if (result != nullptr && PostgresClient::Succeeded(result))
            return result;
        const QString state = PostgresClient::ErrorState(result);
        const QString text = PostgresClient::ErrorText(handle, result);
        PQclear(result);
        if (PQstatus(handle) == CONNECTION_BAD || IsSessionEnd(state)) {
            lost_ = true;
            if (!inTransaction_ && kind == Kind::Read && attempt == 0)
                continue;
            FailLost(whatFailed, text);
        }
        const DbError error = ErrorFrom(state, text, whatFailed);
        NoteFailure(error, error.Number() == DbError::CatalogueBusy);
        throw error;
    }
}

// The server may only be slow: asked to cancel, it answers at once. One that
// does not answer even then is given up: the line is cut, so the server
// rolls back whatever the session held when it comes back, and the next
// statement opens a new session. The cancel request waits for the server as
// well, so it is sent from a thread of its own.
void ServerSession::GiveUpAfterDeadline(PGconn* handle) {
    if (PGcancel* cancel = PQgetCancel(handle)) {
        std::thread([cancel] {
            char error[256];
            PQcancel(cancel, error, sizeof error);
            PQfreeCancel(cancel);
        }).detach();
    }
    if (PostgresClient::Drain(handle, std::min(CancelGraceMs, deadlineMs_)))
        return;
    lost_ = true;
    if (const int socket = PQsocket(handle); socket >= 0)
        shutdown(socket, SHUT_RDWR);
}

void ServerSession::FailLost(const QString& whatFailed, const QString& serverText) {
    lost_ = true;
    QString text =
        whatFailed + QStringLiteral(" Spojení se serverem katalogu '%1' bylo přerušeno").arg(Described());
    if (!serverText.isEmpty())
        text += QStringLiteral(" (%1)").arg(serverText.simplified());
    text += inTransaction_
                ? QStringLiteral("; neuložilo se nic z rozpracovaných změn. Zkuste to prosím znovu.")
                : QStringLiteral(". Zkuste to prosím znovu.");
    const DbError error(DbError::SessionLost, text);
    NoteFailure(error, true);
    throw error;
}

void ServerSession::NoteFailure(const DbError& error, bool breaksTransaction) {
    if (!inTransaction_)
        return;
    if (!firstFailure_)
        firstFailure_ = error;
    if (breaksTransaction && !brokenBy_)
        brokenBy_ = error;
}

std::optional<DbError> ServerSession::TransactionFailure() const {
    if (!inTransaction_)
        return std::nullopt;
    if (brokenBy_)
        return brokenBy_;
    PGconn* handle = lost_ ? nullptr : PostgresClient::Handle(Database());
    if (handle != nullptr && PQtransactionStatus(handle) == PQTRANS_INERROR)
        return firstFailure_ ? firstFailure_
                             : DbError(DbError::EngineFailure,
                                       QStringLiteral("Příkaz transakce se nezdařil a server ji zrušil."));
    return std::nullopt;
}

void ServerSession::ExecControl(const char* statement, const QString& whatFailed) {
    const Kind kind = qstrcmp(statement, "BEGIN") == 0 ? Kind::Read : Kind::Write;
    if (PGresult* result = Run(statement, {}, whatFailed, kind)) {
        PQclear(result);
        return;
    }
    QSqlQuery query(Database());
    if (!query.exec(QString::fromLatin1(statement)))
        throw ErrorFrom(query.lastError().nativeErrorCode(), query.lastError().databaseText(), whatFailed);
}

void ServerSession::EndTransaction() {
    inTransaction_ = false;
    rowWriteOwned_.clear();
    firstFailure_.reset();
    brokenBy_.reset();
}

void ServerSession::Begin() {
    ExecControl("BEGIN", QStringLiteral("Transakci se nepodařilo zahájit."));
    EndTransaction();
    inTransaction_ = true;
}

// Sent to a transaction the server already refuses, COMMIT is answered with a
// rollback and no error: such a transaction is rolled back here and reported
// with the failure that broke it.
void ServerSession::Commit() {
    const QString what = QStringLiteral("Změny se nepodařilo potvrdit.");
    if (const std::optional<DbError> failure = TransactionFailure()) {
        Rollback();
        throw DbError(failure->Number(),
                      what + QStringLiteral(" Nic z nich nebylo uloženo: ") + failure->Description());
    }
    PGresult* result = nullptr;
    try {
        result = Run("COMMIT", {}, what, Kind::Write);
    } catch (const DbError&) {
        EndTransaction();
        throw;
    }
    EndTransaction();
    if (result == nullptr)
        return;
    const bool rolledBack = qstrcmp(PQcmdStatus(result), "ROLLBACK") == 0;
    PQclear(result);
    if (rolledBack)
        throw DbError(DbError::EngineFailure,
                      what + QStringLiteral(" Server transakci nepotvrdil a vrátil ji: nic nebylo uloženo."));
}

// The server rolls back a lost session's transaction by itself.
void ServerSession::Rollback() {
    if (!inTransaction_)
        return;
    const bool gone = lost_;
    EndTransaction();
    if (!gone)
        ExecControl("ROLLBACK", QStringLiteral("Změny se nepodařilo vrátit."));
}

// A savepoint needs an open transaction: outside one, a row's statements get
// a transaction of their own.
void ServerSession::BeginRowWrite() {
    if (inTransaction_) {
        ExecControl("SAVEPOINT lumiskop_row", QStringLiteral("Zápis záznamu se nepodařilo zahájit."));
        rowWriteOwned_.append(false);
    } else {
        Begin();
        rowWriteOwned_.append(true);
    }
}

void ServerSession::CommitRowWrite() {
    const bool owned = !rowWriteOwned_.isEmpty() && rowWriteOwned_.takeLast();
    if (owned)
        Commit();
    else
        ExecControl("RELEASE SAVEPOINT lumiskop_row",
                    QStringLiteral("Zápis záznamu se nepodařilo dokončit."));
}

void ServerSession::RollbackRowWrite() {
    const bool owned = !rowWriteOwned_.isEmpty() && rowWriteOwned_.takeLast();
    if (owned) {
        Rollback();
        return;
    }
    const QString what = QStringLiteral("Zápis záznamu se nepodařilo vrátit.");
    ExecControl("ROLLBACK TO SAVEPOINT lumiskop_row", what);
    ExecControl("RELEASE SAVEPOINT lumiskop_row", what);
}

DbError ServerSession::ErrorFrom(const QString& state, const QString& serverText,
                                 const QString& whatFailed) const {
    return ErrorFor(location_, state, serverText, whatFailed);
}

// SQLSTATE codes are five characters, not numbers: they go into the text, and
// the number is the layer's own.
DbError ServerSession::ErrorFor(const ServerLocation& location, const QString& state,
                                const QString& serverText, const QString& whatFailed) {
    const QString where = QStringLiteral(" '%1'").arg(location.Describe());
    if (IsLockFailure(state))
        return DbError(DbError::CatalogueBusy,
                       whatFailed + QStringLiteral(" Katalog%1 právě používá jiný program. "
                                                   "Zkuste to prosím znovu za chvíli.")
                                        .arg(where));
    if (state == QLatin1String("25006"))
        return DbError(
            DbError::CatalogueReadOnly,
            whatFailed +
                QStringLiteral(" Katalog%1 je jen pro čtení, změny do něj nelze zapsat.").arg(where));
    QString detail = serverText.trimmed();
    if (!state.isEmpty())
        detail = QStringLiteral("[%1] %2").arg(state, detail);
    if (state == QLatin1String("42501"))
        return DbError(DbError::NoRights,
                       whatFailed +
                           QStringLiteral(" Uživatel '%1' nemá na serveru práva k tabulkám katalogu%2; "
                                          "požádejte správce serveru o jejich přidělení. %3")
                               .arg(location.User, where, detail));
    return DbError(DbError::EngineFailure,
                   detail.isEmpty() ? whatFailed : whatFailed + QLatin1Char(' ') + detail);
}
