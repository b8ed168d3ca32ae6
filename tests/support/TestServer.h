#pragma once

#include <QSqlDatabase>
#include <QString>

// The PostgreSQL server a test run may have started (scripts/pg-test-server.sh,
// started by CTest for the "_postgresql" runs of the catalogue tests). When the
// environment names it (LUMISKOP_TEST_ENGINE=postgresql, LUMISKOP_TEST_PGHOST =
// its socket folder), every test catalogue is made on it instead of in a file.
namespace TestServer {

bool IsActive();

// A location for a new database of its own on the server, made by the caller.
QString NewLocation();

// Makes the location's database, empty.
void Create(const QString& location);

// Drops the database of the location, also while programs are still connected.
void Drop(const QString& location);

// The location with a user of the server who may make tables in the
// location's database (made by the caller) but not install extensions in it.
QString UserWithoutExtensionRights(const QString& location);

// A direct connection to the location's database, as another program would
// have, under the given Qt connection name.
QSqlDatabase Open(const QString& connectionName, const QString& location);

} // namespace TestServer
