/*
 * Builds a fresh catalogue, points the cleared settings store at it and starts the real
 * application when Start is called; Execute and Column open a short-lived connection of their own
 * on each call, apart from the application's.
 */
#include "support/TestApplication.h"

#include "app/CApplication.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "support/TestSettings.h"

TestApplication::TestApplication(const CatalogCreator::Options& options) : catalog_(options) {
    // Clearing first keeps settings from an earlier test out of this one; the path is written only
    // for a valid catalogue, so start-up on an invalid one finds no database entry.
    TestSettings::Clear();
    if (catalog_.IsValid())
        TestSettings::Write(QStringLiteral("Database"), QStringLiteral("DatabaseFile"), catalog_.Path());
}

TestApplication::~TestApplication() = default;

bool TestApplication::Start() {
    application_ = std::make_shared<CApplication>();
    return application_->Status() == CApplication::Ready;
}

void TestApplication::Execute(const QString& sql, const QVariantList& values) const {
    Connection connection;
    connection.Open(catalog_.ConnectionString());
    connection.Execute(sql, values);
}

QVariantList TestApplication::Column(const QString& sql) const {
    Connection connection;
    connection.Open(catalog_.ConnectionString());
    Recordset rows;
    rows.Open(sql, &connection, adOpenForwardOnly, adLockReadOnly);
    QVariantList result;
    for (rows.MoveFirst(); !rows.IsEOF(); rows.MoveNext())
        result.append(rows.Value(0));
    return result;
}
