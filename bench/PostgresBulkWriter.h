#pragma once

#include "BulkWriter.h"

#include <vector>

struct pg_conn;
typedef struct pg_conn PGconn;

// Writes rows with COPY in text form: each table's rows are gathered and sent
// in one COPY whenever a few megabytes have come together, and at Finish.
// The tables' secondary indexes are dropped before the first rows go and made
// again at Finish: one build over all rows is much faster than keeping them
// up to date row by row.
class PostgresBulkWriter : public BulkWriter {
public:
    explicit PostgresBulkWriter(PGconn* connection) : connection_(connection) {}

    int Table(const char* name, std::initializer_list<const char*> columns) override;
    BulkWriter& Row(int table) override;
    BulkWriter& Int(qint64 value) override;
    BulkWriter& Real(double value) override;
    BulkWriter& Text(QByteArrayView utf8) override;
    BulkWriter& Null() override;
    void End() override;
    void Finish() override;

private:
    struct Gathered {
        QByteArray Copy; // the COPY statement
        QByteArray Rows; // gathered, not yet sent
    };
    void Separate();
    void Send(Gathered& table);
    void Exec(const QByteArray& sql);
    void DropIndexes();

    PGconn* connection_;
    std::vector<Gathered> tables_;
    std::vector<QByteArray> tableNames_;
    std::vector<QByteArray> indexes_; // definitions of the dropped ones
    bool indexesDropped_ = false;
    Gathered* current_ = nullptr;
    bool first_ = true;
};
