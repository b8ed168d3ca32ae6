#include "support/TestCatalog.h"

TestCatalog::TestCatalog(const CatalogCreator::Options& options) : options_(options) {
    if (!dir_.isValid()) {
        error_ = QStringLiteral("Dočasnou složku nelze vytvořit: %1").arg(dir_.errorString());
        return;
    }
    path_ = dir_.filePath(QStringLiteral("test.lumiskop"));
    valid_ = CatalogCreator::Create(path_, options_, error_);
}

CatalogCreator::Options TestCatalog::DemoOptions() {
    CatalogCreator::Options options;
    options.Demo = true;
    return options;
}

QString TestCatalog::ConnectionString() const {
    return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + path_ +
           QStringLiteral(";Mode=Share Deny None;Persist Security Info=False;Jet OLEDB:Database Password=;");
}
