#include "app/CApplication.h"
#include "base/mGlobFc.h"
#include "codelists/CDialCheck.h"
#include "db/Connection.h"
#include "db/PostgresEngine.h"
#include "db/Recordset.h"
#include "db/ServerSession.h"
#include "records/CDataFile.h"
#include "records/CDataFiles.h"
#include "records/CReferences.h"
#include "support/RecordsCatalog.h"
#include "support/ScriptedDialogHost.h"
#include "support/StubEditorWindow.h"
#include "support/TestSettings.h"
#include "sysdb/CSetting.h"
#include "sysdb/CSysDatabase.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>
#include <csignal>
#include <memory>

namespace {

const QString Password = QStringLiteral("Tajne-Heslo-4217");

// The server of this test alone: it is restarted, stopped and frozen, which
// the server the other tests share must never be. It asks for passwords and
// allows the default hundred sessions.
class PrivateServer {
public:
    PrivateServer() : dir_(QStringLiteral("/tmp/lumiskop-team-%1").arg(QCoreApplication::applicationPid())) {}
    ~PrivateServer() {
        Signal(SIGCONT);
        Run(QStringLiteral("stop"));
    }

    bool Start() {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("LUMISKOP_PG_PASSWORD"), Password);
        environment.insert(QStringLiteral("LUMISKOP_PG_SERVER_OPTIONS"),
                           QStringLiteral("-c max_connections=100"));
        if (!Run(QStringLiteral("start"), environment))
            return false;
        qputenv("LUMISKOP_TEST_ENGINE", "postgresql");
        qputenv("LUMISKOP_TEST_PGHOST", dir_.toUtf8());
        qputenv("PGPASSWORD", Password.toUtf8());
        return true;
    }

    QString Folder() const { return dir_; }
    bool Restart() { return Run(QStringLiteral("restart")); }
    bool Down() { return Run(QStringLiteral("down")); }
    bool Up() { return Run(QStringLiteral("up")); }

    // Stops or continues the server and every process of its (as a server
    // that stops answering would, with its sessions still open).
    void Signal(int signal) const {
        QFile pidFile(dir_ + QStringLiteral("/data/postmaster.pid"));
        if (!pidFile.open(QIODevice::ReadOnly))
            return;
        const QByteArray pid = pidFile.readLine().trimmed();
        QProcess::execute(QStringLiteral("pkill"), {QStringLiteral("-%1").arg(signal), QStringLiteral("-P"),
                                                    QString::fromLatin1(pid)});
        ::kill(pid.toInt(), signal);
    }

    // A location on this server, with the password in it.
    QString Location(const QString& database, const QString& user = QStringLiteral("postgres"),
                     const QString& password = Password) const {
        return QStringLiteral("postgresql://%1:%2@/%3?host=%4")
            .arg(user, password, database, QString::fromUtf8(QUrl::toPercentEncoding(dir_, "/")));
    }

private:
    bool Run(const QString& command,
             const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) const {
        QProcess script;
        script.setProcessEnvironment(environment);
        script.start(QStringLiteral(LUMISKOP_SOURCE_DIR "/scripts/pg-test-server.sh"), {command, dir_});
        return script.waitForFinished(120000) && script.exitCode() == 0;
    }

    QString dir_;
};

std::shared_ptr<CDialCheck> Check(CDataFile* record, const QString& name) {
    return std::dynamic_pointer_cast<CDialCheck>(record->LocalDials(name));
}

// One run of the save driver, logged in and waiting for the hold file.
class HeldDriver {
public:
    HeldDriver(const QString& catalogue, const QString& hold) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), settings_.path());
        environment.insert(QStringLiteral("XDG_DATA_HOME"), settings_.path());
        environment.insert(QStringLiteral("LUMISKOP_DRIVER_HOLD"), hold);
        process_.setProcessEnvironment(environment);
        process_.start(QStringLiteral(LUMISKOP_SAVE_DRIVER),
                       {catalogue, QStringLiteral("Admin"), QStringLiteral("1")});
    }

    bool WaitUntilReady() {
        while (!output_.contains("READY") && process_.state() != QProcess::NotRunning) {
            process_.waitForReadyRead(1000);
            output_ += process_.readAllStandardOutput();
        }
        return output_.contains("READY");
    }

    bool Saved() {
        process_.waitForFinished(300000);
        output_ += process_.readAllStandardOutput();
        return process_.exitCode() == 0 && output_.contains("SAVED ");
    }

    QString Errors() { return QString::fromUtf8(output_ + process_.readAllStandardError()); }

private:
    QTemporaryDir settings_;
    QProcess process_;
    QByteArray output_;
};

} // namespace

// A catalogue on a server that a team shares: other programs lock tables, the
// server restarts, stops answering, refuses logins; fifty programs use it at
// once. No save is reported done that the server did not commit, no pending
// change is lost, and the program never has to be restarted.
class TestTeamServer : public QObject {
    Q_OBJECT

private:
    PrivateServer server;
    std::unique_ptr<RecordsCatalog> catalog;
    std::unique_ptr<ScriptedDialogHost> host;
    std::unique_ptr<StubEditorWindow::Scope> editors;

    CDataFiles* Manager() const { return catalog->Application()->DataFiles(); }

    CDataFile* Open(qint32 id) {
        auto* record = new CDataFile(Manager());
        record->Init(catalog->Application(), Manager());
        record->Edit(id);
        return record;
    }

    // A record of Admin's opened with a new name, a new classification term
    // and a new link, none of them saved yet.
    CDataFile* EditedRecord(qint32& id) {
        id = catalog->AddRecord(QStringLiteral("Vodní toky"), QStringLiteral("Admin"), {8});
        CDataFile* record = Open(id);
        record->rsDataFile()->setValue(QStringLiteral("NAZEV"), QStringLiteral("Vodní toky 2026"));
        Check(record, QStringLiteral("CZKS"))->setCheckValue(QStringLiteral("5"), true);
        Recordset* links = record->References(QStringLiteral("UKAZKA"))->RefRecord();
        links->AddNew();
        links->setValue(QStringLiteral("ODKAZ_URL"), QStringLiteral("http://example.cz/toky"));
        links->Update();
        return record;
    }

    // A value read on a session of its own (the server may have ended any
    // session opened before).
    QVariant Read(const QString& sql, const QVariantList& values) const {
        Connection reader;
        reader.Open(QStringLiteral("Data Source=") + Connection::QuotedValue(catalog->Path()));
        return reader.ExecuteScalar(sql, values);
    }

    // Whether the catalogue holds the record's name, term, link and a history row.
    bool IsStored(qint32 id) {
        return Read(QStringLiteral("SELECT NAZEV FROM OBJECT_STANDARD WHERE ID = ?"), {id}).toString() ==
                   QStringLiteral("Vodní toky 2026") &&
               Read(QStringLiteral("SELECT COUNT(*) FROM KLASIF WHERE ID = ? AND ID_TERM = 5"), {id})
                       .toInt() == 1 &&
               Read(QStringLiteral("SELECT COUNT(*) FROM ODKAZ WHERE ID = ?"), {id}).toInt() == 1 &&
               Read(QStringLiteral("SELECT COUNT(*) FROM HISTORIE WHERE ID = ?"), {id}).toInt() == 1;
    }

    // Nothing of the edit is stored, and all of it is still pending.
    void VerifyNothingStoredAllPending(CDataFile* record, qint32 id) {
        QCOMPARE(Read(QStringLiteral("SELECT NAZEV FROM OBJECT_STANDARD WHERE ID = ?"), {id}).toString(),
                 QStringLiteral("Vodní toky"));
        QCOMPARE(
            Read(QStringLiteral("SELECT COUNT(*) FROM KLASIF WHERE ID = ? AND ID_TERM = 5"), {id}).toInt(),
            0);
        QCOMPARE(Read(QStringLiteral("SELECT COUNT(*) FROM ODKAZ WHERE ID = ?"), {id}).toInt(), 0);
        QCOMPARE(Read(QStringLiteral("SELECT COUNT(*) FROM HISTORIE WHERE ID = ?"), {id}).toInt(), 0);
        QCOMPARE(record->State(), qint32(CDataFile::Changed));
        QCOMPARE(record->rsDataFile()->Value(QStringLiteral("NAZEV")).toString(),
                 QStringLiteral("Vodní toky 2026"));
        QVERIFY(record->rsDataFile()->EditMode() != adEditNone);
        QVERIFY(Check(record, QStringLiteral("CZKS"))->CheckValue(QStringLiteral("5")));
        QVERIFY(record->References(QStringLiteral("UKAZKA"))->RefRecord()->HasPendingChanges());
    }

    QStringList MessageTexts() const {
        QStringList texts;
        for (const ScriptedDialogHost::Shown& shown : host->Messages())
            texts << shown.Title + QLatin1Char('|') + shown.Text;
        return texts;
    }

private slots:
    void initTestCase() { QVERIFY2(server.Start(), "the private PostgreSQL server did not start"); }

    void init() {
        // A lock is waited for a second, not ten; every message is shown.
        PostgresEngine::SetLockTimeout(1000);
        mGlobFc::SetShowError(true);
        editors = std::make_unique<StubEditorWindow::Scope>();
        host = std::make_unique<ScriptedDialogHost>();
        catalog = std::make_unique<RecordsCatalog>();
        QVERIFY2(catalog->IsValid(), qPrintable(catalog->ErrorText()));
        QVERIFY(catalog->LogIn(QStringLiteral("Admin")));
        host->Clear();
    }

    void cleanup() {
        server.Signal(SIGCONT);
        catalog.reset();
        host.reset();
        editors.reset();
        ServerSession::SetDeadline(ServerSession::DefaultDeadlineMs);
        PostgresEngine::SetLockTimeout(PostgresEngine::DefaultLockTimeoutMs);
    }

    // Another program holds a table of the save locked past the lock timeout:
    // the save fails with a message, nothing of it is committed, all of it
    // stays pending, and the next save stores all of it.
    void lockedTableFailsTheWholeSave_data() {
        QTest::addColumn<QString>("table");
        for (const char* table : {"OBJECT_STANDARD", "DS", "KLASIF", "ODKAZ", "HISTORIE"})
            QTest::newRow(table) << QString::fromLatin1(table);
    }
    void lockedTableFailsTheWholeSave() {
        QFETCH(QString, table);
        qint32 id = 0;
        CDataFile* record = EditedRecord(id);
        Connection other;
        other.Open(catalog->Application()->Setting()->ConnectionString());
        other.Execute(QStringLiteral("BEGIN"));
        other.Execute(QStringLiteral("LOCK TABLE %1 IN ACCESS EXCLUSIVE MODE").arg(table));

        const bool saved = record->Update();
        other.Execute(QStringLiteral("ROLLBACK"));

        QVERIFY(!saved);
        QVERIFY2(
            MessageTexts().join(QLatin1Char('\n')).contains(QStringLiteral("právě používá jiný program")),
            qPrintable(MessageTexts().join(QLatin1Char('\n'))));
        VerifyNothingStoredAllPending(record, id);
        QVERIFY(record->Update());
        QVERIFY(IsStored(id));
    }

    // A restart of the server ends the program's session: the next save opens
    // a new one and stores everything, the user is told once, and a save while
    // the server is down fails, keeps everything and succeeds once it is up.
    void serverRestartLosesNothing() {
        qint32 id = 0;
        CDataFile* record = EditedRecord(id);
        QVERIFY(server.Down());
        QVERIFY(!record->Update());
        QVERIFY(server.Up());
        VerifyNothingStoredAllPending(record, id);
        QVERIFY(server.Restart());
        host->Clear();

        QVERIFY(record->Update());
        QVERIFY(IsStored(id));
        QTRY_COMPARE(host->Messages().size(), 1);
        QCOMPARE(host->Messages()[0].Title, QStringLiteral("Spojení se serverem obnoveno"));

        // After a restart, logging off and on works, and so does the system
        // database's identifier for a new record.
        QVERIFY(server.Restart());
        QVERIFY(catalog->LogOut());
        QVERIFY(catalog->LogIn(QStringLiteral("Admin")));
        CDataFile* fresh = Manager()->NewDataFile(1);
        QVERIFY(fresh != nullptr);
        QCOMPARE(fresh->State(), qint32(CDataFile::New));
    }

    // A server that accepts but never answers: the save returns after the
    // deadline with a message naming the catalogue, keeps everything pending,
    // and the program works again once the server does.
    void frozenServerFailsWithinTheDeadline() {
        catalog.reset();
        ServerSession::SetDeadline(2000);
        catalog = std::make_unique<RecordsCatalog>();
        QVERIFY(catalog->LogIn(QStringLiteral("Admin")));
        qint32 id = 0;
        CDataFile* record = EditedRecord(id);
        host->Clear();
        server.Signal(SIGSTOP);

        QElapsedTimer waited;
        waited.start();
        const bool saved = record->Update();
        const qint64 elapsed = waited.elapsed();
        server.Signal(SIGCONT);

        QVERIFY(!saved);
        // Not a speed target: the deadline is two seconds, this only shows
        // that the program did not hang on the server.
        QVERIFY2(elapsed < 20000, qPrintable(QString::number(elapsed)));
        const QString messages = MessageTexts().join(QLatin1Char('\n'));
        QVERIFY2(messages.contains(QStringLiteral("Server neodpovídá")), qPrintable(messages));
        QVERIFY2(messages.contains(ServerLocation::Parse(catalog->Path()).Describe()), qPrintable(messages));
        VerifyNothingStoredAllPending(record, id);
        QVERIFY(record->Update());
        QVERIFY(IsStored(id));
    }

    // Whatever goes wrong at start-up, no message and no log line shows the
    // password of the location; each says what went wrong.
    void messagesNeverShowThePassword_data() {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("expected");
        QTest::newRow("wrong password")
            << server.Location(QStringLiteral("postgres"), QStringLiteral("postgres"),
                               QStringLiteral("Spatne-Heslo-9981"))
            << QStringLiteral("Server odmítl heslo uživatele 'postgres'");
        QTest::newRow("no such database") << server.Location(QStringLiteral("neni_katalog"))
                                          << QStringLiteral("Databáze 'neni_katalog' na serveru neexistuje");
        QTest::newRow("no such socket folder")
            << server.Location(QStringLiteral("postgres"))
                   .replace(QStringLiteral("lumiskop-team"), QStringLiteral("lumiskop-nikde"))
            << QStringLiteral("není soket serveru PostgreSQL");
        QTest::newRow("no catalogue") << server.Location(QStringLiteral("postgres"))
                                      << QStringLiteral("není platná nebo je jinak poškozená");
        QTest::newRow("no rights") << QString() << QStringLiteral("nemá na serveru práva");
    }
    void messagesNeverShowThePassword() {
        QFETCH(QString, location);
        QFETCH(QString, expected);
        catalog.reset();
        TestCatalog withoutRights;
        if (location.isEmpty()) {
            // A role that may log in, but was given no right on the tables.
            Connection admin;
            admin.Open(QStringLiteral("Data Source=") + Connection::QuotedValue(withoutRights.Path()));
            admin.Execute(QStringLiteral("DO $$ BEGIN CREATE ROLE lumitest_bezprav LOGIN PASSWORD '%1'; "
                                         "EXCEPTION WHEN duplicate_object THEN NULL; END $$")
                              .arg(Password));
            location = server.Location(ServerLocation::Parse(withoutRights.Path()).Database,
                                       QStringLiteral("lumitest_bezprav"));
        }
        static QStringList logged;
        logged.clear();
        const QtMessageHandler previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext&, const QString& text) { logged << text; });
        const auto restore = qScopeGuard([previous] { qInstallMessageHandler(previous); });
        TestSettings::Clear();
        TestSettings::Write(QStringLiteral("Database"), QStringLiteral("DatabaseFile"), location);
        {
            auto application = std::make_shared<CApplication>();
            QVERIFY(application->Status() != CApplication::Ready);
        }
        const QString everything = MessageTexts().join(QLatin1Char('\n')) + logged.join(QLatin1Char('\n'));
        QVERIFY2(!everything.contains(Password), qPrintable(everything));
        QVERIFY2(!everything.contains(QStringLiteral("Spatne-Heslo-9981")), qPrintable(everything));
        QVERIFY2(everything.contains(expected), qPrintable(everything));
    }

    // Fifty programs logged in at once on a server that allows a hundred
    // sessions: every one saves, and none holds more than two sessions.
    void fiftyProgramsShareADefaultServer() {
        constexpr int Programs = 50;
        const QString location = catalog->Path();
        QTemporaryDir holdDir;
        const QString hold = holdDir.filePath(QStringLiteral("go"));
        std::vector<std::unique_ptr<HeldDriver>> drivers;
        for (int i = 0; i < Programs; ++i)
            drivers.push_back(std::make_unique<HeldDriver>(location, hold));
        for (const auto& driver : drivers)
            QVERIFY2(driver->WaitUntilReady(), qPrintable(driver->Errors()));

        Connection counter;
        counter.Open(QStringLiteral("Data Source=") + Connection::QuotedValue(location));
        const qint32 sessions =
            counter
                .ExecuteScalar(
                    QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE application_name = "
                                   "'Lumiskop' AND pid <> pg_backend_pid()"),
                    {})
                .toInt();
        counter.Close();
        QFile(hold).open(QIODevice::WriteOnly);

        // This test's own program holds one or two of them.
        QVERIFY2(sessions >= Programs && sessions <= 2 * (Programs + 1),
                 qPrintable(QString::number(sessions)));
        for (const auto& driver : drivers)
            QVERIFY2(driver->Saved(), qPrintable(driver->Errors()));
    }
};

QTEST_MAIN(TestTeamServer)
#include "tst_teamserver.moc"
