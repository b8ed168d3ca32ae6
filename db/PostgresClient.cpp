/*
 * Runs statements on a PostgreSQL server through libpq, beneath the QPSQL driver's own session.
 * Handle finds the driver's PGconn, Numbered turns '?' placeholders into numbered ones, and Send
 * sends a statement with its parameters under a deadline. While sending, Send keeps the session
 * non-blocking and polls its socket, then CollectResults reads results until PQgetResult returns
 * null. It keeps the first failure, or else the last result, which the caller frees with PQclear.
 * ReadRows and ReadChange decode each value by its column's type through ReadingOf and ValueOf,
 * giving dates and moments as the text the layer stores.
 */
#include "db/PostgresClient.h"

#include <QDateTime>
#include <QScopeGuard>
#include <QSqlDriver>
#include <libpq-fe.h>
#include <poll.h>

#include <cerrno>
#include <chrono>
#include <vector>

namespace {

// Type numbers of the server's built-in types (pg_type.oid).
enum TypeOid : Oid {
    // Fixed numbers from the server's catalogue; any type not listed here is read as text.
    BoolOid = 16,
    ByteaOid = 17,
    Int8Oid = 20,
    Int2Oid = 21,
    Int4Oid = 23,
    RegprocOid = 24,
    OidOid = 26,
    XidOid = 28,
    CidOid = 29,
    Float4Oid = 700,
    Float8Oid = 701,
    DateOid = 1082,
    TimeOid = 1083,
    TimestampOid = 1114,
    TimestampTzOid = 1184,
    TimeTzOid = 1266,
    NumericOid = 1700,
};

// How a column's text is read, and the type the layer reports for it: the
// types the QPSQL driver gives, with dates and moments as the stored text
// the layer writes (see PostgresEngine).
enum class Reading { Text, Boolean, Integer, Number, Date, Moment, MomentWithZone, Time, Bytes };

// The defaults (text read as QString) are what ReadingOf returns for every unlisted type, such as
// varchar or json.
struct ColumnReading {
    Reading How = Reading::Text;
    QMetaType Type = QMetaType::fromType<QString>();
};

// Only int8 reports qlonglong; the smaller integer and system-id types report int, though ValueOf
// parses all of them with toLongLong. Date and timestamp types report QString because their values
// are handed over in the layer's stored text form.
ColumnReading ReadingOf(Oid type) {
    switch (type) {
    case BoolOid:
        return {Reading::Boolean, QMetaType::fromType<bool>()};
    case Int8Oid:
        return {Reading::Integer, QMetaType::fromType<qlonglong>()};
    case Int2Oid:
    case Int4Oid:
    case RegprocOid:
    case OidOid:
    case XidOid:
    case CidOid:
        return {Reading::Integer, QMetaType::fromType<int>()};
    case Float4Oid:
    case Float8Oid:
    case NumericOid:
        return {Reading::Number, QMetaType::fromType<double>()};
    case DateOid:
        return {Reading::Date, QMetaType::fromType<QString>()};
    case TimestampOid:
        return {Reading::Moment, QMetaType::fromType<QString>()};
    case TimestampTzOid:
        return {Reading::MomentWithZone, QMetaType::fromType<QString>()};
    case TimeOid:
    case TimeTzOid:
        return {Reading::Time, QMetaType::fromType<QTime>()};
    case ByteaOid:
        return {Reading::Bytes, QMetaType::fromType<QByteArray>()};
    default:
        return {};
    }
}

// "yyyy-MM-dd HH:mm:ss" with ".zzz" only where the moment has milliseconds,
// as the layer stores a moment.
QString StoredMoment(const QDateTime& moment) {
    // A moment with zero milliseconds gets no ".000", so it stays equal to the same moment written
    // without a fraction.
    return moment.time().msec() != 0 ? moment.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"))
                                     : moment.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// A moment in the session's ISO date style: "2026-12-13 09:05:00" with up to
// six digits of a second's fraction, read to the millisecond.
QVariant MomentFrom(QByteArrayView text) {
    // Text that is not of the shape "yyyy-MM-dd HH:mm:ss" (no space at index 10, or shorter than
    // 19 characters) goes through unchanged.
    if (text.size() < 19 || text[10] != ' ')
        return QString::fromLatin1(text); // "infinity", a year past 9999, BC
    QString stored = QString::fromLatin1(text.first(19));
    // Size above 20 ensures at least one digit follows the point. Up to three digits are kept and
    // padded, never rounded: ".5" gives "500" and ".123456" gives "123". A fraction reading "000"
    // is dropped.
    if (text.size() > 20 && text[19] == '.') {
        QByteArray fraction = text.sliced(20, std::min<qsizetype>(3, text.size() - 20)).toByteArray();
        fraction = fraction.leftJustified(3, '0');
        if (fraction != "000")
            stored += QLatin1Char('.') + QString::fromLatin1(fraction);
    }
    return stored;
}

// A moment with a zone ("... 09:05:00+01", "+05:30") is read in local time.
QVariant MomentWithZoneFrom(QByteArrayView text) {
    QString iso = QString::fromLatin1(text);
    // The space becomes 'T' so that Qt's ISO parser reads the text.
    iso.replace(10, 1, QLatin1Char('T'));
    // An hours-only offset ("+01") runs three characters from its sign to the end, so ":00" is
    // added to make "+01:00". An offset like "+05:30" is left alone. Sign above 10 skips the
    // date's own hyphens.
    const qsizetype sign = std::max(iso.lastIndexOf(QLatin1Char('+')), iso.lastIndexOf(QLatin1Char('-')));
    if (sign > 10 && iso.size() - sign == 3)
        iso += QLatin1String(":00");
    const QDateTime moment = QDateTime::fromString(iso, Qt::ISODateWithMs);
    // Text that does not parse is returned as the server sent it, as MomentFrom does.
    return moment.isValid() ? QVariant(StoredMoment(moment.toLocalTime()))
                            : QVariant(QString::fromLatin1(text));
}

// The null check comes first because libpq gives an empty string for a null value, which would
// otherwise read as empty text, false or zero.
QVariant ValueOf(const PGresult* result, int row, int column, Reading how) {
    if (PQgetisnull(result, row, column))
        return {};
    const char* value = PQgetvalue(result, row, column);
    const QByteArrayView text(value, PQgetlength(result, row, column));
    switch (how) {
    case Reading::Text:
        return QString::fromUtf8(text);
    case Reading::Boolean:
        // The server's text form of a Boolean is "t" or "f"; anything other than "t" reads as
        // false.
        return QVariant(text == "t");
    case Reading::Integer:
        return QVariant(text.toLongLong());
    case Reading::Number:
        return QVariant(text.toDouble());
    case Reading::Date:
        // A date gets a midnight time, so it is stored in the same form as a moment.
        return QString::fromLatin1(text) + QLatin1String(" 00:00:00");
    case Reading::Moment:
        return MomentFrom(text);
    case Reading::MomentWithZone:
        return MomentWithZoneFrom(text);
    case Reading::Time:
        // At most twelve characters ("HH:mm:ss.zzz") are parsed, which drops digits beyond
        // milliseconds.
        return QTime::fromString(QString::fromLatin1(text.first(std::min<qsizetype>(12, text.size()))),
                                 Qt::ISODateWithMs);
    case Reading::Bytes: {
        size_t length = 0;
        // Results come in text form, so bytea arrives escaped; the decoded copy libpq allocates is
        // copied into the QByteArray and then freed with PQfreemem.
        unsigned char* bytes = PQunescapeBytea(reinterpret_cast<const unsigned char*>(value), &length);
        const QByteArray data(reinterpret_cast<const char*>(bytes), qsizetype(length));
        PQfreemem(bytes);
        return data;
    }
    }
    return {};
}

// A value as a text parameter; bytes go in binary form, so they need no escaping.
struct Parameter {
    QByteArray Data;
    bool IsNull = false;
    bool Binary = false;
};

// Doubles are written with 17 significant digits so the text reads back as the same double; other
// types not listed go as their toString text in UTF-8.
Parameter ParameterOf(const QVariant& value) {
    if (value.isNull())
        return {{}, true, false};
    switch (value.typeId()) {
    case QMetaType::Bool:
        return {value.toBool() ? "true" : "false"};
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::LongLong:
        return {QByteArray::number(value.toLongLong())};
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULongLong:
        return {QByteArray::number(value.toULongLong())};
    case QMetaType::Double:
    case QMetaType::Float:
        return {QByteArray::number(value.toDouble(), 'g', 17)};
    case QMetaType::QDateTime:
        return {value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toLatin1()};
    case QMetaType::QDate:
        return {value.toDate().toString(QStringLiteral("yyyy-MM-dd")).toLatin1()};
    case QMetaType::QTime:
        return {value.toTime().toString(QStringLiteral("HH:mm:ss.zzz")).toLatin1()};
    case QMetaType::QByteArray:
        return {value.toByteArray(), false, true};
    default:
        return {value.toString().toUtf8()};
    }
}

} // namespace

// Returns null when there is no driver, the database is closed, or the handle is not libpq's. The
// type name is compared because the QVariant holds a pointer type that this code does not
// register. constData points at the stored PGconn*.
PGconn* PostgresClient::Handle(const QSqlDatabase& db) {
    const QSqlDriver* driver = db.driver();
    if (driver == nullptr || !db.isOpen())
        return nullptr;
    const QVariant handle = driver->handle();
    // The driver names the type after libpq's struct.
    if (qstrcmp(handle.typeName(), "pg_conn*") != 0 && qstrcmp(handle.typeName(), "PGconn*") != 0)
        return nullptr;
    return *static_cast<PGconn* const*>(handle.constData());
}

// Also returns null for a bad connection or one with a command in progress (PQTRANS_ACTIVE), so a
// statement is never sent into a busy session.
PGconn* PostgresClient::IdleHandle(const QSqlDatabase& db) {
    PGconn* connection = Handle(db);
    if (connection == nullptr || PQstatus(connection) != CONNECTION_OK ||
        PQtransactionStatus(connection) == PQTRANS_ACTIVE)
        return nullptr;
    return connection;
}

// Placeholders inside single or double quotes stay as they are: "a = ? AND b = '?'" becomes "a =
// $1 AND b = '?'". A doubled quote ('it''s') closes and reopens the quote, so the state stays
// right.
QString PostgresClient::Numbered(const QString& sql) {
    QString result;
    result.reserve(sql.size() + 8);
    QChar quote;
    int number = 0;
    for (const QChar c : sql) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char('?')) {
            result += QLatin1Char('$') + QString::number(++number);
            continue;
        }
        result += c;
    }
    return result;
}

namespace {

using Clock = std::chrono::steady_clock;

// Waits until the session's socket is ready for what is asked, or the moment
// passes; whether it became ready.
bool WaitFor(PGconn* handle, short events, Clock::time_point until) {
    // Each poll waits at most 60 seconds. The loop works out the time left again after every wake,
    // so an interrupted poll (EINTR) or an expired slice tries again until the deadline.
    const int socket = PQsocket(handle);
    if (socket < 0)
        return true; // gone: libpq reports it at the next call
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
        if (left <= 0)
            return false;
        pollfd ready{socket, events, 0};
        const int answer = poll(&ready, 1, int(std::min<long long>(left, 60000)));
        if (answer > 0)
            return true;
        if (answer < 0 && errno != EINTR)
            return true; // let libpq find and report what is wrong
    }
}

// Reads the answer until a whole result is there; false when the moment
// passes first.
bool AwaitResult(PGconn* handle, Clock::time_point until) {
    // PQisBusy stays true until a whole result is buffered; PQconsumeInput reads whatever has
    // arrived.
    while (PQisBusy(handle)) {
        if (!WaitFor(handle, POLLIN, until))
            return false;
        if (!PQconsumeInput(handle))
            return true; // the session failed: PQgetResult tells
    }
    return true;
}

// Every result of the statement up to its end: the first failure or else the
// last result is kept, as PQexecParams keeps it.
bool CollectResults(PGconn* handle, Clock::time_point until, PGresult*& kept) {
    // Results are read until PQgetResult returns null, which frees the session for its next
    // command. A bad connection ends the loop, since no further results come. On false, kept may
    // hold a result, and the caller clears it.
    for (;;) {
        if (!AwaitResult(handle, until))
            return false;
        PGresult* next = PQgetResult(handle);
        if (next == nullptr)
            return true;
        const bool keptFailure = kept != nullptr && !PostgresClient::Succeeded(kept);
        if (keptFailure) {
            PQclear(next);
        } else {
            PQclear(kept);
            kept = next;
        }
        if (PQstatus(handle) == CONNECTION_BAD)
            return true;
    }
}

// The parameters vector outlives the call because data points into its byte arrays. Null parameter
// types let the server infer them, and the last 0 asks for text results, which ValueOf expects.
bool SendQuery(PGconn* handle, const QByteArray& statement, const QVariantList& values) {
    std::vector<Parameter> parameters;
    parameters.reserve(size_t(values.size()));
    for (const QVariant& value : values)
        parameters.push_back(ParameterOf(value));
    std::vector<const char*> data;
    std::vector<int> lengths;
    std::vector<int> formats;
    for (const Parameter& parameter : parameters) {
        data.push_back(parameter.IsNull ? nullptr : parameter.Data.constData());
        lengths.push_back(int(parameter.Data.size()));
        formats.push_back(parameter.Binary ? 1 : 0);
    }
    return PQsendQueryParams(handle, statement.constData(), int(parameters.size()), nullptr, data.data(),
                             lengths.data(), formats.data(), 0) == 1;
}

} // namespace

// The session is switched to libpq's non-blocking mode while a statement is
// sent, so that a server that reads nothing cannot hold the program in a
// write either; the driver expects blocking mode and gets it back.
PGresult* PostgresClient::Send(PGconn* handle, const QByteArray& statement, const QVariantList& values,
                               int deadlineMs, bool& timedOut) {
    // timedOut is set only when the deadline passes. Other failures return null with timedOut
    // false, and ErrorText then reads the session's message. The scope guard restores blocking
    // mode on every return.
    timedOut = false;
    const Clock::time_point until = Clock::now() + std::chrono::milliseconds(deadlineMs);
    PQsetnonblocking(handle, 1);
    const auto blocking = qScopeGuard([handle] { PQsetnonblocking(handle, 0); });
    if (!SendQuery(handle, statement, values))
        return nullptr;
    // PQflush returns 1 while data remains unsent. The wait also covers reading, because the
    // server may not accept more until its own output is read, and PQconsumeInput reads it.
    for (int unsent = PQflush(handle); unsent != 0; unsent = PQflush(handle)) {
        if (unsent < 0)
            return nullptr;
        if (!WaitFor(handle, POLLOUT | POLLIN, until)) {
            timedOut = true;
            return nullptr;
        }
        if (!PQconsumeInput(handle))
            return nullptr;
    }
    PGresult* kept = nullptr;
    if (!CollectResults(handle, until, kept)) {
        PQclear(kept);
        timedOut = true;
        return nullptr;
    }
    return kept;
}

// Reads and discards whatever results remain, for instance after a timeout, and returns whether
// they ended before the time ran out.
bool PostgresClient::Drain(PGconn* handle, int milliseconds) {
    PGresult* rest = nullptr;
    const bool came = CollectResults(handle, Clock::now() + std::chrono::milliseconds(milliseconds), rest);
    PQclear(rest);
    return came;
}

bool PostgresClient::Succeeded(const PGresult* result) {
    return PQresultStatus(result) == PGRES_TUPLES_OK || PQresultStatus(result) == PGRES_COMMAND_OK;
}

// The five-character SQLSTATE, or empty text when the result is null or has none.
QString PostgresClient::ErrorState(const PGresult* result) {
    const char* state = result != nullptr ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    return state != nullptr ? QString::fromLatin1(state) : QString();
}

// Falls back to the session's message when there is no result or it carries none, as when the
// connection was lost.
QString PostgresClient::ErrorText(PGconn* handle, const PGresult* result) {
    const char* message = result != nullptr ? PQresultErrorMessage(result) : "";
    return QString::fromUtf8(*message != '\0' ? message : PQerrorMessage(handle)).trimmed();
}

// The columns are announced to the sink before any row, and each column's reading is chosen once,
// not per value.
void PostgresClient::ReadRows(const PGresult* result, RowSink& sink) {
    const int columnCount = PQnfields(result);
    QList<QueryColumn> columns;
    std::vector<Reading> readings;
    columns.reserve(columnCount);
    for (int c = 0; c < columnCount; ++c) {
        const ColumnReading reading = ReadingOf(PQftype(result, c));
        columns.append(QueryColumn{QString::fromUtf8(PQfname(result, c)), reading.Type});
        readings.push_back(reading.How);
    }
    sink.AddColumns(std::move(columns));
    const int rowCount = PQntuples(result);
    for (int r = 0; r < rowCount; ++r) {
        QList<QVariant> row;
        row.reserve(columnCount);
        for (int c = 0; c < columnCount; ++c)
            row.append(ValueOf(result, r, c, readings[size_t(c)]));
        sink.AddRow(std::move(row));
    }
}

// A result with rows (a RETURNING clause) reports -1 rows affected and returns the first column of
// its first row. A command result returns the count from PQcmdTuples; that text is empty for
// commands without a count, which reads as 0. The const_cast is needed because libpq declares
// PQcmdTuples with a non-const parameter.
void PostgresClient::ReadChange(const PGresult* result, qint64& rowsAffected, QVariant& returned) {
    const bool rows = PQresultStatus(result) == PGRES_TUPLES_OK;
    rowsAffected = rows ? -1 : QByteArrayView(PQcmdTuples(const_cast<PGresult*>(result))).toLongLong();
    returned = rows && PQntuples(result) > 0 && PQnfields(result) > 0
                   ? ValueOf(result, 0, 0, ReadingOf(PQftype(result, 0)).How)
                   : QVariant();
}
