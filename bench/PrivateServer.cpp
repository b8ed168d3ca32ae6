/*
 * Starts and stops a throw-away PostgreSQL cluster by running an external script with "start" or
 * "stop" and a folder in /tmp named after the process id. Start copies the folder into a static
 * buffer and installs handlers for fatal signals. A crash or interrupt then forks the script's
 * stop before the signal goes on, and Stop undoes both. Execute, Drop and Set each open a short
 * session over the folder's Unix socket as the postgres user.
 */
#include "PrivateServer.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QProcess>
#include <QThread>
#include <QUrl>
#include <csignal>
#include <libpq-fe.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The script path is fixed at build time by the LUMISKOP_PG_SERVER_SCRIPT definition.
const char* const Script = LUMISKOP_PG_SERVER_SCRIPT;

// What the signal handler needs, made before any signal can come: it may not
// allocate.
char stopFolder[512];
// The argument vector for execv points at the static folder buffer, so the handler builds nothing
// at signal time.
const char* stopArguments[] = {Script, "stop", stopFolder, nullptr};
const int FatalSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
constexpr size_t SignalCount = sizeof FatalSignals / sizeof FatalSignals[0];
// Holds the actions that were in place before CatchSignals. ReleaseSignals and the handler put
// them back.
struct sigaction previousActions[SignalCount];

// Stops the server, then hands the signal to whoever handled it before (the
// default, or a sanitizer that reports the crash).
void StopOnSignal(int signal) {
    // An empty folder means the server is already stopped or was never started. Clearing it after
    // the stop keeps a second signal from running stop again. If exec fails, the child leaves with
    // 127. The previous action is then restored and the signal raised again, so that action
    // handles it.
    if (stopFolder[0] != 0) {
        const pid_t child = fork();
        if (child == 0) {
            execv(Script, const_cast<char* const*>(stopArguments));
            _exit(127);
        }
        if (child > 0)
            waitpid(child, nullptr, 0);
        stopFolder[0] = 0;
    }
    for (size_t i = 0; i < SignalCount; ++i)
        if (FatalSignals[i] == signal)
            sigaction(signal, &previousActions[i], nullptr);
    raise(signal);
}

// Each previous action is saved before it is replaced, so it can be restored exactly. The handler
// runs with no flags and an empty mask.
void CatchSignals() {
    struct sigaction action = {};
    action.sa_handler = StopOnSignal;
    sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < SignalCount; ++i) {
        sigaction(FatalSignals[i], nullptr, &previousActions[i]);
        // A signal the caller ignores (Ctrl+C for a job in the background) stays ignored.
        if (previousActions[i].sa_handler != SIG_IGN)
            sigaction(FatalSignals[i], &action, nullptr);
    }
}

void ReleaseSignals() {
    for (size_t i = 0; i < SignalCount; ++i)
        sigaction(FatalSignals[i], &previousActions[i], nullptr);
}

// The environment gives the script the server options: durable fsync, minimal WAL and no WAL
// senders. It waits up to 120 seconds. A timeout, a crash or a nonzero exit counts as failure,
// reported with the script's stderr or, if that is empty, a message naming the script and command.
bool RunScript(const QString& command, const QString& folder, QString& error) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LUMISKOP_PG_SERVER_OPTIONS"),
                       QStringLiteral("-c fsync=on -c wal_level=minimal -c max_wal_senders=0"));
    process.setProcessEnvironment(environment);
    process.start(QString::fromUtf8(Script), {command, folder});
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        error = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
        if (error.isEmpty())
            error = QStringLiteral("%1 %2 selhal").arg(QString::fromUtf8(Script), command);
        return false;
    }
    return true;
}

} // namespace

PrivateServer::~PrivateServer() {
    Stop();
}

// The encoded path plus its terminating zero must fit in stopFolder, so 511 bytes fit and 512 are
// refused. Signals are caught before the script runs, so a crash during start still stops the
// server. A failed start goes through Stop, which stops a half-started cluster and releases the
// handlers.
bool PrivateServer::Start(QString& error) {
    const QString folder =
        QStringLiteral("/tmp/lumiskop-bench-pg-%1").arg(QCoreApplication::applicationPid());
    const QByteArray encoded = folder.toLocal8Bit();
    if (size_t(encoded.size()) >= sizeof stopFolder) {
        error = QStringLiteral("Cesta serveru je příliš dlouhá.");
        return false;
    }
    qstrcpy(stopFolder, encoded.constData());
    CatchSignals();
    folder_ = folder;
    if (!RunScript(QStringLiteral("start"), folder, error)) {
        Stop();
        return false;
    }
    return true;
}

// An empty folder_ means not running, so calling Stop twice, as the destructor may, does nothing
// the second time. Errors from the stop script are ignored.
void PrivateServer::Stop() {
    if (folder_.isEmpty())
        return;
    QString ignored;
    RunScript(QStringLiteral("stop"), folder_, ignored);
    folder_.clear();
    stopFolder[0] = 0;
    ReleaseSignals();
}

// The socket folder goes as the host query parameter, percent-encoded except for "/". libpq treats
// a path given as host as a Unix-socket directory.
QString PrivateServer::Location(const QString& database) const {
    return QStringLiteral("postgresql://postgres@/%1?host=%2")
        .arg(database, QString::fromUtf8(QUrl::toPercentEncoding(folder_, "/")));
}

// Each call opens and closes its own session to the postgres database. PQfinish runs even after a
// failed connect, because libpq returns an object either way, and the message is read before it.
bool PrivateServer::Execute(const QString& sql, QString& error) const {
    const QByteArray host = folder_.toLocal8Bit();
    const char* keywords[] = {"host", "dbname", "user", nullptr};
    const char* values[] = {host.constData(), "postgres", "postgres", nullptr};
    PGconn* connection = PQconnectdbParams(keywords, values, 0);
    bool ok = PQstatus(connection) == CONNECTION_OK;
    if (ok) {
        PGresult* result = PQexec(connection, sql.toUtf8().constData());
        ok = PQresultStatus(result) == PGRES_COMMAND_OK || PQresultStatus(result) == PGRES_TUPLES_OK;
        PQclear(result);
    }
    if (!ok)
        error = QString::fromUtf8(PQerrorMessage(connection)).trimmed();
    PQfinish(connection);
    return ok;
}

// Errors are ignored, so dropping a missing database passes quietly. FORCE ends other sessions
// first. The name goes inside double quotes.
void PrivateServer::Drop(const QString& database) const {
    QString ignored;
    Execute(QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(database), ignored);
}

// The value is inserted as given, so the caller supplies any quoting it needs. The reload makes
// the change take effect.
bool PrivateServer::Set(const QString& name, const QString& value, QString& error) const {
    const QString change = value.isEmpty() ? QStringLiteral("ALTER SYSTEM RESET %1").arg(name)
                                           : QStringLiteral("ALTER SYSTEM SET %1 = %2").arg(name, value);
    if (!Execute(change, error) || !Execute(QStringLiteral("SELECT pg_reload_conf()"), error))
        return false;
    // Every session takes the new setting before its next statement; give the
    // server a moment to tell them.
    QThread::msleep(200);
    return true;
}
