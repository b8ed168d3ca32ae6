#include "SqliteBaseline.h"

#include "db/Connection.h"

#include <QSqlDriver>
#include <sqlite3.h>
#include <stdexcept>

sqlite3* SqliteBaseline::HandleOf(Connection& connection) {
    const QVariant handle = connection.Database().driver()->handle();
    if (qstrcmp(handle.typeName(), "sqlite3*") != 0)
        throw std::runtime_error("the connection is not an SQLite connection");
    return *static_cast<sqlite3* const*>(handle.constData());
}

qint64 SqliteBaseline::Run(sqlite3* db, const QString& sql, const QVariantList& values) {
    sqlite3_stmt* stmt = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &stmt, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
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
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE)
        throw std::runtime_error(sqlite3_errmsg(db));
    return rows;
}
