/*
 * Tests the importer that copies an old catalogue, held in memory as a MemorySource of tables,
 * columns and rows, into a new catalogue. The new catalogue is a file, or a database when the test
 * server is active. init builds a demo catalogue file, reads it into source_, keeps an untouched
 * copy in shape_ and picks a destination that does not exist yet. Each test edits source_, calls
 * CatalogImporter::Import, then checks the report, the error text and what Imported reads back.
 * cleanup drops the server database after every test; the helpers open short-lived named server
 * connections and remove them once their handles are gone.
 */
#include "app/CApplication.h"
#include "base/mGlobFc.h"
#include "catalog/CatalogImporter.h"
#include "db/Connection.h"
#include "support/MemorySource.h"
#include "support/ScriptedDialogHost.h"
#include "support/TestCatalog.h"
#include "support/TestServer.h"
#include "support/TestSettings.h"
#include "sysdb/CSetting.h"
#include "sysdb/CSysDatabase.h"

#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Sets a value in every row of a table where another column has a value.
void Set(MemorySource& source, const QString& table, const QString& keyColumn, const QVariant& key,
         const QString& column, const QVariant& value) {
    // Both positions are looked up once per call. Every row whose key cell equals key is changed,
    // so duplicate keys are all changed and no match leaves the rows as they were. A table missing
    // from Tables is added empty by operator[].
    const qsizetype keyIndex = source.ColumnIndex(table, keyColumn);
    const qsizetype index = source.ColumnIndex(table, column);
    for (QVariantList& row : source.Tables[table].Rows) {
        if (row[keyIndex] == key)
            row[index] = value;
    }
}

QByteArray Content(const QString& path) {
    // A file that cannot be opened gives empty bytes, so it compares the same as an empty file.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Whether a catalogue is at the destination, a file or a database on the server.
bool Exists(const QString& destination) {
    // Anything that is not a server location is checked as a file path.
    if (!CatalogImporter::IsServerLocation(destination))
        return QFile::exists(destination);
    bool open = false;
    { open = TestServer::Open(QStringLiteral("exists"), destination).isOpen(); }
    QSqlDatabase::removeDatabase(QStringLiteral("exists"));
    return open;
}

// The tables of the server database, by name.
QStringList ServerTables(const QString& location) {
    QStringList tables;
    {
        // As in Exists, the database and the query are destroyed before the named connection is
        // removed. current_schema() limits the list to the schema the connection uses, so an empty
        // list means no tables were left there.
        QSqlDatabase db = TestServer::Open(QStringLiteral("tables"), location);
        QSqlQuery query(
            QStringLiteral("SELECT table_name FROM information_schema.tables WHERE table_schema = "
                           "current_schema()"),
            db);
        while (query.next())
            tables << query.value(0).toString();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("tables"));
    return tables;
}

} // namespace

// Bringing an old catalogue into a new one: everything copied as it was, what
// does not fit reported, and a failure that leaves no catalogue behind. In the
// runs on a server the new catalogue is made there; the old one is always a
// file's content.
class tst_CatalogImporter : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void copiesTheWholeCatalogue();
    void reportsWhatDoesNotFit();
    void failureLeavesNothingBehind_data();
    void failureLeavesNothingBehind();
    void refusesDestinations_data();
    void refusesDestinations();
    void existingServerDatabaseIsLeftEmpty();
    void serverWithoutTheSearchIndexExtensionSaysSo();

private:
    // The new catalogue read back in the tables and columns of the old one.
    MemorySource Imported() const {
        // Reading back by shape_ rather than source_ means a table or column a test removed from
        // source_, such as ODKAZ, is still read from the new catalogue.
        return TestServer::IsActive() ? MemorySource::FromServer(destination_, shape_)
                                      : MemorySource::FromCatalogue(destination_);
    }

    // Replaced in every init, so each test gets a fresh folder and the previous one is deleted
    // with its owner.
    std::unique_ptr<QTemporaryDir> dir_;
    MemorySource source_;
    // The old catalogue as it was before a test changed it.
    MemorySource shape_;
    // Either a file path inside dir_ or a location from TestServer::NewLocation.
    QString destination_;
};

void tst_CatalogImporter::init() {
    mGlobFc::SetShowError(false);
    dir_ = std::make_unique<QTemporaryDir>();
    const QString demo = dir_->filePath(QStringLiteral("demo.lumiskop"));
    QString error;
    // A failure here ends the test with the creator's own error as the message.
    QVERIFY2(CatalogCreator::Create(demo, TestCatalog::DemoOptions(), error), qPrintable(error));
    source_ = MemorySource::FromCatalogue(demo);
    shape_ = source_;
    // The file name differs from demo.lumiskop, so the destination does not exist before the
    // import; the refusal of an existing file is tested separately.
    destination_ = TestServer::IsActive() ? TestServer::NewLocation()
                                          : dir_->filePath(QStringLiteral("prevedeny.lumiskop"));
}

void tst_CatalogImporter::cleanup() {
    // Only a server destination needs removing; a file goes with its temporary folder.
    if (TestServer::IsActive())
        TestServer::Drop(destination_);
}

void tst_CatalogImporter::copiesTheWholeCatalogue() {
    // What an old catalogue has of its own: a user's password, a record marked
    // as removed, its own code-list items and its own identifier range.
    CSetting setting;
    // The password is stored in the form CryptText gives, so the login below only succeeds if that
    // value was copied unchanged.
    const QString stored = setting.CryptText(QStringLiteral("Tajné-heslo 7"));
    Set(source_, QStringLiteral("TUsers"), QStringLiteral("UserName"), QStringLiteral("novak"),
        QStringLiteral("Password"), stored);
    Set(source_, QStringLiteral("OBJECT_STANDARD"), QStringLiteral("ID"), 2, QStringLiteral("Erased"), true);
    // Two items plus "zzz", which exists only in this old catalogue.
    source_.Tables[QStringLiteral("C_JAZYK")].Rows = {
        {QStringLiteral("cze"), QStringLiteral("čeština")},
        {QStringLiteral("slo"), QStringLiteral("slovenčina")},
        {QStringLiteral("zzz"), QStringLiteral("vlastní položka")}};
    // With LastID 41 and MaxID 5000, the opened catalogue must hand out 42 next and report 5000 as
    // its limit.
    for (const auto& [name, value] : {std::pair{"minID", "1"}, {"MaxID", "5000"}, {"LastID", "41"}})
        Set(source_, QStringLiteral("TProperties"), QStringLiteral("Name"), QString::fromLatin1(name),
            QStringLiteral("PropertyValue"), QString::fromLatin1(value));

    CatalogImporter::Report report;
    QString error;
    QVERIFY2(CatalogImporter::Import(source_, destination_, report, error), qPrintable(error));
    // An empty list of notes means every table and column matched.
    QCOMPARE(report.Notes, QStringList());
    QCOMPARE(report.Tables.size(), source_.Tables.size());

    const MemorySource imported = Imported();
    for (const CatalogImporter::TableCount& count : report.Tables) {
        const MemorySource::Table& original = source_.Tables[count.Table];
        QCOMPARE(count.Read, qint64(original.Rows.size()));
        QCOMPARE(count.Written, count.Read);
        // The table name as the message points at the first table whose rows differ.
        QVERIFY2(imported.Tables[count.Table].Rows == original.Rows, qPrintable(count.Table));
    }
    // Guards against the loop passing with nothing to check.
    QVERIFY(!report.Tables.isEmpty() && source_.RowCount(QStringLiteral("HISTORIE")) > 0);

    // The program opens the new catalogue: novak logs in with the old
    // password, new records continue the old identifier range, and rows added
    // get keys past the copied ones.
    ScriptedDialogHost host;
    // Settings are cleared first, so the application opens only the new catalogue named by
    // DatabaseFile.
    TestSettings::Clear();
    TestSettings::Write(QStringLiteral("Database"), QStringLiteral("DatabaseFile"), destination_);
    {
        // Held in its own braces, so the application is destroyed before the direct connection
        // below opens the catalogue.
        const auto application = std::make_shared<CApplication>();
        QCOMPARE(application->Status(), qint32(CApplication::Ready));
        CSysDatabase* database = application->SysDatabase();
        // The same password with a lower-case first letter must be refused, so the comparison
        // depends on case.
        QVERIFY(!database->LogIn(QStringLiteral("novak"), -1, QStringLiteral("tajné-heslo 7")));
        QVERIFY(database->LogIn(QStringLiteral("novak"), -1, QStringLiteral("Tajné-heslo 7")));
        QCOMPARE(database->NewIDRecord(), 42);
        QCOMPARE(database->MaxIDRecord(), 5000);
        QVERIFY(database->LogOut());
        QVERIFY(database->LogIn(CatalogCreator::AdminName, -1, QString()));
        const qint32 users = database->UsersCount();
        // The new user's number must be past the count of copied users.
        QVERIFY(database->AddUser(QStringLiteral("dvorak")) > users);
    }
    {
        Connection connection;
        // The destination is quoted before going into the Data Source pair.
        connection.Open(QStringLiteral("Data Source=%1;").arg(Connection::QuotedValue(destination_)));
        // RETURNING gives the generated key. With N copied ODKAZ rows it must be N + 1, for
        // example 11 after 10 copied rows, so key generation resumes after the copied keys.
        const QVariant link = connection.ExecuteScalar(
            QStringLiteral("INSERT INTO ODKAZ (ID, ODKAZ_TYP) VALUES (1, 3) RETURNING My_ODKAZ"), {});
        QCOMPARE(link.toLongLong(), source_.RowCount(QStringLiteral("ODKAZ")) + 1);
    }
    // Cleared again so no later test opens this destination.
    TestSettings::Clear();
}

void tst_CatalogImporter::reportsWhatDoesNotFit() {
    // One missing table, one missing column and one extra column. The extra column gets a value in
    // every row, so rows stay as wide as their columns.
    source_.Tables.remove(QStringLiteral("ODKAZ"));
    source_.RemoveColumn(QStringLiteral("OBJECT_STANDARD"), QStringLiteral("ToOrder"));
    MemorySource::Table& ds = source_.Tables[QStringLiteral("DS")];
    ds.Columns.append({QStringLiteral("STARY_SLOUPEC"), SourceColumnType::Text, 20, true});
    for (QVariantList& row : ds.Rows)
        row.append(QStringLiteral("cokoli"));
    // A name that would change the statement were it pasted into SQL.
    source_.Tables.insert(QStringLiteral("Poznamky\"; DROP TABLE DS; --"), {});

    CatalogImporter::Report report;
    QString error;
    QVERIFY2(CatalogImporter::Import(source_, destination_, report, error), qPrintable(error));
    // A server names the column it has in lower case.
    const auto lowered = [](const QStringList& notes) {
        QStringList result;
        for (const QString& note : notes)
            result << note.toLower();
        return result;
    };
    // QCOMPARE on lists checks order too: missing column, extra column, missing table, extra
    // table. The hostile table name appears only as note text, and the import still succeeds with
    // DS intact.
    QCOMPARE(
        lowered(report.Notes),
        lowered(QStringList(
            {QStringLiteral("Sloupec OBJECT_STANDARD.ToOrder ve starém katalogu chybí; zůstane prázdný."),
             QStringLiteral("Sloupec DS.STARY_SLOUPEC do katalogu nepatří; nepřevádí se."),
             QStringLiteral("Tabulka ODKAZ ve starém katalogu chybí; zůstane prázdná."),
             QStringLiteral("Tabulka Poznamky\"; DROP TABLE DS; -- do katalogu nepatří; nepřevádí se.")})));
    const QString text = CatalogImporter::ReportText(report);
    // The report text is checked with its exact spacing: the name, then the counts read and
    // written, then the marker for a missing table.
    QVERIFY(text.contains(QStringLiteral("ODKAZ                     0          0  (chybí)")));

    const MemorySource imported = Imported();
    QVERIFY(imported.Tables[QStringLiteral("ODKAZ")].Rows.isEmpty());
    // DS keeps all its rows although one column was dropped.
    QCOMPARE(imported.Tables[QStringLiteral("DS")].Rows.size(), ds.Rows.size());
    // Looked up in imported, since source_ no longer has ToOrder.
    const qsizetype toOrder =
        imported.ColumnIndex(QStringLiteral("OBJECT_STANDARD"), QStringLiteral("ToOrder"));
    for (const QVariantList& row : imported.Tables[QStringLiteral("OBJECT_STANDARD")].Rows)
        QCOMPARE(row[toOrder], QVariant(false)); // left empty: Null reads as No
}

void tst_CatalogImporter::failureLeavesNothingBehind_data() {
    // fault selects the change made to source_; reason is a piece of text the error must contain.
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("reason");
    QTest::newRow("row that cannot be read") << "unreadable"
                                             << "řádek tabulky 'HISTORIE' nelze přečíst";
    QTest::newRow("text longer than its column") << "long"
                                                 << "OBJECT_STANDARD.NAZEV_ZKR";
    QTest::newRow("user names that clash") << "clash"
                                           << "Tabulka TUsers, řádek 4";
    QTest::newRow("no catalogue") << "foreign"
                                  << "Soubor není katalog programu Lumiskop";
    QTest::newRow("other layout version") << "version"
                                          << "Katalog je verze 'BETA02'";
    QTest::newRow("no administrator") << "admin"
                                      << "V katalogu chybí uživatel 'Admin'.";
}

void tst_CatalogImporter::failureLeavesNothingBehind() {
    QFETCH(QString, fault);
    QFETCH(QString, reason);
    if (fault == u"unreadable") {
        // Reading HISTORIE fails after FailAfter rows, so the failure comes during the copy rather
        // than before it.
        source_.FailingTable = QStringLiteral("HISTORIE");
        source_.FailAfter = 3;
    } else if (fault == u"long") {
        // Sixty characters, longer than NAZEV_ZKR takes; the error must name that column.
        Set(source_, QStringLiteral("OBJECT_STANDARD"), QStringLiteral("ID"), 3, QStringLiteral("NAZEV_ZKR"),
            QString(60, u'X'));
    } else if (fault == u"clash") {
        // NOVAK differs from an existing name only in case, and that counts as a clash.
        source_.Tables[QStringLiteral("TUsers")].Rows.append({99, QStringLiteral("NOVAK"), QVariant()});
    } else if (fault == u"foreign") {
        // Without TProperties the source is not taken for a catalogue.
        source_.Tables.remove(QStringLiteral("TProperties"));
    } else if (fault == u"version") {
        Set(source_, QStringLiteral("TProperties"), QStringLiteral("Name"), QStringLiteral("DBVersion"),
            QStringLiteral("PropertyValue"), QStringLiteral("BETA02"));
    } else if (fault == u"admin") {
        // Renaming Admin leaves the catalogue without its administrator.
        Set(source_, QStringLiteral("TUsers"), QStringLiteral("UserName"), QStringLiteral("Admin"),
            QStringLiteral("UserName"), QStringLiteral("Spravce"));
    }
    CatalogImporter::Report report;
    QString error;
    QVERIFY(!CatalogImporter::Import(source_, destination_, report, error));
    // Every failure starts with the same first line and a CRLF, then gives the detail.
    QVERIFY2(
        error.startsWith(QStringLiteral("Převod starého katalogu se nezdařil; nový katalog nevznikl.\r\n")),
        qPrintable(error));
    QVERIFY2(error.contains(reason), qPrintable(error));
    // Neither a file nor a server database may remain.
    QVERIFY(!Exists(destination_));
}

void tst_CatalogImporter::refusesDestinations_data() {
    // Rows containing ':' are used as they are; the others are joined to the test folder.
    QTest::addColumn<QString>("destination"); // relative to the test folder
    QTest::addColumn<QString>("reason");
    QTest::newRow("existing file") << "stary.lumiskop"
                                   << "již existuje; existující soubor se nepřepisuje";
    QTest::newRow("missing folder") << "neni/novy.lumiskop"
                                    << "neexistuje";
    // The password given in the location stays out of the message.
    QTest::newRow("server that is not there") << "postgresql://jan:Tajne-Heslo@/katalog?host=/neni/slozka"
                                              << "'postgresql://jan@/katalog?host=/neni/slozka'";
}

void tst_CatalogImporter::refusesDestinations() {
    QFETCH(QString, destination);
    QFETCH(QString, reason);
    // Written again for every row. For "existing file" it is the destination itself, and the final
    // comparison proves the importer left it untouched.
    const QString existing = dir_->filePath(QStringLiteral("stary.lumiskop"));
    {
        QFile file(existing);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("dosavadní obsah");
    }
    const QString path = destination.contains(u':') ? destination : dir_->filePath(destination);
    CatalogImporter::Report report;
    QString error;
    QVERIFY(!CatalogImporter::Import(source_, path, report, error));
    QVERIFY2(error.contains(reason), qPrintable(error));
    // The password from the location must not appear in the message.
    QVERIFY(!error.contains(QStringLiteral("Tajne-Heslo")));
    QCOMPARE(Content(existing), QByteArray("dosavadní obsah"));
}

// A database that was there (made by the server's administrator for a user
// who may not make one) is filled; a failed import takes out what it put in
// and leaves the database itself, empty.
void tst_CatalogImporter::existingServerDatabaseIsLeftEmpty() {
    if (!TestServer::IsActive())
        QSKIP("needs the test server");
    // The database exists before the import, as an administrator would have made it.
    TestServer::Create(destination_);
    MemorySource failing = source_;
    failing.FailingTable = QStringLiteral("HISTORIE");
    failing.FailAfter = 2;
    CatalogImporter::Report report;
    QString error;
    QVERIFY(!CatalogImporter::Import(failing, destination_, report, error));
    QVERIFY2(error.contains(QStringLiteral("řádek tabulky 'HISTORIE' nelze přečíst")), qPrintable(error));
    // The database survives the failure, but with no tables in its schema.
    QVERIFY(Exists(destination_));
    QCOMPARE(ServerTables(destination_), QStringList());

    // A second import into the same database succeeds, so the failed run left nothing in the way.
    // source_ was not edited here, so shape_ still equals it.
    QVERIFY2(CatalogImporter::Import(source_, destination_, report, error), qPrintable(error));
    const MemorySource imported = Imported();
    for (auto table = shape_.Tables.cbegin(); table != shape_.Tables.cend(); ++table)
        QVERIFY2(imported.Tables[table.key()].Rows == table->Rows, qPrintable(table.key()));
}

// A user who may not install pg_trgm gets the catalogue without the search
// index, and the report says so.
void tst_CatalogImporter::serverWithoutTheSearchIndexExtensionSaysSo() {
    if (!TestServer::IsActive())
        QSKIP("needs the test server");
    TestServer::Create(destination_);
    // The same database, reached as a user without the right to install extensions.
    const QString user = TestServer::UserWithoutExtensionRights(destination_);
    CatalogImporter::Report report;
    QString error;
    QVERIFY2(CatalogImporter::Import(source_, user, report, error), qPrintable(error));
    // Exactly one note, and it names the missing extension.
    QCOMPARE(report.Notes.size(), 1);
    QVERIFY(report.Notes[0].contains(QStringLiteral("pg_trgm")));
}

// The test class is declared in this file, so its moc output is included here.
QTEST_MAIN(tst_CatalogImporter)
#include "tst_catalogimporter.moc"
