/*
 * Qt Test cases for Connection on the file engine and, where they do not skip themselves, on the
 * test server. They cover how a connection string is split into data source and password, how a
 * path that is not a catalogue is refused without being touched, how Open, Execute and Close
 * behave and report failures, and how the file engine's own LIKE compares text. Each test builds
 * its own scratch catalogue or temporary folder, so no state passes from one test to the next.
 * TestServer::IsActive() decides which tests skip themselves on a server run.
 */
#include "db/Connection.h"
#include "db/SqliteEngine.h"
#include "support/ScratchCatalogue.h"
#include "support/SqliteScratchFile.h"
#include "support/TestServer.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

namespace {

// Hashes the whole content with SHA-256 and appends the modification time in milliseconds, so
// rewriting the same bytes still changes the result. A path that cannot be opened for reading,
// such as a missing file, gives an empty array both before and after, and the two then compare
// equal.
QByteArray Fingerprint(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256) +
           QByteArray::number(QFileInfo(path).lastModified().toMSecsSinceEpoch());
}

// QVERIFY inside a void helper records a failure and returns from this helper only; the calling
// test goes on.
void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Builds a zero-filled block of 2048 bytes with four fixed bytes at the start and the mark copied
// in from offset 4; both marks used here are 15 characters, which is exactly the span replaced.
QByteArray AccessHeader(const char* mark) {
    QByteArray bytes(2048, '\0');
    // The explicit length 4 is needed because the literal holds zero bytes, at which a constructor
    // taking only a char pointer would stop.
    bytes.replace(0, 4, QByteArray("\x00\x01\x00\x00", 4));
    bytes.replace(4, 15, QByteArray(mark));
    return bytes;
}

} // namespace

class TestConnection : public QObject {
    Q_OBJECT

private slots:
    // An empty QString in the expected columns means the part is absent. The rows cover keys
    // written in any case, a last part with no ';', and quoted values that keep ';' and blanks,
    // where a doubled quote stands for one quote.
    void connectionStringParts_data() {
        QTest::addColumn<QString>("connectionString");
        QTest::addColumn<QString>("dataSource");
        QTest::addColumn<QString>("password");
        QTest::newRow("as the settings build it")
            << SqliteScratchFile::ConnectionStringFor(QStringLiteral("/data/Katalog 1.lumiskop"))
            << QStringLiteral("/data/Katalog 1.lumiskop") << QString();
        QTest::newRow("with a password")
            << QStringLiteral("Data Source=/x.lumiskop;Jet OLEDB:Database Password=tajné;")
            << QStringLiteral("/x.lumiskop") << QStringLiteral("tajné");
        QTest::newRow("last part without ';'") << QStringLiteral("Provider=X;data source=/y.lumiskop")
                                               << QStringLiteral("/y.lumiskop") << QString();
        QTest::newRow("no data source") << QStringLiteral("Provider=X;") << QString() << QString();
        // Trace of the password: inside the quotes, "a;" is kept, the doubled quote becomes one,
        // and "b " keeps its trailing blank, giving a;"b followed by a blank.
        QTest::newRow("quoted values keep ';', quotes and blanks")
            << QStringLiteral(
                   "Data Source=\"/d/ka;ta log.lumiskop \";Jet OLEDB:Database Password=\"a;\"\"b \";")
            << QStringLiteral("/d/ka;ta log.lumiskop ") << QStringLiteral("a;\"b ");
        // The path begins and ends with a blank and holds quotes and a ';', so ConnectionStringFor
        // has to quote it for DataSourceOf to return it unchanged.
        QTest::newRow("as the settings quote an awkward path")
            << SqliteScratchFile::ConnectionStringFor(QStringLiteral(" /d/\"x\";y.lumiskop "))
            << QStringLiteral(" /d/\"x\";y.lumiskop ") << QString();
    }

    void connectionStringParts() {
        if (TestServer::IsActive())
            QSKIP("Connection strings of files only.");
        // QFETCH finds columns by name, so fetching in a different order from addColumn is fine.
        QFETCH(QString, password);
        QFETCH(QString, dataSource);
        QFETCH(QString, connectionString);
        QCOMPARE(Connection::DataSourceOf(connectionString), dataSource);
        QCOMPARE(Connection::PasswordOf(connectionString), password);
    }

    void foreignFilesAreRefusedAndLeftUntouched_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("number");
        // "missing" writes nothing, so the path does not exist; "folder" creates a directory under
        // the catalogue's file name.
        QTest::newRow("missing file") << "missing" << DbError::FileNotFound;
        QTest::newRow("Jet file") << "jet" << DbError::UnrecognizedFormat;
        QTest::newRow("ACE file") << "ace" << DbError::UnrecognizedFormat;
        QTest::newRow("empty file") << "empty" << DbError::UnrecognizedFormat;
        QTest::newRow("text file") << "text" << DbError::UnrecognizedFormat;
        QTest::newRow("folder") << "folder" << DbError::NotAFile;
    }

    void foreignFilesAreRefusedAndLeftUntouched() {
        if (TestServer::IsActive())
            QSKIP("Files only.");
        QFETCH(int, number);
        QFETCH(QString, kind);
        // QTemporaryDir deletes the folder and everything in it when it goes out of scope.
        QTemporaryDir dir;
        QString path = dir.filePath(QStringLiteral("katalog.lumiskop"));
        if (kind == QLatin1String("jet"))
            WriteFile(path, AccessHeader("Standard Jet DB"));
        else if (kind == QLatin1String("ace"))
            WriteFile(path, AccessHeader("Standard ACE DB"));
        else if (kind == QLatin1String("empty"))
            WriteFile(path, {});
        else if (kind == QLatin1String("text"))
            WriteFile(path, "ID;NAZEV\n1;Vodstvo\n");
        else if (kind == QLatin1String("folder"))
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("katalog.lumiskop")));
        // Three snapshots are taken before Open: the file's bytes and time, every entry of the
        // folder including hidden ones, and the Qt connection names. After the refusal all three
        // must match, so Open may not write into the file, leave files beside it, or leave a
        // registered QSqlDatabase behind.
        const QByteArray before = Fingerprint(path);
        const QStringList entriesBefore = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden);
        const QStringList namesBefore = QSqlDatabase::connectionNames();

        Connection connection;
        try {
            connection.Open(SqliteScratchFile::ConnectionStringFor(path));
            // Reached only if Open returned instead of throwing.
            QFAIL("the file was opened");
        } catch (const DbError& error) {
            QCOMPARE(error.Number(), number);
            QVERIFY(!error.Description().isEmpty());
        }
        // A throwing Open still leaves the connection readable, and closed.
        QCOMPARE(connection.State(), qint32(adStateClosed));
        QCOMPARE(Fingerprint(path), before);
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden), entriesBefore);
        QCOMPARE(QSqlDatabase::connectionNames(), namesBefore);
    }

    void openExecuteClose() {
        // The primary key numbers the three rows 1 to 3. The UPDATE with ID > 1 hits rows 2 and 3,
        // so Execute returns 2; the bound quote-laden text then matches no name and deletes 0; the
        // bound 'x' deletes the two renamed rows.
        ScratchCatalogue file({QStringLiteral("CREATE TABLE T (ID INTEGER PRIMARY KEY, NAZEV TEXT)"),
                               QStringLiteral("INSERT INTO T (NAZEV) VALUES ('a'), ('b'), ('c')")});
        QVERIFY2(file.IsValid(), qPrintable(file.ErrorText()));
        Connection connection;
        connection.setConnectionString(file.ConnectionString());
        connection.Open();
        QCOMPARE(connection.State(), qint32(adStateOpen));
        QCOMPARE(connection.Execute(QStringLiteral("UPDATE T SET NAZEV = 'x' WHERE ID > 1")), 2);
        // A bound value stays a value, however it looks.
        QCOMPARE(connection.Execute(QStringLiteral("DELETE FROM T WHERE NAZEV = ?"),
                                    {QStringLiteral("x' OR 1=1 --")}),
                 0);
        QCOMPARE(connection.Execute(QStringLiteral("DELETE FROM T WHERE NAZEV = ?"), {QStringLiteral("x")}),
                 2);
        // A second Open on a connection that is already open throws.
        QVERIFY_THROWS_EXCEPTION(DbError, connection.Open());
        try {
            connection.Execute(QStringLiteral("SELECT * FROM NENI"));
            QFAIL("a failed statement did not throw");
        } catch (const DbError& error) {
            // The error has a non-zero number and a description naming the missing table.
            QVERIFY(error.Number() != 0);
            QVERIFY(error.Description().contains(QLatin1String("NENI")));
        }
        connection.Close();
        QCOMPARE(connection.State(), qint32(adStateClosed));
        try {
            connection.Execute(QStringLiteral("DELETE FROM T"));
            QFAIL("a closed connection executed");
        } catch (const DbError& error) {
            // Execute on a closed connection throws ConnectionClosed rather than reopening.
            QCOMPARE(error.Number(), DbError::ConnectionClosed);
        }
        // Run reads the file through its own route; only the row holding 'a' is left, so both
        // deletes reached the file and nothing else did.
        QCOMPARE(file.Run(QStringLiteral("SELECT NAZEV FROM T")), QStringLiteral("a"));
    }

    // Two Connection objects on the same file must register two distinct Qt connection names;
    // leaving the inner block destroys both and must remove both names again.
    void connectionsHaveTheirOwnNamesAndWaitForEachOther() {
        ScratchCatalogue file({QStringLiteral("CREATE TABLE T (ID INTEGER PRIMARY KEY)")});
        const QStringList namesBefore = QSqlDatabase::connectionNames();
        {
            Connection first;
            Connection second;
            first.Open(file.ConnectionString());
            second.Open(file.ConnectionString());
            QCOMPARE(QSqlDatabase::connectionNames().size(), namesBefore.size() + 2);
            // Each waits for the other's lock for a while before it reports one.
            QSqlQuery timeout(first.Database());
            // The server reports lock_timeout as text with its unit, while the file engine reports
            // busy_timeout as a number of milliseconds, here at least 3000.
            if (file.OnServer()) {
                QVERIFY(timeout.exec(QStringLiteral("SHOW lock_timeout")) && timeout.next());
                QCOMPARE(timeout.value(0).toString(), QStringLiteral("10s"));
            } else {
                QVERIFY(timeout.exec(QStringLiteral("PRAGMA busy_timeout")) && timeout.next());
                QVERIFY(timeout.value(0).toInt() >= 3000);
            }
        }
        QCOMPARE(QSqlDatabase::connectionNames(), namesBefore);
    }

    void likeFoldsCaseOfEveryLetter_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("escape");
        QTest::addColumn<QString>("expected");
        // The expected column is the text the test compares: "1" or "0" for the LIKE result,
        // "NULL" for a Null.
        QTest::newRow("Czech capital against small") << "Žluťoučký kůň"
                                                     << "žluť%"
                                                     << ""
                                                     << "1";
        QTest::newRow("small against capitals") << "žluťoučký kůň"
                                                << "%KŮŇ"
                                                << ""
                                                << "1";
        QTest::newRow("ASCII") << "Vodstvo"
                               << "vOD%"
                               << ""
                               << "1";
        QTest::newRow("underscore is one letter") << "Šárka"
                                                  << "_ár_a"
                                                  << ""
                                                  << "1";
        // Without a wildcard the pattern must match the whole text, so a prefix alone gives 0.
        QTest::newRow("no wildcard is whole text") << "žluťoučký"
                                                   << "žluť"
                                                   << ""
                                                   << "0";
        QTest::newRow("several runs") << "Mapa vodních toků ČR"
                                      << "%VOD%TOK%čr"
                                      << ""
                                      << "1";
        // Each literal run must be found after the previous one: "toků" lies after "vod" in the
        // text, so asking for it first fails.
        QTest::newRow("runs in wrong order") << "Mapa vodních toků"
                                             << "%toků%vod%"
                                             << ""
                                             << "0";
        // With the escape character given, the escaped '%' matches only a literal percent sign;
        // the next row shows it no longer matches any character.
        QTest::newRow("escaped percent") << "100%"
                                         << "100\\%"
                                         << "\\"
                                         << "1";
        QTest::newRow("escaped percent is literal") << "1000"
                                                    << "100\\%"
                                                    << "\\"
                                                    << "0";
        QTest::newRow("escaped underscore") << "a_b"
                                            << "a!_b"
                                            << "!"
                                            << "1";
        // Text and pattern both start with a character outside the basic plane, held in QString as
        // a surrogate pair; the literal part still has to match it and '_' then matches the 'x'.
        QTest::newRow("outside the basic plane") << "😀x"
                                                 << "😀_"
                                                 << ""
                                                 << "1";
        // QString() is null rather than empty, and is bound as a null QVariant so LIKE yields
        // NULL.
        QTest::newRow("Null text") << QString() << "%"
                                   << ""
                                   << "NULL";
    }

    void likeFoldsCaseOfEveryLetter() {
        if (TestServer::IsActive())
            QSKIP("The file engine's own LIKE; the server's is tested with its engine.");
        QFETCH(QString, text);
        QFETCH(QString, pattern);
        QFETCH(QString, escape);
        QFETCH(QString, expected);
        SqliteScratchFile file({QStringLiteral("CREATE TABLE T (ID INTEGER PRIMARY KEY)")});
        Connection connection;
        connection.Open(file.ConnectionString());
        QSqlQuery query(connection.Database());
        // An empty escape selects the statement with two placeholders; any other value adds a
        // third placeholder for the ESCAPE character.
        QVERIFY(query.prepare(escape.isEmpty() ? QStringLiteral("SELECT ? LIKE ?")
                                               : QStringLiteral("SELECT ? LIKE ? ESCAPE ?")));
        // isNull tells a null QString apart from empty text, so only the "Null text" row binds a
        // Null.
        query.addBindValue(text.isNull() ? QVariant() : QVariant(text));
        query.addBindValue(pattern);
        if (!escape.isEmpty())
            query.addBindValue(escape);
        QVERIFY2(query.exec() && query.next(), qPrintable(query.lastError().text()));
        // A NULL result is turned into the text "NULL" so that it can be compared with the
        // expected column.
        QCOMPARE(query.isNull(0) ? QStringLiteral("NULL") : query.value(0).toString(), expected);
    }

    void likeRefusesLongEscape() {
        if (TestServer::IsActive())
            QSKIP("The file engine's own LIKE; the server's is tested with its engine.");
        SqliteScratchFile file({QStringLiteral("CREATE TABLE T (ID INTEGER PRIMARY KEY)")});
        Connection connection;
        connection.Open(file.ConnectionString());
        QSqlQuery query(connection.Database());
        // An ESCAPE of two characters makes exec fail instead of returning a row.
        QVERIFY(!query.exec(QStringLiteral("SELECT 'a' LIKE 'a' ESCAPE 'xy'")));
    }
};

QTEST_GUILESS_MAIN(TestConnection)
#include "tst_connection.moc"
