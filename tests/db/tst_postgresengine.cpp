/*
 * Qt Test cases for the PostgreSQL side. They cover reading and printing server locations, the
 * rewrite of LIKE for case folding, the report of an unreachable server and, on the test-server
 * run only, a comparison of rows and writes done through libpq with what the Qt driver gives for
 * the same statement and values. CollectedRows is the RowSink that both read paths fill, so their
 * output can be compared column by column. OpenCatalogue gives each server test a fresh
 * TestCatalog, kept in the catalog member until the next call replaces it.
 */
#include "db/Connection.h"
#include "db/DbError.h"
#include "db/PostgresClient.h"
#include "db/PostgresEngine.h"
#include "db/Recordset.h"
#include "db/ServerLocation.h"
#include "support/TestCatalog.h"
#include "support/TestServer.h"

#include <QSqlQuery>
#include <QtTest>

namespace {

// Everything a query handed over: its columns' names and types, and its rows.
struct CollectedRows : RowSink {
    // Names and Types line up by index, one entry per column; Types holds QMetaType ids so that
    // types can be compared as numbers.
    QStringList Names;
    QList<int> Types;
    // One list per row, with values in column order.
    QList<QList<QVariant>> Rows;
    // Appends rather than replaces, so the columns keep the order in which they arrive.
    void AddColumns(QList<QueryColumn> columns) override {
        for (const QueryColumn& column : columns) {
            Names << column.Name;
            Types << column.Type.id();
        }
    }
    void AddRow(QList<QVariant>&& values) override { Rows << values; }
};

} // namespace

// What only a server catalogue has: its location, its errors, keys the server
// numbers, and LIKE folding every letter. Everything else is proved by the
// catalogue tests that run on both engines.
class TestPostgresEngine : public QObject {
    Q_OBJECT

    std::unique_ptr<TestCatalog> catalog;

    // A new catalogue on the test server, opened on the connection.
    bool OpenCatalogue(Connection& connection) {
        // Assigning the new catalogue destroys any catalogue left from an earlier test first.
        catalog = std::make_unique<TestCatalog>();
        if (!catalog->IsValid()) {
            // An invalid catalogue is reported with its error text and false, which the caller's
            // QVERIFY turns into a failure.
            qWarning() << catalog->ErrorText();
            return false;
        }
        // Open throws on failure, which ends the test without returning false.
        connection.Open(catalog->ConnectionString());
        return true;
    }

private slots:
    void locationsAreRead_data() {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("host");
        // A port of -1 stands for no port given.
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::newRow("host and port") << "postgresql://jan@db.example.cz:5433/katalog"
                                       << "db.example.cz" << 5433 << "katalog"
                                       << "jan"
                                       << "";
        // The authority names no host, so the host comes from the host query parameter, here a
        // socket folder, and the port stays -1.
        QTest::newRow("socket folder") << "postgresql://postgres@/katalog?host=/run/postgresql"
                                       << "/run/postgresql" << -1 << "katalog"
                                       << "postgres"
                                       << "";
        // User and port may also come as query parameters, and the shorter scheme name is accepted
        // too.
        QTest::newRow("parts as parameters") << "postgres://db/k?user=eva&port=6000"
                                             << "db" << 6000 << "k"
                                             << "eva"
                                             << "";
        // The password is percent-encoded in the location and must come out decoded; the next row
        // checks spaces and accented letters encoded in the user, the database and the host
        // parameter.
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
        // Parse alone would throw on a string that is not a server location, so IsServerLocation
        // is checked first.
        QVERIFY(ServerLocation::IsServerLocation(location));
        const ServerLocation parsed = ServerLocation::Parse(location);
        QCOMPARE(parsed.Host, host);
        QCOMPARE(parsed.Port, port);
        QCOMPARE(parsed.Database, database);
        QCOMPARE(parsed.User, user);
        QCOMPARE(parsed.Password, password);
        // Only the ASCII start of the password is searched for, so it is caught whether ToString
        // prints it raw or percent-encoded: the printed form must carry no password.
        QVERIFY(!parsed.ToString().contains(QStringLiteral("tajn")));
        // Parsing the printed form again has to give back the same host, database and port.
        const ServerLocation again = ServerLocation::Parse(parsed.ToString());
        QCOMPARE(again.Host, host);
        QCOMPARE(again.Database, database);
        QCOMPARE(again.Port, port);
    }

    void badLocationsAreRefused_data() {
        QTest::addColumn<QString>("location");
        // A path of only "/" names no database, and a plain file path is no server location; both
        // are refused as NotAFile.
        QTest::newRow("no database") << "postgresql://db.example.cz/";
        QTest::newRow("not a server") << "/data/katalog.lumiskop";
    }

    void badLocationsAreRefused() {
        QFETCH(QString, location);
        try {
            ServerLocation::Parse(location);
            QFAIL("the location should be refused");
        } catch (const DbError& error) {
            // Refusals surface as DbError with a number, not as an empty ServerLocation.
            QCOMPARE(error.Number(), DbError::NotAFile);
        }
    }

    void likeFoldsCaseOnTheServer() {
        // Both spellings of the keyword become ILIKE, while the LIKE inside the quoted literal and
        // the letters within UNLIKELY stay, so only whole keywords outside string literals are
        // rewritten.
        QCOMPARE(PostgresEngine::CaseFoldingLike(QStringLiteral("SELECT 'LIKE' FROM T WHERE A LIKE ? OR B "
                                                                "like ? OR UNLIKELY = 1")),
                 QStringLiteral("SELECT 'LIKE' FROM T WHERE A ILIKE ? OR B ILIKE ? OR UNLIKELY = 1"));
    }

    // An unreachable server is named with its host and database, never with
    // the password it was given.
    void unreachableServerIsNamedWithoutItsPassword() {
        Connection connection;
        // The socket folder does not exist, so the open must fail.
        const QString location = QStringLiteral("postgresql://eva@/neni_tu?host=/nonexistent-socket-folder");
        try {
            // The password travels in the connection string beside the location, as for a file
            // catalogue.
            connection.Open(
                QStringLiteral("Data Source=%1;Jet OLEDB:Database Password=VelmiTajne;").arg(location));
            QFAIL("the open should fail");
        } catch (const DbError& error) {
            // The description names the socket folder followed by the database; the message shows
            // the description if this fails.
            QVERIFY2(error.Description().contains(QStringLiteral("/nonexistent-socket-folder/neni_tu")),
                     qPrintable(error.Description()));
            QVERIFY(error.Description().contains(QStringLiteral("PostgreSQL")));
            QVERIFY(!error.Description().contains(QStringLiteral("VelmiTajne")));
        }
        // A failed Open leaves the connection closed.
        QCOMPARE(connection.State(), qint32(adStateClosed));
    }

    void serverNumbersNewRowsAndFoldsCzechLetters() {
        if (!TestServer::IsActive())
            QSKIP("runs on the test server only (the _postgresql run)");
        Connection connection;
        QVERIFY(OpenCatalogue(connection));
        // Engine() reports the engine the connection string selected. The lock_timeout check below
        // prints DefaultLockTimeoutMs as whole seconds with an "s", so a default of 10000 would
        // read back as "10s".
        QCOMPARE(connection.Engine().Name(), QStringLiteral("PostgreSQL"));
        // Set with the connection's start-up.
        QCOMPARE(connection.ExecuteScalar(QStringLiteral("SELECT current_setting('lock_timeout')"), {}),
                 QVariant(QStringLiteral("%1s").arg(PostgresEngine::DefaultLockTimeoutMs / 1000)));

        Recordset users;
        users.Open(QStringLiteral("SELECT * FROM TUsers"), &connection, adOpenStatic, adLockOptimistic);
        // The name goes in as capitals with Czech letters; after AddNew the set holds the key the
        // server numbered for the row.
        users.AddNew({QStringLiteral("UserName")}, {QStringLiteral("ŽLUŤOUČKÝ Kůň")});
        const qint32 id = users.Value(QStringLiteral("UserID")).toInt();
        QVERIFY(id > 1);

        Recordset found;
        // The lower-case pattern finds the capitalised name only because LIKE is rewritten to
        // ILIKE; exactly one row, with the same key.
        found.Open(QStringLiteral("SELECT UserID FROM TUsers WHERE UserName LIKE ?"),
                   {QStringLiteral("žluťoučký%")}, &connection, adOpenStatic, adLockReadOnly);
        QCOMPARE(found.RecordCount(), 1);
        QCOMPARE(found.Value(0).toInt(), id);
    }

    // Rows read through libpq directly come in the same forms as through the
    // driver: the same column names and types, the same values and Nulls,
    // and the values bound the same way. While the driver still reads a query
    // of its own on the session, the engine reads through the driver (which
    // ends that query first, as it does for any query of its own).
    void readsRowsAsTheDriverDoes() {
        if (!TestServer::IsActive())
            QSKIP("runs on the test server only (the _postgresql run)");
        Connection connection;
        QVERIFY(OpenCatalogue(connection));
        // Columns a to o are literals of many types, including typed Nulls; p to u and w take
        // bound values, while v is a '?' inside quotes that must not count as a placeholder,
        // leaving seven placeholders for seven values.
        const QString sql = QStringLiteral(
            "SELECT 7::smallint AS a, 70000 AS b, 9000000000::bigint AS c, 1.5::float8 AS d, "
            "2.25::numeric AS e, true AS f, 'Žluťoučký kůň'::text AS g, 'x'::varchar(5) AS h, "
            "DATE '2026-12-13' AS i, TIMESTAMP '2026-12-13 09:05:00' AS j, "
            "TIMESTAMP '2026-12-13 09:05:00.12' AS k, '\\x00ff'::bytea AS l, NULL::int AS m, "
            "NULL::text AS n, TIME '09:05:30' AS o, "
            "?::int AS p, ?::text AS q, ?::float8 AS r, ?::bytea AS s, ?::timestamp AS t, ?::int AS u, "
            "'?' AS v, ? LIKE 'A%' AS w");
        // Values follow the placeholders p, q, r, s, t, u, w. The text for q holds a quote, a
        // backslash, a double quote and a '?', which must arrive as a value; the empty QVariant
        // for u binds a Null.
        const QVariantList values = {QVariant(-12),
                                     QStringLiteral("ő'\\\"?"),
                                     QVariant(0.1),
                                     QByteArray("\0\x01\xff", 3),
                                     QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5, 6)),
                                     QVariant(),
                                     QStringLiteral("ábc")};
        const SqlEngine& engine = connection.Engine();

        // IdleHandle yields the libpq handle only while nothing is pending on the session; here it
        // must exist, so Select takes the libpq path.
        QVERIFY(PostgresClient::IdleHandle(connection.Database()) != nullptr);
        CollectedRows native;
        // The plain call goes to the engine's own override; the qualified SqlEngine::Select below
        // bypasses virtual dispatch and reads through the Qt driver.
        engine.Select(connection.Database(), sql, values, native);
        CollectedRows driver;
        engine.SqlEngine::Select(connection.Database(), sql, values, driver);
        QCOMPARE(native.Names, driver.Names);
        QCOMPARE(native.Types, driver.Types);
        QCOMPARE(native.Rows.size(), 1);
        QCOMPARE(driver.Rows.size(), 1);
        for (qsizetype c = 0; c < native.Names.size(); ++c) {
            const QVariant& ours = native.Rows[0][c];
            const QVariant& theirs = driver.Rows[0][c];
            // Each column must have the same type id and an equal value; on a mismatch the message
            // shows the name and both types and values.
            QVERIFY2(ours.typeId() == theirs.typeId() && ours == theirs,
                     qPrintable(QStringLiteral("%1: %2 %3 / %4 %5")
                                    .arg(native.Names[c], ours.typeName(), ours.toString(), theirs.typeName(),
                                         theirs.toString())));
        }
        // Column 10 is k: its .12 seconds are printed with three digits, as .120. Column 19 is t,
        // bound with 6 milliseconds, which prints as .006.
        QCOMPARE(native.Rows[0][10].toString(), QStringLiteral("2026-12-13 09:05:00.120"));
        QCOMPARE(native.Rows[0][19].toString(), QStringLiteral("2026-01-02 03:04:05.006"));

        // A forward-only query with 1000 rows, of which one is fetched, leaves the driver reading
        // on the session, so IdleHandle must now return null.
        QSqlQuery pending(connection.Database());
        pending.setForwardOnly(true);
        QVERIFY(pending.exec(QStringLiteral("SELECT generate_series(1, 1000)")));
        QVERIFY(pending.next());
        QVERIFY(PostgresClient::IdleHandle(connection.Database()) == nullptr);
        CollectedRows meanwhile;
        // Select must then fall back to the driver and still bind: 41 plus 1 gives 42.
        engine.Select(connection.Database(), QStringLiteral("SELECT ?::int + 1"), {41}, meanwhile);
        QCOMPARE(meanwhile.Rows.value(0).value(0).toInt(), 42);

        try {
            CollectedRows none;
            engine.Select(connection.Database(), QStringLiteral("SELECT NoSuchColumn FROM TUsers"), {}, none);
            QFAIL("the query should fail");
        } catch (const DbError& error) {
            // IsStatementError must classify a failure of the statement itself.
            QVERIFY2(engine.IsStatementError(error), qPrintable(error.Description()));
        }
    }

    // A write through libpq reports what the driver reports: rows changed,
    // the key INSERT ... RETURNING gives (of the same type), and a refusal
    // with the server's code and reason.
    void writesAsTheDriverDoes() {
        if (!TestServer::IsActive())
            QSKIP("runs on the test server only (the _postgresql run)");
        Connection connection;
        QVERIFY(OpenCatalogue(connection));
        const SqlEngine& engine = connection.Engine();
        const QSqlDatabase db = connection.Database();
        // Each refused write's description must begin with this text.
        const QString what = QStringLiteral("Zápis selhal.");
        const QString insert = QStringLiteral("INSERT INTO TUsers (UserName) VALUES (?) RETURNING UserID");
        const QString rename = QStringLiteral("UPDATE TUsers SET UserName = UserName || ? WHERE UserID >= ?");

        // The same insert goes once through libpq (Write) and once through the driver
        // (SqlEngine::Write). Both must report the same row count and a RETURNING key of the same
        // type, and the second key must be the first plus one.
        const SqlEngine::WriteResult first = engine.Write(db, insert, {QStringLiteral("první")}, what, false);
        const SqlEngine::WriteResult second =
            engine.SqlEngine::Write(db, insert, {QStringLiteral("druhý")}, what, false);
        QCOMPARE(first.RowsAffected, second.RowsAffected);
        QCOMPARE(first.Key.typeId(), second.Key.typeId());
        QCOMPARE(second.Key.toInt(), first.Key.toInt() + 1);

        // A single quote and the first key are bound: WHERE UserID >= first key matches the two
        // new rows, so each Write below changes 2, and a key of 1000000 matches none.
        const QVariantList both = {QStringLiteral("'"), first.Key};
        QCOMPARE(engine.Write(db, rename, both, what, false).RowsAffected, 2);
        QCOMPARE(engine.SqlEngine::Write(db, rename, both, what, false).RowsAffected, 2);
        QCOMPARE(engine.Write(db, rename, {QStringLiteral("x"), 1000000}, what, false).RowsAffected, 0);
        // The second row's name ends in two quotes, one from each of the two renames that reached
        // it, so the bound quote was stored as text.
        QCOMPARE(connection.ExecuteScalar(QStringLiteral("SELECT UserName FROM TUsers WHERE UserID = ?"),
                                          {second.Key}),
                 QVariant(QStringLiteral("druhý''")));

        try {
            // A Null name is refused; the description starts with the given text and carries the
            // server's code 23502.
            engine.Write(db, insert, {QVariant()}, what, false);
            QFAIL("a user without a name was stored");
        } catch (const DbError& error) {
            QVERIFY2(error.Description().startsWith(what) &&
                         error.Description().contains(QLatin1String("23502")),
                     qPrintable(error.Description()));
        }
    }
};

QTEST_MAIN(TestPostgresEngine)
#include "tst_postgresengine.moc"
