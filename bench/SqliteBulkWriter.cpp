#include "SqliteBulkWriter.h"

#include <sqlite3.h>
#include <stdexcept>

SqliteBulkWriter::SqliteBulkWriter(sqlite3* db) : db_(db) {
    // A large catalogue is written in one transaction: a cache big enough for
    // it keeps SQLite from spilling pages to the file half-way.
    sqlite3_exec(db_, "PRAGMA cache_size = -262144", nullptr, nullptr, nullptr);
    // A benchmark catalogue that a crash cut short is made again anyway.
    sqlite3_exec(db_, "PRAGMA synchronous = OFF", nullptr, nullptr, nullptr);
}

SqliteBulkWriter::~SqliteBulkWriter() {
    for (sqlite3_stmt* insert : inserts_)
        sqlite3_finalize(insert);
}

int SqliteBulkWriter::Table(const char* name, std::initializer_list<const char*> columns) {
    QByteArray sql = QByteArray("INSERT INTO ") + name + " (";
    QByteArray marks;
    for (const char* column : columns) {
        if (!marks.isEmpty()) {
            sql += ", ";
            marks += ", ";
        }
        sql += column;
        marks += '?';
    }
    sql += ") VALUES (" + marks + ')';
    sqlite3_stmt* insert = nullptr;
    if (sqlite3_prepare_v2(db_, sql.constData(), int(sql.size()), &insert, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db_));
    inserts_.push_back(insert);
    return int(inserts_.size()) - 1;
}

BulkWriter& SqliteBulkWriter::Row(int table) {
    current_ = inserts_.at(size_t(table));
    next_ = 1;
    return *this;
}

BulkWriter& SqliteBulkWriter::Int(qint64 value) {
    sqlite3_bind_int64(current_, next_++, value);
    return *this;
}

BulkWriter& SqliteBulkWriter::Real(double value) {
    sqlite3_bind_double(current_, next_++, value);
    return *this;
}

BulkWriter& SqliteBulkWriter::Text(QByteArrayView utf8) {
    // The bytes stay until End() (see BulkWriter), so SQLite need not copy them.
    sqlite3_bind_text(current_, next_++, utf8.data(), int(utf8.size()), SQLITE_STATIC);
    return *this;
}

BulkWriter& SqliteBulkWriter::Null() {
    sqlite3_bind_null(current_, next_++);
    return *this;
}

void SqliteBulkWriter::End() {
    const int rc = sqlite3_step(current_);
    sqlite3_reset(current_);
    if (rc != SQLITE_DONE)
        throw std::runtime_error(sqlite3_errmsg(db_));
}
