#include "app/CApplication.h"
#include "app/CSetting.h"
#include "app/mGlobFc.h"
#include "support/ScriptedDialogHost.h"
#include "support/TestApplication.h"
#include "sysdb/CSysDatabase.h"

#include <QFile>
#include <QSignalSpy>
#include <QtTest>

namespace {

QString StoredLastID(const TestApplication& fixture) {
    return fixture.Column(QStringLiteral("SELECT PropertyValue FROM TProperties WHERE Name = 'LastID'"))
        .value(0)
        .toString();
}

} // namespace

class TestSysDatabase : public QObject {
    Q_OBJECT

private slots:
    void init() { mGlobFc::SetShowError(false); }

    void openingChecksTheCatalogue_data() {
        QTest::addColumn<QString>("change"); // statement run on the catalogue before start-up
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("title"); // of the one message shown, empty for none
        QTest::newRow("valid") << "" << -1 << "";
        QTest::newRow("application name in other letter case")
            << "UPDATE TProperties SET PropertyValue = 'lumiskop.1' WHERE Name = 'AppName'" << -1 << "";
        QTest::newRow("version in other letter case")
            << "UPDATE TProperties SET PropertyValue = 'beta01' WHERE Name = 'DBVersion'" << 2
            << "Neplatná verze databázového souboru";
        QTest::newRow("foreign catalogue")
            << "UPDATE TProperties SET PropertyValue = 'Jiná.1' WHERE Name = 'AppName'" << 1
            << "Neplatná nebo jinak poškozená databáze...";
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
        if (!change.isEmpty())
            fixture.Execute(change);
        ScriptedDialogHost host;

        fixture.Start();

        CSysDatabase* database = fixture.Application().SysDatabase();
        QCOMPARE(database->Status(), qint32(status));
        QCOMPARE(fixture.Application().Status(),
                 qint32(status == -1 ? CApplication::Ready : CApplication::DatabaseInvalid));
        if (title.isEmpty()) {
            QVERIFY(host.ShownDialogs.isEmpty());
            return;
        }
        QCOMPARE(host.ShownDialogs.size(), 1);
        QCOMPARE(host.ShownDialogs[0].Title, title);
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
        TestApplication fixture;
        QFile file(fixture.Catalog().Path());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        const QByteArray jet = QByteArray("\0\1\0\0Standard Jet DB\0", 20) + QByteArray(200, '\x11');
        file.write(jet);
        file.close();
        ScriptedDialogHost host;

        fixture.Start();

        QCOMPARE(fixture.Application().SysDatabase()->Status(), qint32(CSysDatabase::NotOpenable));
        QCOMPARE(host.ShownDialogs.size(), 1);
        QVERIFY(host.ShownDialogs[0].Title.startsWith(QStringLiteral("Chyba č. ")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), jet);
    }

    void identifiersStayInTheirRange() {
        CatalogCreator::Options options;
        options.MinID = 1000;
        options.MaxID = 1001;
        TestApplication fixture(options);
        fixture.Execute(
            QStringLiteral("UPDATE TProperties SET PropertyValue = '1000' WHERE Name = 'LastID'"));
        QVERIFY(fixture.Start());
        ScriptedDialogHost host;
        CSysDatabase* database = fixture.Application().SysDatabase();
        QCOMPARE(database->NewIDRecord(), 0); // nobody logged in
        QVERIFY(database->LogIn(QStringLiteral("Admin"), -1, QString()));

        QCOMPARE(database->NewIDRecord(), 1001);
        QCOMPARE(StoredLastID(fixture), QStringLiteral("1001"));
        QCOMPARE(database->NewIDRecord(), 0);
        QCOMPARE(database->NewIDRecord(), 0);
        QCOMPARE(StoredLastID(fixture), QStringLiteral("1001"));
        QCOMPARE(host.ShownDialogs.size(), 2);
        QCOMPARE(host.ShownDialogs[0].Title, QStringLiteral("Zásadní chyba"));
        QCOMPARE(host.ShownDialogs[0].IconShown, DialogHost::Icon::Critical);
        QCOMPARE(host.ShownDialogs[0].Text,
                 QStringLiteral("Došlo k překročení rozshu Vám přidělených ID pro nové záznamy!\r\n"
                                "Od této chvíle NEPŮJDE přidat NOVÝ záznam.\r\n\r\n"
                                "Prosím kontaktujte svého správce popřípadě přímo dodavatele aplikace firmu "
                                "Velmora."));
    }

    void usersAndPasswords() {
        TestApplication fixture;
        QVERIFY(fixture.Start());
        mGlobFc::SetShowError(true);
        ScriptedDialogHost host;
        CSysDatabase* database = fixture.Application().SysDatabase();
        QSignalSpy logChanges(database, &CSysDatabase::LogChange);

        QCOMPARE(database->AddUser(QStringLiteral("novak")), 0); // nobody logged in
        QVERIFY(database->LogIn(QStringLiteral("admin"), -1, QString()));
        QCOMPARE(database->ActiveUserName(), QStringLiteral("Admin")); // the stored spelling
        QCOMPARE(database->ActiveUserID(), database->AdminID());
        QCOMPARE(fixture.Application().Setting()->LastUserName(), QStringLiteral("Admin"));

        // Duplicates are refused with the stored spelling; the administrator stays.
        QCOMPARE(database->AddUser(QStringLiteral("ADMIN")), 0);
        QCOMPARE(host.MessageTexts().last(), QStringLiteral("Uživatel se jménem 'Admin' již existuje!"));
        QVERIFY(!database->RemoveUser(-1, QStringLiteral("Admin")));
        QVERIFY(!database->RemoveUser(database->AdminID(), QStringLiteral("x")));
        QCOMPARE(host.MessageTexts().last(), QStringLiteral("Administrátora NELZE odstranit!"));
        QCOMPARE(database->Status(), qint32(CSysDatabase::UserOperationFailed));

        // Names with quotes work everywhere; a new user has no password yet.
        const QString name = QStringLiteral("O'Brien \"Žluťas\"");
        const qint32 id = database->AddUser(name);
        QVERIFY(id > database->AdminID());
        QCOMPARE(database->UserID(name), id);
        QCOMPARE(database->UserName(id), name);
        QCOMPARE(database->UsersCount(), 2);
        QCOMPARE(database->UsersName(1), name);
        QVERIFY(database->LogOut());

        QVERIFY(!database->LogIn(name, -1, QStringLiteral("cokoli")));
        QCOMPARE(database->Status(), qint32(CSysDatabase::PasswordCheckFailed));
        QCOMPARE(host.MessageTexts().last(), QStringLiteral("Neplatné heslo!"));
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

        QVERIFY(!database->LogIn(QStringLiteral("nikdo"), -1, QString()));
        QCOMPARE(host.MessageTexts().last(), QStringLiteral("Neplatné uživatelské jméno!"));
        QCOMPARE(host.Messages().last().Title, QStringLiteral("Chybný vstup..."));
        QCOMPARE(database->Status(), qint32(CSysDatabase::UserOperationFailed));

        QVERIFY(database->LogIn(QStringLiteral("Admin"), -1, QString()));
        QVERIFY(database->RemoveUser(-1, name));
        QCOMPARE(database->UserID(name), 0);
        QCOMPARE(fixture.Column(QStringLiteral("SELECT COUNT(*) FROM TUsers")).value(0).toInt(), 1);
        QCOMPARE(logChanges.count(), 6);
    }

    void logOutAskingSubscribers() {
        TestApplication fixture;
        QVERIFY(fixture.Start());
        CSysDatabase* database = fixture.Application().SysDatabase();
        QStringList events;
        connect(database, &CSysDatabase::BeforeLogOff, this,
                [&](bool&) { events << QStringLiteral("before"); });
        connect(database, &CSysDatabase::LogChange, this,
                [&](bool in) { events << (in ? QStringLiteral("in") : QStringLiteral("out")); });

        QVERIFY(database->LogOut()); // nobody logged in: still announced
        QCOMPARE(events, QStringList({"before", "out"}));

        QVERIFY(database->LogIn(QString(), database->AdminID(), QString()));
        auto veto = connect(database, &CSysDatabase::BeforeLogOff, this, [](bool& cancel) { cancel = true; });
        QVERIFY(!database->LogOut());
        QCOMPARE(database->State(), qint32(-1));
        disconnect(veto);
        QVERIFY(database->LogOut());
        QCOMPARE(database->State(), qint32(0));
        QCOMPARE(database->ActiveUserID(), 0);
        QCOMPARE(events, QStringList({"before", "out", "in", "before", "before", "out"}));
    }
};

QTEST_MAIN(TestSysDatabase)
#include "tst_sysdatabase.moc"
