#include "db/Connection.h"
#include "db/DbError.h"
#include "db/PostgresEngine.h"
#include "db/Recordset.h"
#include "db/ServerLocation.h"
#include "support/TestCatalog.h"
#include "support/TestServer.h"

#include <QtTest>

// What only a server catalogue has: its location, its errors, keys the server
// numbers, and LIKE folding every letter. Everything else is proved by the
// catalogue tests that run on both engines.
class TestPostgresEngine : public QObject {
    Q_OBJECT

private slots:
    void locationsAreRead_data() {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::newRow("host and port") << "postgresql://jan@db.example.cz:5433/katalog"
                                       << "db.example.cz" << 5433 << "katalog"
                                       << "jan"
                                       << "";
        QTest::newRow("socket folder") << "postgresql://postgres@/katalog?host=/run/postgresql"
                                       << "/run/postgresql" << -1 << "katalog"
                                       << "postgres"
                                       << "";
        QTest::newRow("parts as parameters") << "postgres://db/k?user=eva&port=6000"
                                             << "db" << 6000 << "k"
                                             << "eva"
                                             << "";
        QTest::newRow("password taken apart") << "postgresql://eva:tajn%C3%A9@db/k"
                                              << "db" << -1 << "k"
                                              << "eva"
                                              << "tajné";
        // As the settings dialog stores what was typed: the text must read back.
        QTest::newRow("spaces and Czech letters")
            << "postgresql://jan%20nov%C3%A1k@/katalog%20p%C5%AF?host=/var/run/pg%20sokety"
            << "/var/run/pg sokety" << -1 << "katalog pů"
            << "jan novák"
            << "";
    }

    void locationsAreRead() {
        QFETCH(QString, location);
        QFETCH(QString, host);
        QFETCH(int, port);
        QFETCH(QString, database);
        QFETCH(QString, user);
        QFETCH(QString, password);
        QVERIFY(ServerLocation::IsServerLocation(location));
        const ServerLocation parsed = ServerLocation::Parse(location);
        QCOMPARE(parsed.Host, host);
        QCOMPARE(parsed.Port, port);
        QCOMPARE(parsed.Database, database);
        QCOMPARE(parsed.User, user);
        QCOMPARE(parsed.Password, password);
        QVERIFY(!parsed.ToString().contains(QStringLiteral("tajn")));
        const ServerLocation again = ServerLocation::Parse(parsed.ToString());
        QCOMPARE(again.Host, host);
        QCOMPARE(again.Database, database);
        QCOMPARE(again.Port, port);
    }

    void badLocationsAreRefused_data() {
        QTest::addColumn<QString>("location");
        QTest::newRow("no database") << "postgresql://db.example.cz/";
        QTest::newRow("not a server") << "/data/katalog.lumiskop";
    }

    void badLocationsAreRefused() {
        QFETCH(QString, location);
        try {
            ServerLocation::Parse(location);
            QFAIL("the location should be refused");
        } catch (const DbError& error) {
            QCOMPARE(error.Number(), DbError::NotAFile);
        }
    }

    void likeFoldsCaseOnTheServer() {
        QCOMPARE(PostgresEngine::CaseFoldingLike(QStringLiteral("SELECT 'LIKE' FROM T WHERE A LIKE ? OR B "
                                                                "like ? OR UNLIKELY = 1")),
                 QStringLiteral("SELECT 'LIKE' FROM T WHERE A ILIKE ? OR B ILIKE ? OR UNLIKELY = 1"));
    }

    // An unreachable server is named with its host and database, never with
    // the password it was given.
    void unreachableServerIsNamedWithoutItsPassword() {
        Connection connection;
        const QString location = QStringLiteral("postgresql://eva@/neni_tu?host=/nonexistent-socket-folder");
        try {
            connection.Open(
                QStringLiteral("Data Source=%1;Jet OLEDB:Database Password=VelmiTajne;").arg(location));
            QFAIL("the open should fail");
        } catch (const DbError& error) {
            QVERIFY2(error.Description().contains(QStringLiteral("/nonexistent-socket-folder/neni_tu")),
                     qPrintable(error.Description()));
            QVERIFY(error.Description().contains(QStringLiteral("PostgreSQL")));
            QVERIFY(!error.Description().contains(QStringLiteral("VelmiTajne")));
        }
        QCOMPARE(connection.State(), qint32(adStateClosed));
    }

    void serverNumbersNewRowsAndFoldsCzechLetters() {
        if (!TestServer::IsActive())
            QSKIP("runs on the test server only (the _postgresql run)");
        TestCatalog catalog;
        QVERIFY2(catalog.IsValid(), qPrintable(catalog.ErrorText()));
        Connection connection;
        connection.Open(catalog.ConnectionString());
        QCOMPARE(connection.Engine().Name(), QStringLiteral("PostgreSQL"));

        Recordset users;
        users.Open(QStringLiteral("SELECT * FROM TUsers"), &connection, adOpenStatic, adLockOptimistic);
        users.AddNew({QStringLiteral("UserName")}, {QStringLiteral("ŽLUŤOUČKÝ Kůň")});
        const qint32 id = users.Value(QStringLiteral("UserID")).toInt();
        QVERIFY(id > 1);

        Recordset found;
        found.Open(QStringLiteral("SELECT UserID FROM TUsers WHERE UserName LIKE ?"),
                   {QStringLiteral("žluťoučký%")}, &connection, adOpenStatic, adLockReadOnly);
        QCOMPARE(found.RecordCount(), 1);
        QCOMPARE(found.Value(0).toInt(), id);
    }
};

QTEST_MAIN(TestPostgresEngine)
#include "tst_postgresengine.moc"
