#pragma once

#include "support/TestCatalog.h"

#include <QString>
#include <QVariantList>
#include <memory>

class CApplication;

// A fresh test catalogue and an application started on it through the real
// start-up: the test's own settings store is pointed at the catalogue, so the
// settings, the system database and the code lists initialise as they do for
// a user. Between construction and Start a test may change the catalogue (for
// example break a code table) to see how start-up copes.
class TestApplication {
public:
    explicit TestApplication(const CatalogCreator::Options& options = {});
    ~TestApplication();

    // False (see ErrorText) when the catalogue could not be created.
    bool IsValid() const { return catalog_.IsValid(); }
    QString ErrorText() const { return catalog_.ErrorText(); }
    const TestCatalog& Catalog() const { return catalog_; }

    // Runs the start-up; true when the application is ready (Status -1).
    bool Start();
    CApplication& Application() const { return *application_; }

    // Runs a statement on the catalogue behind the program's back, as another
    // user of the same file would; throws DbError when it fails.
    void Execute(const QString& sql, const QVariantList& values = {}) const;
    // The first column of every row of a query, in order.
    QVariantList Column(const QString& sql) const;

private:
    TestCatalog catalog_;
    std::shared_ptr<CApplication> application_;
};
