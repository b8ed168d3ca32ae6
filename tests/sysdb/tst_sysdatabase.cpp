/*
 * Checks the catalogue database behind the application: validating the catalogue on start, handing
 * out record identifiers, users and passwords, locks, read-only files and awkward paths. Each test
 * builds a TestApplication fixture that creates a catalogue, optionally changes it with SQL before
 * Start, and then inspects the CSysDatabase status and the boxes recorded by a ScriptedDialogHost.
 * Stored rows are read back through the fixture's Column. Tests about catalogue files are skipped
 * when TestServer is active, since a server catalogue has no file. init switches error display
 * off; tests that compare error texts switch it on after Start.
 */
#include "app/CApplication.h"
#include "base/mGlobFc.h"
#include "db/Connection.h"
#include "db/PostgresEngine.h"
#include "db/SqliteEngine.h"
#include "records/CDataFile.h"
#include "records/CDataFiles.h"
#include "support/ScriptedDialogHost.h"
#include "support/TestApplication.h"
#include "support/TestServer.h"
#include "support/TestSettings.h"
#include "support/UnprivilegedRun.h"
#include "sysdb/CSetting.h"
#include "sysdb/CSysDatabase.h"

#include <QFile>
#include <QScopeGuard>
#include <QSet>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Reads the stored identifier counter straight from TProperties, so tests see what was written,
// not a value held by CSysDatabase; gives an empty string if the row is missing.
QString StoredLastID(const TestApplication& fixture) {
    return fixture.Column(QStringLiteral("SELECT PropertyValue FROM TProperties WHERE Name = 'LastID'"))
        .value(0)
        .toString();
}

// Returns an empty array when the file cannot be opened, so two reads can still be compared.
QByteArray FileContent(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestSysDatabase : public QObject {
    Q_OBJECT

private slots:
    // Runs before every test and data row, resetting the switch that some tests turn on.
    void init() { mGlobFc::SetShowError(false); }

    void openingChecksTheCatalogue_data() {
        QTest::addColumn<QString>("change"); // statement run on the catalogue before start-up
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("title"); // of the one message shown, empty for none
        QTest::newRow("valid") << "" << -1 << "";
        // The application name compare ignores letter case: this row still gives status -1 and no
        // box, while the next row's version in other letter case gives status 2.
        QTest::newRow("application name in other letter case")
            << "UPDATE TProperties SET PropertyValue = 'lumiskop.1' WHERE Name = 'AppName'" << -1 << "";
        QTest::newRow("version in other letter case")
            << "UPDATE TProperties SET PropertyValue = 'beta01' WHERE Name = 'DBVersion'" << 2
            << "Neplatná verze databázového souboru";
        QTest::newRow("foreign catalogue")
            << "UPDATE TProperties SET PropertyValue = 'Jiná.1' WHERE Name = 'AppName'" << 1
            << "Neplatná nebo jinak poškozená databáze...";
        // A missing property row and a missing administrator both give status 1 and a title
        // carrying an error number.
        QTest::newRow("missing property")
            << "DELETE FROM TProperties WHERE Name = 'MaxID'" << 1 << "Chyba č. 3021";
        QTest::newRow("missing administrator")
            << "DELETE FROM TUsers WHERE UserName = 'Admin'" << 1 << "Chyba č. 3021";
    }

    void openingChecksTheCatalogue() {
        QFETCH(QString, change);
        QFETCH(int, status);
        QFETCH(QString, title);
        TestApplication fixture;
        QVERIFY2(fixture.IsValid(), qPrintable(fixture.ErrorText()));
        // The statement runs before Start, so the application opens the changed catalogue.
        if (!change.isEmpty())
            fixture.Execute(change);
        // Created before Start so the boxes raised while starting are recorded.
        ScriptedDialogHost host;

        fixture.Start();

        CSysDatabase* database = fixture.Application().SysDatabase();
        QCOMPARE(database->Status(), qint32(status));
        // Any status other than -1 leaves the application in DatabaseInvalid instead of Ready.
        QCOMPARE(fixture.Application().Status(),
                 qint32(status == -1 ? CApplication::Ready : CApplication::DatabaseInvalid));
        if (title.isEmpty()) {
            QVERIFY(host.ShownDialogs.isEmpty());
            return;
        }
        QCOMPARE(host.ShownDialogs.size(), 1);
        QCOMPARE(host.ShownDialogs[0].Title, title);
        // The version row compares the full text, including the catalogue path and both spellings
        // of the version; the other rows check only its opening part.
        if (status == 2)
            QCOMPARE(
                host.ShownDialogs[0].Text,
                QStringLiteral("Neplatná verze databázového souboru...\r\n") + fixture.Catalog().Path() +
                    QStringLiteral("\r\n\r\nAplikace očekává verzi 'BETA01', kdežto databázový soubor je "
                                   "verze 'beta01'.\r\n\r\n"));
        else
            QVERIFY(host.ShownDialogs[0].Text.startsWith(
                QStringLiteral("Databáze...\r\n") + fixture.Catalog().Path() +
                QStringLiteral("\r\nnení platná nebo je jinak poškozená.")));
    }

    void foreignFileIsRefusedAndLeftUntouched() {
        if (TestServer::IsActive())
            QSKIP("about catalogue files; a server catalogue has no file");
        TestApplication fixture;
        QFile file(fixture.Catalog().Path());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // A fixed 20-byte header followed by 200 filler bytes; the exact bytes are compared after
        // start to prove the file was not rewritten.
        const QByteArray jet = QByteArray("\0\1\0\0Standard Jet DB\0", 20) + QByteArray(200, '\x11');
        file.write(jet);
        // Closed before Start so the application opens the finished file.
        file.close();
        ScriptedDialogHost host;

        fixture.Start();

        // The foreign file gives NotOpenable and one box whose title carries an error number.
        QCOMPARE(fixture.Application().SysDatabase()->Status(), qint32(CSysDatabase::NotOpenable));
        QCOMPARE(host.ShownDialogs.size(), 1);
        QVERIFY(host.ShownDialogs[0].Title.startsWith(QStringLiteral("Chyba č. ")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), jet);
    }

    void identifiersStayInTheirRange() {
        CatalogCreator::Options options;
        // A range of only two identifiers, 1000 and 1001, with the counter already at 1000, leaves
        // one identifier to hand out.
        options.MinID = 1000;
        options.MaxID = 1001;
        TestApplication fixture(options);
        fixture.Execute(
            QStringLiteral("UPDATE TProperties SET PropertyValue = '1000' WHERE Name = 'LastID'"));
        QVERIFY(fixture.Start());
        ScriptedDialogHost host;
        CSysDatabase* database = fixture.Application().SysDatabase();
        // Nobody logged in gives 0 and advances nothing.
        QCOMPARE(database->NewIDRecord(), 0); // nobody logged in
        QVERIFY(database->LogIn(QStringLiteral("Admin"), -1, QString()));

        // 1000 + 1 = 1001, the last identifier in range, and it is stored at once.
        QCOMPARE(database->NewIDRecord(), 1001);
        QCOMPARE(StoredLastID(fixture), QStringLiteral("1001"));
        // The next would be 1002, above MaxID, so both calls return 0 and the counter stays at
        // 1001.
        QCOMPARE(database->NewIDRecord(), 0);
        QCOMPARE(database->NewIDRecord(), 0);
        QCOMPARE(StoredLastID(fixture), QStringLiteral("1001"));
        // The first box is the range warning, so the no-login call showed none; the two refused
        // calls show one box each.
        QCOMPARE(host.ShownDialogs.size(), 2);
        QCOMPARE(host.ShownDialogs[0].Title, QStringLiteral("Zásadní chyba"));
        QCOMPARE(host.ShownDialogs[0].IconShown, DialogHost::Icon::Critical);
        QCOMPARE(host.ShownDialogs[0].Text,
                 QStringLiteral("Došlo k překročení rozshu Vám přidělených ID pro nové záznamy!\r\n"
                                "Od této chvíle NEPŮJDE přidat NOVÝ záznam.\r\n\r\n"
                                "Prosím kontaktujte svého správce popřípadě přímo dodavatele aplikace firmu "
                                "Velmora."));
    }

    // Two programs on one catalogue take identifiers from the one stored
    // counter: none is handed out twice and none is skipped.
    void twoProgramsNeverShareAnIdentifier() {
        TestApplication fixture;
        QVERIFY(fixture.Start());
        // A second application object on its own, started alongside the fixture's; both log in as
        // the administrator below.
        auto second = std::make_shared<CApplication>();
        QCOMPARE(second->Status(), qint32(CApplication::Ready));
        ScriptedDialogHost host;
        CSysDatabase* one = fixture.Application().SysDatabase();
        CSysDatabase* two = second->SysDatabase();
        QVERIFY(one->LogIn(QStringLiteral("Admin"), -1, QString()));
        QVERIFY(two->LogIn(QStringLiteral("Admin"), -1, QString()));
        // The first identifier expected is the one after the stored counter.
        const qint32 first = StoredLastID(fixture).toInt() + 1;

        QSet<qint32> taken;
        // Ten rounds of one call on the first database and two on the second give 30 interleaved
        // requests.
        for (int i = 0; i < 10; ++i)
            taken << one->NewIDRecord() << two->NewIDRecord() << two->NewIDRecord();

        // 30 distinct values mean no duplicates, and the loop below shows the run from first to
        // first + 29 has no gap.
        QCOMPARE(taken.size(), 30);
        for (qint32 id = first; id < first + 30; ++id)
            QVERIFY2(taken.contains(id), qPrintable(QString::number(id)));
        // The stored counter ends at the last identifier handed out.
        QCOMPARE(StoredLastID(fixture), QString::number(first + 29));
        QVERIFY(host.ShownDialogs.isEmpty());
    }

    // The stored form holds only the characters of the old single-byte set;
    // anything else would collapse into '?' and match another password.
    void passwordsOutsideTheStoredAlphabet() {
        TestApplication fixture;
        QVERIFY(fixture.Start());
        mGlobFc::SetShowError(true);
        ScriptedDialogHost host;
        CSysDatabase* database = fixture.Application().SysDatabase();
        QVERIFY(database->LogIn(QStringLiteral("Admin"), -1, QString()));
        const qint32 id = database->AddUser(QStringLiteral("novak"));
        QVERIFY(id > 0);

        // A Cyrillic password is refused with UserOperationFailed, and the stored password stays
        // NULL as for any new user.
        QVERIFY(!database->SetPassword(QStringLiteral("пароль"), QString(), id, QString()));
        QCOMPARE(database->Status(), qint32(CSysDatabase::UserOperationFailed));
        QVERIFY(host.MessageTexts().last().startsWith(
            QStringLiteral("Heslo obsahuje znaky, které nelze uložit!")));
        QCOMPARE(
            fixture.Column(QStringLiteral("SELECT Password IS NULL FROM TUsers WHERE UserName = 'novak'"))
                .value(0)
                .toInt(),
            1);

        // A password made of the characters a foreign one would collapse into.
        QVERIFY(database->SetPassword(QStringLiteral("??????"), QString(), id, QString()));
        // Czech letters with diacritics are in the stored alphabet and are accepted, here for the
        // administrator.
        QVERIFY(database->SetPassword(QStringLiteral("Žluťoučký kůň"), QString(), database->AdminID(),
                                      QString()));
        QVERIFY(database->LogOut());
        for (const QString& typed : {QStringLiteral("пароль"), QStringLiteral("日本語のパス")}) {
            QVERIFY(!database->LogIn(QStringLiteral("novak"), -1, typed));
            QCOMPARE(database->Status(), qint32(CSysDatabase::PasswordCheckFailed));
        }
        // The literal question marks still log in.
        QVERIFY(database->LogIn(QStringLiteral("novak"), -1, QStringLiteral("??????")));
        QVERIFY(database->LogOut());
        QVERIFY(database->LogIn(QStringLiteral("Admin"), -1, QStringLiteral("Žluťoučký kůň")));
    }

    void userNamesWithControlCharactersAreRefused_data() {
        QTest::addColumn<QString>("name");
        // Rows: tab, carriage return with line feed, NUL, the right-to-left override mark U+202E
        // and a lone high surrogate U+D800.
        QTest::newRow("tab") << QStringLiteral("no\tvak");
        QTest::newRow("line break") << QStringLiteral("novak\r\n");
        QTest::newRow("nul") << QStringLiteral("no") + QChar(0) + QStringLiteral("vak");
        QTest::newRow("direction mark") << QStringLiteral("novak") + QChar(0x202E);
        QTest::newRow("lone surrogate") << QStringLiteral("novak") + QChar(0xD800);
    }

    void userNamesWithControlCharactersAreRefused() {
        QFETCH(QString, name);
        TestApplication fixture;
        QVERIFY(fixture.Start());
        mGlobFc::SetShowError(true);
        ScriptedDialogHost host;
        CSysDatabase* database = fixture.Application().SysDatabase();
        QVERIFY(database->LogIn(QStringLiteral("Admin"), -1, QString()));
        // AddUser returns 0, shows exactly one message, and TUsers still holds only the
        // administrator row.
        QCOMPARE(database->AddUser(name), 0);
        QCOMPARE(database->Status(), qint32(CSysDatabase::UserOperationFailed));
        QCOMPARE(host.MessageTexts(),
                 QStringList{QStringLiteral("Uživatelské jméno nesmí obsahovat řídicí ani neplatné znaky!")});
        QCOMPARE(fixture.Column(QStringLiteral("SELECT COUNT(*) FROM TUsers")).value(0).toInt(), 1);
    }

    // Held locked by another program: the catalogue is whole, and the user is
    // told to try again instead of being told it is damaged.
    void lockedCatalogueIsCalledBusyNotDamaged() {
        TestApplication fixture;
        // Lock waits are cut to 50 ms so Start fails quickly; the scope guard restores the
        // defaults even when a check leaves the test early.
        SqliteEngine::SetBusyTimeout(50);
        PostgresEngine::SetLockTimeout(50);
        const auto restore = qScopeGuard([] {
            SqliteEngine::SetBusyTimeout(SqliteEngine::DefaultBusyTimeoutMs);
            PostgresEngine::SetLockTimeout(PostgresEngine::DefaultLockTimeoutMs);
        });
        // A separate connection holds the lock: on a server, an exclusive lock on TProperties
        // inside an open transaction; on a file, an exclusive transaction.
        Connection other;
        other.Open(fixture.Catalog().ConnectionString());
        if (fixture.Catalog().OnServer()) {
            other.Execute(QStringLiteral("BEGIN"));
            other.Execute(QStringLiteral("LOCK TABLE TProperties IN ACCESS EXCLUSIVE MODE"));
        } else {
            other.Execute(QStringLiteral("BEGIN EXCLUSIVE"));
        }
        ScriptedDialogHost host;

        QVERIFY(!fixture.Start());

        // The status is NotOpenable, yet the single message calls the catalogue busy, not damaged.
        QCOMPARE(fixture.Application().SysDatabase()->Status(), qint32(CSysDatabase::NotOpenable));
        QCOMPARE(host.Messages().size(), 1);
        QCOMPARE(host.Messages()[0].Title, QStringLiteral("Databáze je právě používána"));
        QCOMPARE(host.Messages()[0].Text,
                 QStringLiteral("Databáze...\r\n") + fixture.Catalog().Path() +
                     QStringLiteral("\r\nje právě používána jiným programem, který ji "
                                    "drží zamčenou.\r\nZkuste to prosím znovu za chvíli."));
        // Rolling back releases the lock, after which Init succeeds, showing the catalogue was
        // left intact.
        other.Execute(QStringLiteral("ROLLBACK"));
        QVERIFY(fixture.Application().SysDatabase()->Init());
    }

    // A catalogue the user may not write (the file, or its folder where the
    // journal would go) opens for viewing: the user is told once, every record
    // opens read-only, and nothing is ever written.
    void readOnlyCatalogueOpensForViewingOnly_data() {
        // Rows: write permission removed from the catalogue file itself, or from its folder.
        QTest::addColumn<bool>("folder");
        QTest::newRow("file") << false;
        QTest::newRow("folder") << true;
    }

    void readOnlyCatalogueOpensForViewingOnly() {
        QFETCH(bool, folder);
        if (TestServer::IsActive())
            QSKIP("about catalogue files; a server catalogue has no file");
        // As root the removed write bits would not stop writes, so the same function and data row
        // are run again as an unprivileged user; exit codes 126 and 127 mean that run could not
        // start and the test is skipped, any other nonzero code fails with its output.
        if (UnprivilegedRun::IsRoot()) {
            QString output;
            const int code =
                UnprivilegedRun::RunTestFunction(QString::fromLatin1(QTest::currentTestFunction()),
                                                 QString::fromLatin1(QTest::currentDataTag()), output);
            if (code == 126 || code == 127)
                QSKIP("the test executable cannot be run as an unprivileged user here");
            QVERIFY2(code == 0, qPrintable(output));
            return;
        }
        // Demo catalogue; a record from OBJECT_STANDARD is opened below.
        TestApplication fixture(TestCatalog::DemoOptions());
        const QString path = fixture.Catalog().Path();
        const QString target = folder ? fixture.Catalog().Folder() : path;
        const QFileDevice::Permissions writable = QFile::permissions(target);
        // Clears all four write bits; the guard puts the original permissions back when the test
        // ends.
        QFile::setPermissions(target, writable & ~(QFileDevice::WriteOwner | QFileDevice::WriteUser |
                                                   QFileDevice::WriteGroup | QFileDevice::WriteOther));
        const auto restore = qScopeGuard([&] { QFile::setPermissions(target, writable); });
        // File bytes before start, compared at the end to prove nothing was written.
        const QByteArray before = FileContent(path);
        ScriptedDialogHost host;

        // Start still succeeds and shows one read-only box naming the catalogue path.
        QVERIFY(fixture.Start());
        QCOMPARE(host.Messages().size(), 1);
        QCOMPARE(host.Messages()[0].Title, QStringLiteral("Databáze jen pro čtení"));
        QVERIFY(host.Messages()[0].Text.contains(path));

        CApplication& application = fixture.Application();
        CSysDatabase* database = application.SysDatabase();
        QVERIFY(database->LogIn(QStringLiteral("Admin"), -1, QString()));
        // With the catalogue read-only, a new identifier is refused with 0 and a read-only
        // message, and adding a user is refused too.
        QCOMPARE(database->NewIDRecord(), 0);
        QVERIFY2(host.MessageTexts().last().contains(QStringLiteral("je jen pro čtení")),
                 qPrintable(host.MessageTexts().last()));
        QCOMPARE(database->AddUser(QStringLiteral("novy")), 0);

        auto* record = new CDataFile(application.DataFiles());
        QVERIFY(record->Init(&application, application.DataFiles()));
        // The record with the lowest ID opens, but only for reading.
        QVERIFY(record->Edit(
            fixture.Column(QStringLiteral("SELECT MIN(ID) FROM OBJECT_STANDARD")).value(0).toInt()));
        QVERIFY(!record->Editable());
        QVERIFY(database->LogOut());
        // The bytes are identical after the login, the refused writes and the logout.
        QCOMPARE(FileContent(path), before);
    }

    // A path the old connection string could not carry (a ';', a trailing
    // blank) reaches the engine whole.
    void catalogueAtAnAwkwardPathOpens_data() {
        QTest::addColumn<QString>("fileName");
        QTest::newRow("semicolon") << QStringLiteral("katalog;2024.lumiskop");
        QTest::newRow("trailing blank") << QStringLiteral("katalog.lumiskop ");
        QTest::newRow("quote and leading blank") << QStringLiteral(" \"můj\" katalog.lumiskop");
    }

    void catalogueAtAnAwkwardPathOpens() {
        QFETCH(QString, fileName);
        if (TestServer::IsActive())
            QSKIP("about catalogue files; a server catalogue has no file");
        TestApplication fixture;
        // The copy sits in the catalogue's folder under an awkward name, and the stored settings
        // are pointed at it.
        const QString path = fixture.Catalog().Folder() + QLatin1Char('/') + fileName;
        QVERIFY(QFile::copy(fixture.Catalog().Path(), path));
        TestSettings::Write(QStringLiteral("Database"), QStringLiteral("DatabaseFile"), path);
        ScriptedDialogHost host;

        // On failure the recorded box texts, joined with '|', tell why start failed.
        QVERIFY2(fixture.Start(), qPrintable(host.MessageTexts().join(QLatin1Char('|'))));
        // DataSourceOf must give back the exact path, including the ';', quotes and blanks.
        QCOMPARE(Connection::DataSourceOf(fixture.Application().Setting()->ConnectionString()), path);
    }

    void usersAndPasswords() {
        TestApplication fixture;
        QVERIFY(fixture.Start());
        mGlobFc::SetShowError(true);
        ScriptedDialogHost host;
        CSysDatabase* database = fixture.Application().SysDatabase();
        // Counts LogChange emissions; six are expected by the end of the test.
        QSignalSpy logChanges(database, &CSysDatabase::LogChange);

        QCOMPARE(database->AddUser(QStringLiteral("novak")), 0); // nobody logged in
        // A lowercase name logs in, and the active name becomes the stored spelling.
        QVERIFY(database->LogIn(QStringLiteral("admin"), -1, QString()));
        QCOMPARE(database->ActiveUserName(), QStringLiteral("Admin")); // the stored spelling
        QCOMPARE(database->ActiveUserID(), database->AdminID());
        QCOMPARE(fixture.Application().Setting()->LastUserName(), QStringLiteral("Admin"));

        // Duplicates are refused with the stored spelling; the administrator stays.
        QCOMPARE(database->AddUser(QStringLiteral("ADMIN")), 0);
        QCOMPARE(host.MessageTexts().last(), QStringLiteral("Uživatel se jménem 'Admin' již existuje!"));
        // The administrator cannot be removed by name, nor by id; in the second call the id
        // decides and the name "x" is not used.
        QVERIFY(!database->RemoveUser(-1, QStringLiteral("Admin")));
        QVERIFY(!database->RemoveUser(database->AdminID(), QStringLiteral("x")));
        QCOMPARE(host.MessageTexts().last(), QStringLiteral("Administrátora NELZE odstranit!"));
        QCOMPARE(database->Status(), qint32(CSysDatabase::UserOperationFailed));

        // Names with quotes work everywhere; a new user has no password yet.
        const QString name = QStringLiteral("O'Brien \"Žluťas\"");
        const qint32 id = database->AddUser(name);
        // A new user gets an id above the administrator's and is listed second, at index 1.
        QVERIFY(id > database->AdminID());
        QCOMPARE(database->UserID(name), id);
        QCOMPARE(database->UserName(id), name);
        QCOMPARE(database->UsersCount(), 2);
        QCOMPARE(database->UsersName(1), name);
        QVERIFY(database->LogOut());

        QVERIFY(!database->LogIn(name, -1, QStringLiteral("cokoli")));
        QCOMPARE(database->Status(), qint32(CSysDatabase::PasswordCheckFailed));
        QCOMPARE(host.MessageTexts().last(), QStringLiteral("Neplatné heslo!"));
        // After a failed login UsersCount reads 0 until an operation succeeds again.
        QCOMPARE(database->UsersCount(), 0); // until an operation succeeds again
        QVERIFY(database->LogIn(name, -1, QString()));
        QCOMPARE(database->UsersCount(), 2);

        // The user sets their own password without the old one ...
        QVERIFY(database->SetPassword(QStringLiteral("tajné"), QString(), -1, name));
        QVERIFY(database->LogOut());
        QVERIFY(!database->LogIn(name, -1, QString()));
        QVERIFY(database->LogIn(name, -1, QStringLiteral("tajné")));
        // ... but needs it for somebody else's.
        QVERIFY(!database->SetPassword(QStringLiteral("x"), QStringLiteral("špatně"), database->AdminID(),
                                       QString()));
        QCOMPARE(host.MessageTexts().last(), QStringLiteral("Neplatné původní heslo!"));
        QCOMPARE(database->Status(), qint32(CSysDatabase::PasswordCheckFailed));

        // An unknown name gives UserOperationFailed, not PasswordCheckFailed, under its own box
        // title.
        QVERIFY(!database->LogIn(QStringLiteral("nikdo"), -1, QString()));
        QCOMPARE(host.MessageTexts().last(), QStringLiteral("Neplatné uživatelské jméno!"));
        QCOMPARE(host.Messages().last().Title, QStringLiteral("Chybný vstup..."));
        QCOMPARE(database->Status(), qint32(CSysDatabase::UserOperationFailed));

        // Logs in as the administrator, replacing the login of the user about to be removed.
        QVERIFY(database->LogIn(QStringLiteral("Admin"), -1, QString()));
        QVERIFY(database->RemoveUser(-1, name));
        QCOMPARE(database->UserID(name), 0);
        QCOMPARE(fixture.Column(QStringLiteral("SELECT COUNT(*) FROM TUsers")).value(0).toInt(), 1);
        // Six LogChange emissions in all.
        QCOMPARE(logChanges.count(), 6);
    }

    void logOutAskingSubscribers() {
        TestApplication fixture;
        QVERIFY(fixture.Start());
        CSysDatabase* database = fixture.Application().SysDatabase();
        QStringList events;
        // BeforeLogOff passes a bool by reference that any subscriber can set to cancel the
        // logout.
        connect(database, &CSysDatabase::BeforeLogOff, this,
                [&](bool&) { events << QStringLiteral("before"); });
        connect(database, &CSysDatabase::LogChange, this,
                [&](bool in) { events << (in ? QStringLiteral("in") : QStringLiteral("out")); });

        // With nobody logged in, LogOut still emits BeforeLogOff and LogChange(false) and returns
        // true.
        QVERIFY(database->LogOut()); // nobody logged in: still announced
        QCOMPARE(events, QStringList({"before", "out"}));

        // An empty name with the administrator's id logs in by id.
        QVERIFY(database->LogIn(QString(), database->AdminID(), QString()));
        // The vetoing handler runs along with the recording one: LogOut returns false, state stays
        // -1 and only "before" is recorded.
        auto veto = connect(database, &CSysDatabase::BeforeLogOff, this, [](bool& cancel) { cancel = true; });
        QVERIFY(!database->LogOut());
        QCOMPARE(database->State(), qint32(-1));
        disconnect(veto);
        QVERIFY(database->LogOut());
        // After the real logout the state is 0 and no user id is active.
        QCOMPARE(database->State(), qint32(0));
        QCOMPARE(database->ActiveUserID(), 0);
        // Trace: the first logout gives before, out; the login gives in; the vetoed logout gives
        // before; the last logout gives before, out.
        QCOMPARE(events, QStringList({"before", "out", "in", "before", "before", "out"}));
    }
};

// The moc include is needed because the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TestSysDatabase)
#include "tst_sysdatabase.moc"
