#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>
#include <initializer_list>
#include <memory>

class QSqlDatabase;

// Writes many generated rows into a catalogue being made, as fast as its
// engine takes them: on SQLite through prepared INSERTs, on a server with
// COPY. Rows are given value by value in the declared column order:
//   writer.Row(table).Int(1).Text("a").Null().End();
// Throws std::runtime_error when the engine refuses a row.
class BulkWriter {
public:
    virtual ~BulkWriter() = default;

    // A writer on the open database of a catalogue being made (inside its
    // transaction); it uses the database's own client handle.
    static std::unique_ptr<BulkWriter> On(const QSqlDatabase& db);

    // Declares a table with the columns its rows give; returns its number.
    virtual int Table(const char* name, std::initializer_list<const char*> columns) = 0;

    virtual BulkWriter& Row(int table) = 0;
    virtual BulkWriter& Int(qint64 value) = 0;
    virtual BulkWriter& Real(double value) = 0;
    virtual BulkWriter& Text(QByteArrayView utf8) = 0;
    virtual BulkWriter& Null() = 0;
    virtual void End() = 0;

    // Writes whatever is still held back.
    virtual void Finish() = 0;
};
