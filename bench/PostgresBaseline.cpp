/*
 * Runs benchmark SQL straight through libpq, on a session borrowed from the program's connection
 * or on one it opens with the same parameters. StatementFor turns each SQL text once into the form
 * that is sent, with numbered placeholders and LIKE rewritten the way the engine does, and caches
 * it under the original text. Run then uses a prepared statement, a simple query or PQexecParams,
 * reads every returned value and gives back the row count. Failures become std::runtime_error
 * carrying libpq's message.
 */
#include "PostgresBaseline.h"

#include "db/Connection.h"
#include "db/PostgresClient.h"
#include "db/PostgresEngine.h"

#include <QSqlDriver>
#include <libpq-fe.h>
#include <stdexcept>
#include <vector>

namespace {

// Both success statuses pass, and the caller then clears the result. On any other status the
// result is freed here before the throw.
void Check(PGconn* connection, PGresult* result) {
    const ExecStatusType status = PQresultStatus(result);
    if (status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK)
        return;
    const std::string message = PQerrorMessage(connection);
    PQclear(result);
    throw std::runtime_error(message);
}

} // namespace

PostgresBaseline::PostgresBaseline(PGconn* connection) : connection_(connection) {}

// Only a session that OpenAnother opened is closed here. A session handed to the public
// constructor stays with its owner.
PostgresBaseline::~PostgresBaseline() {
    if (ownsConnection_)
        PQfinish(connection_);
}

PGconn* PostgresBaseline::HandleOf(Connection& connection) {
    return PostgresClient::IdleHandle(connection.Database());
}

// Host, port, database, user and any password come from the given session. The lock timeout
// travels in the "options" startup parameter, so it applies from the start of the session. Both
// arrays must end with a null entry. The final 0 makes libpq take dbname literally.
PGconn* PostgresBaseline::Connect(PGconn* like) {
    const QByteArray lockTimeout =
        "-c lock_timeout=" + QByteArray::number(PostgresEngine::DefaultLockTimeoutMs);
    std::vector<const char*> keywords = {"host", "port", "dbname", "user", "options", "application_name"};
    std::vector<const char*> values = {
        PQhost(like), PQport(like), PQdb(like), PQuser(like), lockTimeout.constData(), "lumiskop-bench"};
    // An unset or empty password is not passed at all.
    if (const char* password = PQpass(like); password != nullptr && *password != 0) {
        keywords.push_back("password");
        values.push_back(password);
    }
    keywords.push_back(nullptr);
    values.push_back(nullptr);
    PGconn* connection = PQconnectdbParams(keywords.data(), values.data(), 0);
    // A failed connect still returns an object that holds the message, so the message is read
    // before PQfinish frees it.
    if (PQstatus(connection) != CONNECTION_OK) {
        const std::string message = PQerrorMessage(connection);
        PQfinish(connection);
        throw std::runtime_error(message);
    }
    return connection;
}

// ownsConnection_ is set after construction, so the new session is closed when this baseline goes.
std::unique_ptr<Baseline> PostgresBaseline::OpenAnother() const {
    auto baseline = std::make_unique<PostgresBaseline>(Connect(connection_));
    baseline->ownsConnection_ = true;
    return baseline;
}

// Each distinct SQL string is converted, and with KeepStatements prepared, once per baseline.
// Prepared names follow the cache size, so the third distinct query becomes "bench_2". The
// returned reference points into statements_ and must be used before the next insert.
const PostgresBaseline::Statement& PostgresBaseline::StatementFor(const QString& sql) {
    auto found = statements_.find(sql);
    if (found != statements_.end())
        return *found;
    Statement statement;
    statement.Text = PostgresClient::Numbered(PostgresEngine::CaseFoldingLike(sql)).toUtf8();
    statement.Query = sql.trimmed().startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive);
    if (KeepStatements && statement.Query) {
        statement.Name = "bench_" + QByteArray::number(statements_.size());
        PGresult* prepared =
            PQprepare(connection_, statement.Name.constData(), statement.Text.constData(), 0, nullptr);
        Check(connection_, prepared);
        PQclear(prepared);
    }
    return *statements_.insert(sql, statement);
}

// Every value goes as text, and a null QVariant becomes a null parameter. texts is reserved first
// so push_back never reallocates, which would leave the earlier pointers taken from texts.back()
// dangling.
qint64 PostgresBaseline::Run(const QString& sql, const QVariantList& values) {
    const Statement& statement = StatementFor(sql);
    std::vector<QByteArray> texts;
    std::vector<const char*> parameters;
    texts.reserve(size_t(values.size()));
    for (const QVariant& value : values) {
        texts.push_back(value.isNull() ? QByteArray() : value.toString().toUtf8());
        parameters.push_back(value.isNull() ? nullptr : texts.back().constData());
    }
    const int count = int(parameters.size());
    PGresult* result = nullptr;
    // A prepared name wins. With no values the simple query protocol is used, otherwise one
    // PQexecParams.
    if (!statement.Name.isEmpty())
        result = PQexecPrepared(connection_, statement.Name.constData(), count, parameters.data(), nullptr,
                                nullptr, 0);
    else if (count == 0)
        result = PQexec(connection_, statement.Text.constData());
    else
        result = PQexecParams(connection_, statement.Text.constData(), count, nullptr, parameters.data(),
                              nullptr, nullptr, 0);
    Check(connection_, result);
    const int rows = PQntuples(result);
    const int columns = PQnfields(result);
    // The length and first byte of every non-null value go into a volatile sum, so the fetch is
    // really done and not optimized away. A command returns 0 rows.
    volatile qint64 sink = 0;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            if (!PQgetisnull(result, r, c))
                sink = sink + PQgetlength(result, r, c) + (*PQgetvalue(result, r, c) != 0);
    PQclear(result);
    return rows;
}
