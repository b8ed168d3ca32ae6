/*
 * Manages throwaway PostgreSQL databases for test runs that environment variables switch on.
 * Locations are URLs read by ServerLocation. Create and Drop connect to the server's postgres
 * database instead of the target, since a database cannot be created or dropped over a connection
 * to itself. Each helper uses a uniquely named Qt connection and removes it afterwards.
 */
#include "support/TestServer.h"

#include "db/ServerLocation.h"

#include <QSqlQuery>
#include <QUrl>
#include <QUuid>

namespace TestServer {

bool IsActive() {
    return qEnvironmentVariable("LUMISKOP_TEST_ENGINE") == QLatin1String("postgresql");
}

QString NewLocation() {
    // Takes the first 16 hex digits of a random UUID, so that parallel tests get distinct database
    // names.
    const QString name = QStringLiteral("lumitest_") + QUuid::createUuid().toString(QUuid::Id128).left(16);
    // The socket folder is percent-encoded with '/' kept, so it fits into the host query
    // parameter.
    return QStringLiteral("postgresql://postgres@/%1?host=%2")
        .arg(name,
             QString::fromUtf8(QUrl::toPercentEncoding(qEnvironmentVariable("LUMISKOP_TEST_PGHOST"), "/")));
}

QSqlDatabase Open(const QString& connectionName, const QString& location) {
    const ServerLocation server = ServerLocation::Parse(location);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
    db.setHostName(server.Host);
    // A port of 0 or below means none was given, which leaves the driver's default.
    if (server.Port > 0)
        db.setPort(server.Port);
    db.setDatabaseName(server.Database);
    db.setUserName(server.User);
    // The result of open is not checked here; callers can test isOpen or lastError on the returned
    // connection.
    db.open();
    return db;
}

namespace {

// Runs a statement about the location's database on the server's own one.
void OnServer(const QString& location, const QString& statement) {
    ServerLocation server = ServerLocation::Parse(location);
    const QString database = server.Database;
    server.Database = QStringLiteral("postgres");
    const QString connectionName = QStringLiteral("test-server-") + QUuid::createUuid().toString();
    {
        QSqlDatabase db = Open(connectionName, server.ToString());
        QSqlQuery query(db);
        // The database name fills the statement's %1, inside double quotes.
        query.exec(statement.arg(database));
    }
    QSqlDatabase::removeDatabase(connectionName);
}

} // namespace

void Create(const QString& location) {
    // Built from template0 with UTF8, so the new database is empty whatever the encoding of
    // template1.
    OnServer(location, QStringLiteral("CREATE DATABASE \"%1\" ENCODING 'UTF8' TEMPLATE template0"));
}

void Drop(const QString& location) {
    // IF EXISTS makes a second drop harmless, and WITH (FORCE) ends open sessions first.
    OnServer(location, QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)"));
}

QString UserWithoutExtensionRights(const QString& location) {
    const QString name = QStringLiteral("test-server-") + QUuid::createUuid().toString();
    {
        QSqlDatabase db = Open(name, location);
        QSqlQuery query(db);
        // The DO block ignores duplicate_object, so the role is created once and reused by later
        // calls.
        query.exec(QStringLiteral("DO $$ BEGIN CREATE ROLE lumitest_norights LOGIN; EXCEPTION WHEN "
                                  "duplicate_object THEN NULL; END $$"));
        // These rights on the public schema of the location's database let the role create tables
        // there.
        query.exec(QStringLiteral("GRANT USAGE, CREATE ON SCHEMA public TO lumitest_norights"));
    }
    QSqlDatabase::removeDatabase(name);
    QString user = location;
    // Only the user part changes; the database and host stay those of the location.
    return user.replace(QStringLiteral("postgresql://postgres@"),
                        QStringLiteral("postgresql://lumitest_norights@"));
}

} // namespace TestServer
