#pragma once

#include "sysdb/CatalogCreator.h"

#include <QString>
#include <QTemporaryDir>

// A fresh catalogue file in a temporary folder of its own, removed with the
// object. Check IsValid() (or QVERIFY2 with ErrorText()) before using it.
class TestCatalog {
public:
    explicit TestCatalog(const CatalogCreator::Options& options = {});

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
