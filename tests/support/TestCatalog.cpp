/*
 * Creates the test catalogue through CatalogCreator in one of two places: a fresh server database
 * when TestServer is active, otherwise a file in a temporary folder of its own. The destructor
 * drops only a valid server database.
 */
#include "support/TestCatalog.h"

#include "db/Connection.h"
#include "db/ServerLocation.h"
#include "support/TestServer.h"
#include "tools/lumiskop-catalog/DemoCatalog.h"

TestCatalog::TestCatalog(const CatalogCreator::Options& options) : options_(options) {
    // The folder is checked even in server runs, and a failure here stops creation before any
    // catalogue is made.
    if (!dir_.isValid()) {
        error_ = QStringLiteral("Dočasnou složku nelze vytvořit: %1").arg(dir_.errorString());
        return;
    }
    if (TestServer::IsActive()) {
        path_ = TestServer::NewLocation();
        valid_ = CatalogCreator::CreateOnServer(path_, QString(), options_, error_);
        return;
    }
    path_ = dir_.filePath(QStringLiteral("test.lumiskop"));
    valid_ = CatalogCreator::Create(path_, options_, error_);
}

TestCatalog::~TestCatalog() {
    // A file catalogue needs no step here, since it is removed with the temporary folder.
    if (valid_ && TestServer::IsActive())
        TestServer::Drop(path_);
}

bool TestCatalog::OnServer() const {
    // Decided from the stored path, not from the environment.
    return ServerLocation::IsServerLocation(path_);
}

CatalogCreator::Options TestCatalog::DemoOptions() {
    return DemoCatalog::WithSamples();
}

QString TestCatalog::ConnectionString() const {
    return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + Connection::QuotedValue(path_) +
           QStringLiteral(";Mode=Share Deny None;Persist Security Info=False;Jet OLEDB:Database Password=;");
}
