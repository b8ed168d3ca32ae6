/*
 * Gathers rows in PostgreSQL's COPY text format, one buffer per table, and sends them with libpq's
 * copy-in protocol. Register tables with Table to get an index. For each row, call Row, then one
 * value call per column in the registered order, then End. The first send drops the secondary
 * indexes of every table registered so far and keeps their definitions. Finish sends what is left
 * and rebuilds those indexes. Failures throw std::runtime_error with the connection's message.
 */
#include "PostgresBulkWriter.h"

#include <algorithm>
#include <libpq-fe.h>
#include <stdexcept>

namespace {

// A buffer is checked only after a row ends, so a COPY never splits a row. It goes once it holds
// at least 4 MiB.
constexpr qsizetype SendAt = 4 * 1024 * 1024;

std::runtime_error Failure(PGconn* connection) {
    return std::runtime_error(PQerrorMessage(connection));
}

} // namespace

// Builds "COPY name (a, b) FROM STDIN" with unquoted names. The lowercased name is kept for the
// pg_indexes lookup, since unquoted identifiers are stored in lower case. The returned index
// follows registration order.
int PostgresBulkWriter::Table(const char* name, std::initializer_list<const char*> columns) {
    QByteArray copy = QByteArray("COPY ") + name + " (";
    bool first = true;
    for (const char* column : columns) {
        if (!first)
            copy += ", ";
        copy += column;
        first = false;
    }
    copy += ") FROM STDIN";
    tables_.push_back({copy, {}});
    tableNames_.push_back(QByteArray(name).toLower());
    return int(tables_.size()) - 1;
}

// Only selects the buffer and resets the separator state. The row's text comes from the value
// calls that follow.
BulkWriter& PostgresBulkWriter::Row(int table) {
    current_ = &tables_.at(size_t(table));
    first_ = true;
    return *this;
}

// Puts a tab before every value of a row except the first.
void PostgresBulkWriter::Separate() {
    if (!first_)
        current_->Rows += '\t';
    first_ = false;
}

BulkWriter& PostgresBulkWriter::Int(qint64 value) {
    Separate();
    current_->Rows += QByteArray::number(value);
    return *this;
}

// Seventeen significant digits are enough for the text to read back as the same double.
BulkWriter& PostgresBulkWriter::Real(double value) {
    Separate();
    current_->Rows += QByteArray::number(value, 'g', 17);
    return *this;
}

// When no byte needs escaping, the bytes are appended unchanged. Otherwise backslash, tab, newline
// and carriage return become two-character escapes that COPY decodes, so a, tab, b is written as
// a, backslash, t, b. Multibyte UTF-8 passes through untouched.
BulkWriter& PostgresBulkWriter::Text(QByteArrayView utf8) {
    Separate();
    QByteArray& rows = current_->Rows;
    if (std::none_of(utf8.begin(), utf8.end(),
                     [](char c) { return c == '\\' || c == '\t' || c == '\n' || c == '\r'; })) {
        rows.append(utf8);
        return *this;
    }
    for (const char c : utf8) {
        switch (c) {
        case '\\':
            rows += "\\\\";
            break;
        case '\t':
            rows += "\\t";
            break;
        case '\n':
            rows += "\\n";
            break;
        case '\r':
            rows += "\\r";
            break;
        default:
            rows += c;
        }
    }
    return *this;
}

// In COPY text, \N marks NULL, which keeps it apart from an empty string.
BulkWriter& PostgresBulkWriter::Null() {
    Separate();
    current_->Rows += "\\N";
    return *this;
}

// The newline ends the row first, so a buffer that is sent always holds whole rows.
void PostgresBulkWriter::End() {
    current_->Rows += '\n';
    if (current_->Rows.size() >= SendAt)
        Send(*current_);
}

// Accepts statements with or without rows. The message comes from the connection, so it is still
// there after the result is cleared.
void PostgresBulkWriter::Exec(const QByteArray& sql) {
    PGresult* result = PQexec(connection_, sql.constData());
    const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK || PQresultStatus(result) == PGRES_TUPLES_OK;
    PQclear(result);
    if (!ok)
        throw Failure(connection_);
}

// The flag is set first, so later sends skip the lookup even if this one throws. Indexes whose
// name matches a constraint, such as primary keys, are left alone. Names are gathered before
// dropping so the result can be cleared, and each definition goes to indexes_ for Finish.
void PostgresBulkWriter::DropIndexes() {
    indexesDropped_ = true;
    for (const QByteArray& table : tableNames_) {
        const char* values[] = {table.constData()};
        PGresult* result = PQexecParams(connection_,
                                        "SELECT indexname, indexdef FROM pg_indexes WHERE schemaname = "
                                        "current_schema() AND tablename = $1 "
                                        "AND indexname NOT IN (SELECT conname FROM pg_constraint)",
                                        1, nullptr, values, nullptr, nullptr, 0);
        if (PQresultStatus(result) != PGRES_TUPLES_OK) {
            PQclear(result);
            throw Failure(connection_);
        }
        std::vector<QByteArray> names;
        for (int row = 0; row < PQntuples(result); ++row) {
            names.emplace_back(PQgetvalue(result, row, 0));
            indexes_.emplace_back(PQgetvalue(result, row, 1));
        }
        PQclear(result);
        for (const QByteArray& name : names)
            Exec("DROP INDEX " + name);
    }
}

// An empty buffer sends nothing. The whole buffer goes in one PQputCopyData. Every result is then
// drained until null, so the connection is ready for the next command, and any result that is not
// COMMAND_OK fails the send.
void PostgresBulkWriter::Send(Gathered& table) {
    if (table.Rows.isEmpty())
        return;
    if (!indexesDropped_)
        DropIndexes();
    PGresult* start = PQexec(connection_, table.Copy.constData());
    const bool copying = PQresultStatus(start) == PGRES_COPY_IN;
    PQclear(start);
    if (!copying)
        throw Failure(connection_);
    if (PQputCopyData(connection_, table.Rows.constData(), int(table.Rows.size())) != 1 ||
        PQputCopyEnd(connection_, nullptr) != 1)
        throw Failure(connection_);
    bool failed = false;
    while (PGresult* result = PQgetResult(connection_)) {
        failed = failed || PQresultStatus(result) != PGRES_COMMAND_OK;
        PQclear(result);
    }
    if (failed)
        throw Failure(connection_);
    table.Rows.truncate(0); // keeps the buffer for the next rows
}

// All tables are sent before any index is recreated, so each index is built once over all the
// rows. Clearing indexes_ stops a second Finish from creating them again.
void PostgresBulkWriter::Finish() {
    for (Gathered& table : tables_)
        Send(table);
    for (const QByteArray& index : indexes_)
        Exec(index);
    indexes_.clear();
}
