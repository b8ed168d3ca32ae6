#pragma once

#include "catalog/CatalogCreator.h"

#include <QString>
#include <QTemporaryDir>

// A fresh catalogue file in a temporary folder of its own, removed with the
// object; in the runs on a PostgreSQL server (TestServer) a fresh database on
// it instead, dropped with the object. Check IsValid() (or QVERIFY2 with
// ErrorText()) before using it.
class TestCatalog {
public:
    explicit TestCatalog(const CatalogCreator::Options& options = {});
    ~TestCatalog();
    TestCatalog(const TestCatalog&) = delete;
    TestCatalog& operator=(const TestCatalog&) = delete;

    // Whether the catalogue is on a server (Path() is then its location).
    bool OnServer() const;

    // A catalogue with the sample users and records.
    static CatalogCreator::Options DemoOptions();

    bool IsValid() const { return valid_; }
    QString ErrorText() const { return error_; }
    QString Path() const { return path_; }
    QString Folder() const { return dir_.path(); }
    const CatalogCreator::Options& Options() const { return options_; }

    // The connection string the program's settings build for this file.
    QString ConnectionString() const;

private:
    QTemporaryDir dir_;
    CatalogCreator::Options options_;
    QString path_;
    QString error_;
    bool valid_ = false;
};
