#pragma once

#include "support/SqliteScratchFile.h"

#include <QString>
#include <QStringList>
#include <memory>

// A small catalogue made with the given statements straight through the engine
// (not through the layer under test): an SQLite file, or, when the test run has
// a PostgreSQL server (TestServer), a database of its own on it. The statements
// are written for SQLite; on the server "INTEGER PRIMARY KEY" becomes a serial
// key (its sequence moved past the rows given), DATETIME a timestamp and DOUBLE
// a double precision, and quote(column) its value as text ("NULL" for Null).
// Removed with the object.
class ScratchCatalogue {
public:
    explicit ScratchCatalogue(const QStringList& statements);
    ~ScratchCatalogue();
    ScratchCatalogue(const ScratchCatalogue&) = delete;
    ScratchCatalogue& operator=(const ScratchCatalogue&) = delete;

    bool OnServer() const { return !file_; }
    bool IsValid() const { return error_.isEmpty() && (!file_ || file_->IsValid()); }
    QString ErrorText() const { return file_ ? file_->ErrorText() : error_; }
    QString ConnectionString() const;

    // Runs statements directly (as another program would) and returns the first
    // column of the last one's rows joined by '|' ("NULL" for Null); on the
    // server a failure returns an error text that differs from every other.
    QString Run(const QString& sql) const;

private:
    std::unique_ptr<SqliteScratchFile> file_;
    QString location_;
    mutable QString error_;
};
