/*
 * Runs benchmark SQL through the SQLite C API, on the program's own handle or on a second handle
 * to the same file. SELECT statements stay prepared in a list of at most MaxKept, ordered from
 * least to most recently used. Other statements are prepared, run and finalized on every call. Run
 * binds values by their type, reads every row and returns the row count.
 */
#include "SqliteBaseline.h"

#include "db/Connection.h"

#include <QSqlDriver>
#include <algorithm>
#include <sqlite3.h>
#include <stdexcept>

namespace {

// As many as the program's engine keeps per connection.
constexpr size_t MaxKept = 32;

// Leading whitespace is ignored and case does not matter, so " select" counts as a query.
bool IsQuery(const QString& sql) {
    return sql.trimmed().startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive);
}

// Parameters are bound by position starting at 1. Int and LongLong become 64-bit integers and
// Double becomes a real. Every other type is bound as UTF-8 text, which SQLITE_TRANSIENT makes
// SQLite copy, because utf8 is destroyed at the end of the iteration.
void Bind(sqlite3_stmt* stmt, const QVariantList& values) {
    for (int i = 0; i < values.size(); ++i) {
        const QVariant& value = values[i];
        if (value.isNull())
            sqlite3_bind_null(stmt, i + 1);
        else if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong)
            sqlite3_bind_int64(stmt, i + 1, value.toLongLong());
        else if (value.typeId() == QMetaType::Double)
            sqlite3_bind_double(stmt, i + 1, value.toDouble());
        else {
            const QByteArray utf8 = value.toString().toUtf8();
            sqlite3_bind_text(stmt, i + 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        }
    }
}

} // namespace

SqliteBaseline::SqliteBaseline(sqlite3* db) : db_(db) {}

// Kept statements are finalized before the handle is closed, since sqlite3_close fails while
// statements remain.
SqliteBaseline::~SqliteBaseline() {
    for (const Kept& statement : kept_)
        sqlite3_finalize(statement.Handle);
    if (ownsHandle_)
        sqlite3_close(db_);
}

// Qt's SQLite driver exposes its handle as a QVariant of type "sqlite3*". Any other driver gives
// null.
sqlite3* SqliteBaseline::HandleOf(Connection& connection) {
    const QVariant handle = connection.Database().driver()->handle();
    if (qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.constData());
}

// Opens the same file read-write without creating it. The 10-second busy timeout makes a locked
// database wait instead of failing at once. A failed open can still return a handle that carries
// the message, and it is closed afterwards.
std::unique_ptr<Baseline> SqliteBaseline::OpenAnother() const {
    sqlite3* other = nullptr;
    if (sqlite3_open_v2(sqlite3_db_filename(db_, "main"), &other, SQLITE_OPEN_READWRITE, nullptr) !=
        SQLITE_OK) {
        const std::string message = sqlite3_errmsg(other);
        sqlite3_close(other);
        throw std::runtime_error(message);
    }
    sqlite3_busy_timeout(other, 10000);
    auto baseline = std::make_unique<SqliteBaseline>(other);
    baseline->ownsHandle_ = true;
    return baseline;
}

// A reused query is rotated to the back, keeping the list in order of use. A new query is prepared
// with the persistent hint. When 32 are kept, the front one, the least recently used, is
// finalized, so the 33rd distinct query evicts the one idle the longest.
sqlite3_stmt* SqliteBaseline::Prepare(const QString& sql, bool& kept) {
    kept = IsQuery(sql);
    if (kept) {
        const auto found =
            std::find_if(kept_.begin(), kept_.end(), [&](const Kept& k) { return k.Sql == sql; });
        if (found != kept_.end()) {
            std::rotate(found, found + 1, kept_.end());
            return kept_.back().Handle;
        }
    }
    sqlite3_stmt* stmt = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v3(db_, text.constData(), int(text.size()), kept ? SQLITE_PREPARE_PERSISTENT : 0,
                           &stmt, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db_));
    if (kept) {
        if (kept_.size() >= MaxKept) {
            sqlite3_finalize(kept_.front().Handle);
            kept_.erase(kept_.begin());
        }
        kept_.push_back(Kept{sql, stmt});
    }
    return stmt;
}

// Every integer, real and text value is read into a volatile sum so the fetch really happens. A
// kept statement is reset and its bindings cleared for reuse, and any other is finalized. Only
// then does a step error throw.
qint64 SqliteBaseline::Run(const QString& sql, const QVariantList& values) {
    bool kept = false;
    sqlite3_stmt* stmt = Prepare(sql, kept);
    Bind(stmt, values);
    qint64 rows = 0;
    volatile qint64 sink = 0;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        ++rows;
        const int columns = sqlite3_column_count(stmt);
        for (int c = 0; c < columns; ++c) {
            switch (sqlite3_column_type(stmt, c)) {
            case SQLITE_INTEGER:
                sink = sink + sqlite3_column_int64(stmt, c);
                break;
            case SQLITE_FLOAT:
                sink = sink + qint64(sqlite3_column_double(stmt, c));
                break;
            case SQLITE_TEXT:
                sink = sink + sqlite3_column_bytes(stmt, c) + (sqlite3_column_text(stmt, c) != nullptr);
                break;
            default:
                break;
            }
        }
    }
    if (kept) {
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
    } else {
        sqlite3_finalize(stmt);
    }
    if (rc != SQLITE_DONE)
        throw std::runtime_error(sqlite3_errmsg(db_));
    return rows;
}
