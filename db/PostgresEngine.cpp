/*
 * Adapts the generic SQL layer to a PostgreSQL server. Each statement first has every LIKE outside
 * quotes turned into ILIKE, then its "?" placeholders numbered as "$n", and is encoded as UTF-8.
 * It is then run through the engine's ServerSession as a libpq call, and falls back to the
 * SqlEngine base (the QPSQL driver path) when the session gives back no result. Catalogue
 * questions (a table's columns, its kind) are ordinary statements whose rows are gathered in an
 * AllRows sink and mapped to the layer's column types by TypeOf. Open must create the session
 * before any statement, transaction or row-write step, all of which go through Session().
 */
#include "db/PostgresEngine.h"

#include "db/DbEnums.h"
#include "db/FieldValue.h"
#include "db/PostgresClient.h"
#include "db/ServerSession.h"

#include <QDateTime>
#include <QScopeGuard>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <libpq-fe.h>

namespace {

// Defined sizes reported for text and bytea columns, and for any declared type TypeOf does not
// recognise.
constexpr qint32 LongTextSize = 536870910;
constexpr qint32 LongBinarySize = 1073741823;

// Reads rows into the layer's forms: dates and moments as the stored text the
// layer writes, numbers as numbers, Null without a type.
QVariant StoredForm(const QVariant& value) {
    // A Null of any column type becomes an untyped QVariant, so a Null reads the same whatever
    // type it came from.
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    // Milliseconds are written only when there are some: 12:30:05.250 gives "... 12:30:05.250",
    // while 12:30:05.000 gives "... 12:30:05".
    case QMetaType::QDateTime: {
        const QDateTime moment = value.toDateTime();
        return moment.time().msec() != 0 ? moment.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"))
                                         : moment.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    // A bare date gets a midnight time in the same text form, so date and timestamp columns
    // compare and sort as one kind of text.
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd 00:00:00"));
    // Every integer width, the driver's unsigned form included, comes back as a qint64, so the
    // layer sees one integer type.
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: // the driver's form of a bigint that is not negative
        return QVariant(value.toLongLong());
    default:
        return value;
    }
}

// Every row of a query, for the engine's own questions to the catalogue.
struct AllRows : RowSink {
    // Rows in the order the server sends them; columns are ignored because callers read each row
    // by position.
    QList<QList<QVariant>> Rows;
    void AddColumns(QList<QueryColumn>) override {}
    void AddRow(QList<QVariant>&& values) override { Rows.append(std::move(values)); }
};

} // namespace

void PostgresEngine::SetLockTimeout(int milliseconds) {
    ServerSession::SetLockTimeout(milliseconds);
}

QString PostgresEngine::Name() const {
    return QStringLiteral("PostgreSQL");
}

// The connection name plays no part; the session is chosen by location. A non-empty password
// replaces the one parsed from the data source. With sharedSession_ the session comes from
// ServerSession::Shared, otherwise a new one from Own.
QSqlDatabase PostgresEngine::Open(const QString& connectionName, const QString& dataSource,
                                  const QString& password) {
    Q_UNUSED(connectionName);
    location_ = ServerLocation::Parse(dataSource);
    if (!password.isEmpty())
        location_.Password = password;
    session_ = sharedSession_ ? ServerSession::Shared(location_) : ServerSession::Own(location_);
    return session_->Database();
}

void PostgresEngine::Close(const QString& connectionName) {
    Q_UNUSED(connectionName);
    // Drops only this engine's reference; a shared session lives on while other references to it
    // remain.
    session_.reset();
}

bool PostgresEngine::IsReadOnly() const {
    // False when no session is open.
    return session_ && session_->IsReadOnly();
}

QList<TableColumn> PostgresEngine::TableColumns(const QSqlDatabase& db, const QString& table) const {
    // Read from the system catalogue directly: the information_schema views
    // answer the same in tens of milliseconds, and every code list's
    // connection asks once per table.
    AllRows found;
    // Per column, in column order: name, type name without modifier, declared length of a varchar
    // or char column (else NULL), whether it is an identity column, its default expression text,
    // and its 1-based place in the primary key (0 when not in it). Only live columns of the
    // current schema count, and the table name is lower-cased to match the names the server keeps.
    Query(db,
          QStringLiteral(
              "SELECT a.attname, format_type(a.atttypid, NULL), "
              "CASE WHEN a.atttypid IN ('varchar'::regtype, 'bpchar'::regtype) AND a.atttypmod > 4 "
              "THEN a.atttypmod - 4 END, a.attidentity <> '', COALESCE(pg_get_expr(d.adbin, d.adrelid), ''), "
              "COALESCE((SELECT k.n FROM unnest(i.indkey) WITH ORDINALITY k(attnum, n) WHERE k.attnum = "
              "a.attnum), 0) "
              "FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid "
              "JOIN pg_namespace n ON n.oid = c.relnamespace AND n.nspname = current_schema() "
              "LEFT JOIN pg_attrdef d ON d.adrelid = a.attrelid AND d.adnum = a.attnum "
              "LEFT JOIN pg_index i ON i.indrelid = c.oid AND i.indisprimary "
              "WHERE c.relname = ? AND a.attnum > 0 AND NOT a.attisdropped ORDER BY a.attnum"),
          {table.toLower()}, found, QStringLiteral("Popis tabulky '%1' se nepodařilo přečíst.").arg(table));
    QList<TableColumn> columns;
    for (const QList<QVariant>& row : std::as_const(found.Rows)) {
        // The length is put back into the type text so TypeOf reads it as it would any declared
        // type: "character varying" with 40 becomes "character varying(40)".
        QString declared = row[1].toString();
        if (!row[2].isNull())
            declared += QStringLiteral("(%1)").arg(row[2].toInt());
        TableColumn column = TypeOf(declared);
        column.Name = row[0].toString();
        // 0 for a column outside the primary key, so the planner's KeyOrder > 0 test picks out
        // exactly the key columns.
        column.KeyOrder = row[5].toInt();
        // An auto number is an identity column or one whose default draws from a sequence, the
        // default a serial column is given.
        column.AutoNumber = row[3].toBool() || row[4].toString().startsWith(QLatin1String("nextval("));
        columns.append(column);
    }
    return columns;
}

// A table not found in the current schema gives no row, so an empty kind and false.
bool PostgresEngine::IsWritableTable(const QSqlDatabase& db, const QString& table) const {
    AllRows found;
    Query(db,
          QStringLiteral("SELECT c.relkind::text FROM pg_class c JOIN pg_namespace n ON n.oid = "
                         "c.relnamespace AND n.nspname = current_schema() WHERE c.relname = ?"),
          {table.toLower()}, found, QStringLiteral("Popis tabulky '%1' se nepodařilo přečíst.").arg(table));
    // An ordinary or partitioned table; not a view.
    const QString kind = found.Rows.isEmpty() ? QString() : found.Rows[0].value(0).toString();
    return kind == QLatin1String("r") || kind == QLatin1String("p");
}

// With no row id, the planner has nothing to fall back on for a table without a primary key; such
// a table gets no key fields and none of its fields can be written.
QString PostgresEngine::RowIdColumn() const {
    return {}; // a row's physical address changes with every update: no row id
}

// Lower-cases and trims the text, picks the layer type from the part before "(", and takes the
// number inside the parentheses as the length. "character varying(40)" gives adVarWChar of size
// 40; "character varying" alone gives 255; "timestamp without time zone" matches the timestamp
// prefix; anything unrecognised is treated as long text.
TableColumn PostgresEngine::TypeOf(const QString& declaredType) const {
    TableColumn column;
    column.DeclaredType = declaredType;
    const QString type = declaredType.trimmed().toLower();
    const qsizetype open = type.indexOf(QLatin1Char('('));
    const QString base = open < 0 ? type : type.left(open);
    // chopped(1) drops the closing ")"; text that is not a single number gives 0, which the
    // character case turns into 255.
    const qint32 length = open < 0 ? 0 : type.mid(open + 1).chopped(1).toInt();
    const auto set = [&column](qint32 number, qint32 size) {
        column.Type = number;
        column.DefinedSize = size;
    };
    if (base == QLatin1String("integer"))
        set(adInteger, 4);
    else if (base == QLatin1String("smallint"))
        set(adSmallInt, 2);
    else if (base == QLatin1String("bigint"))
        set(adBigInt, 8);
    else if (base == QLatin1String("boolean"))
        set(adBoolean, 2);
    else if (base.startsWith(QLatin1String("timestamp")) || base == QLatin1String("date"))
        set(adDate, 8);
    else if (base == QLatin1String("character varying") || base == QLatin1String("character"))
        set(adVarWChar, length > 0 ? length : 255);
    else if (base == QLatin1String("text"))
        set(adLongVarWChar, LongTextSize);
    else if (base == QLatin1String("double precision"))
        set(adDouble, 8);
    else if (base == QLatin1String("real"))
        set(adSingle, 4);
    else if (base == QLatin1String("numeric"))
        set(adNumeric, 19);
    else if (base == QLatin1String("bytea"))
        set(adLongVarBinary, LongBinarySize);
    else
        set(adLongVarWChar, LongTextSize);
    return column;
}

// Names are lower-cased before quoting because the server keeps unquoted names in lower case: a
// quoted mixed-case name would name a different column.
QString PostgresEngine::QuoteName(const QString& name) const {
    return SqlEngine::QuoteName(name.toLower());
}

// Unlike "=", IS NOT DISTINCT FROM is true for two Nulls, so a Null key or original value still
// finds its row.
QString PostgresEngine::NullSafeEquals(const QString& quotedColumn) const {
    return quotedColumn + QLatin1String(" IS NOT DISTINCT FROM ?");
}

QString PostgresEngine::TextOrder(const QString& expression) const {
    const QString text = SqlEngine::TextOrder(expression);
    // Letter case never decides the order (as in the program's own sorting);
    // the Czech collation, where the server has it, orders the letters.
    const QString folded = QStringLiteral("lower(%1)").arg(text);
    // The collation clause is added only when the session reports that the server has it;
    // otherwise lower() alone folds the case.
    return session_ && session_->HasCzechCollation() ? folded + QStringLiteral(" COLLATE \"cs-CZ-x-icu\"")
                                                     : folded;
}

void PostgresEngine::Select(const QSqlDatabase& db, const QString& sql, const QVariantList& values,
                            RowSink& sink) const {
    Query(db, sql, values, sink, QStringLiteral("Dotaz se nepodařilo provést."));
}

SqlEngine::WriteResult PostgresEngine::Write(const QSqlDatabase& db, const QString& sql,
                                             const QVariantList& values, const QString& whatFailed,
                                             bool wantsGeneratedKey) const {
    // A null result means the session did not run the statement through libpq; the base class then
    // runs the caller's text through the driver.
    PGresult* result = Session().Run(ClientStatement(sql), values, whatFailed, ServerSession::Kind::Write);
    if (result == nullptr)
        return SqlEngine::Write(db, sql, values, whatFailed, wantsGeneratedKey);
    // The guard clears the result on every way out, including an exception thrown while reading
    // it.
    const auto clear = qScopeGuard([result] { PQclear(result); });
    WriteResult written;
    PostgresClient::ReadChange(result, written.RowsAffected, written.Key);
    return written;
}

void PostgresEngine::Query(const QSqlDatabase& db, const QString& sql, const QVariantList& values,
                           RowSink& sink, const QString& whatFailed) const {
    // The fallback calls SqlEngine::Select, the base class, not this class's Select, which would
    // lead straight back into Query.
    PGresult* result = Session().Run(ClientStatement(sql), values, whatFailed, ServerSession::Kind::Read);
    if (result == nullptr) {
        SqlEngine::Select(db, sql, values, sink);
        return;
    }
    const auto clear = qScopeGuard([result] { PQclear(result); });
    PostgresClient::ReadRows(result, sink);
}

// Statements and transaction steps all pass through here, so using the engine before Open or after
// Close throws ConnectionClosed instead of touching a null session.
ServerSession& PostgresEngine::Session() const {
    if (!session_)
        throw DbError(DbError::ConnectionClosed, QStringLiteral("Spojení s databází není otevřené."));
    return *session_;
}

QByteArray PostgresEngine::ClientStatement(const QString& sql) const {
    // LIKE is rewritten before the placeholders are numbered; both steps leave quoted text alone.
    return PostgresClient::Numbered(Adapted(sql)).toUtf8();
}

QString PostgresEngine::Adapted(const QString& sql) const {
    return CaseFoldingLike(sql);
}

// Walks the text one character at a time, tracking whether it is inside a '...' or "..." quote,
// and copies quoted text unchanged. Outside quotes, LIKE as a whole word in any case becomes
// ILIKE: "nazev like ?" gives "nazev ILIKE ?", and "NOT LIKE" gives "NOT ILIKE". "UNLIKELY" and an
// existing "ILIKE" stay as they are because a word character borders them. A doubled quote inside
// a string closes and reopens the quote, so it is copied correctly.
QString PostgresEngine::CaseFoldingLike(const QString& sql) {
    QString result;
    result.reserve(sql.size() + 8);
    QChar quote;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            result.append(c);
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
            result.append(c);
            continue;
        }
        const auto isWordChar = [](QChar ch) { return ch.isLetterOrNumber() || ch == QLatin1Char('_'); };
        const bool wordStart = i == 0 || !isWordChar(sql[i - 1]);
        if (wordStart && sql.mid(i, 4).compare(QLatin1String("LIKE"), Qt::CaseInsensitive) == 0 &&
            (i + 4 >= sql.size() || !isWordChar(sql[i + 4]))) {
            result.append(QLatin1String("ILIKE"));
            // Skips the remaining "IKE"; the loop's own step moves past the last letter.
            i += 3;
            continue;
        }
        result.append(c);
    }
    return result;
}

QVariant PostgresEngine::FromDriver(const QVariant& value) const {
    return StoredForm(value);
}

// Date and moment columns are reported as text, matching the text StoredForm makes of their
// values.
QMetaType PostgresEngine::ColumnType(const QMetaType& driverType) const {
    if (driverType.id() == QMetaType::QDateTime || driverType.id() == QMetaType::QDate)
        return QMetaType::fromType<QString>();
    return driverType;
}

void PostgresEngine::BeginTransaction(const QSqlDatabase&) const {
    Session().Begin();
}

void PostgresEngine::CommitTransaction(const QSqlDatabase&) const {
    Session().Commit();
}

void PostgresEngine::RollbackTransaction(const QSqlDatabase&) const {
    Session().Rollback();
}

void PostgresEngine::BeginRowWrite(const QSqlDatabase&) const {
    Session().BeginRowWrite();
}

void PostgresEngine::CommitRowWrite(const QSqlDatabase&) const {
    Session().CommitRowWrite();
}

void PostgresEngine::RollbackRowWrite(const QSqlDatabase&) const {
    Session().RollbackRowWrite();
}

std::optional<DbError> PostgresEngine::TransactionFailure() const {
    // With no session there is no failure to report.
    return session_ ? session_->TransactionFailure() : std::nullopt;
}

TransactionState& PostgresEngine::Transaction() const {
    // Without a session the base class's transaction state is used.
    return session_ ? session_->Transaction() : SqlEngine::Transaction();
}

bool PostgresEngine::IsStatementError(const DbError& error) const {
    // Treats an error whose description contains "[42" (the SQLSTATE class of syntax and
    // access-rule errors) as a fault of the statement text. Recordset::Open uses this answer to
    // decide whether to retry without the hidden key columns.
    return error.Description().contains(QLatin1String("[42"));
}

DbError PostgresEngine::ErrorFrom(const QSqlError& error, const QString& whatFailed) const {
    // The server's own text is preferred and the driver's text is used only when there is none;
    // the native code is the SQLSTATE passed to ErrorFor.
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.text().trimmed();
    return ServerSession::ErrorFor(location_, error.nativeErrorCode().trimmed(), text, whatFailed);
}
