/*
 * Writes rows through one prepared INSERT per table: Table returns that statement's index, Row
 * selects it, each value call binds the next parameter in column order, and End runs the statement
 * and resets it for the next row.
 */
#pragma once

#include "BulkWriter.h"

#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// Writes rows through one prepared INSERT per table.
class SqliteBulkWriter : public BulkWriter {
public:
    explicit SqliteBulkWriter(sqlite3* db);
    ~SqliteBulkWriter() override;
    SqliteBulkWriter(const SqliteBulkWriter&) = delete;
    SqliteBulkWriter& operator=(const SqliteBulkWriter&) = delete;

    int Table(const char* name, std::initializer_list<const char*> columns) override;
    BulkWriter& Row(int table) override;
    BulkWriter& Int(qint64 value) override;
    BulkWriter& Real(double value) override;
    BulkWriter& Text(QByteArrayView utf8) override;
    BulkWriter& Null() override;
    void End() override;
    void Finish() override {}

private:
    sqlite3* db_;
    std::vector<sqlite3_stmt*> inserts_;
    sqlite3_stmt* current_ = nullptr;
    // SQLite numbers parameters from 1, so Row sets this back to 1 for each row.
    int next_ = 1;
};
