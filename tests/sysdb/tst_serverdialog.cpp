#include "app/CApplication.h"
#include "db/ServerLocation.h"
#include "support/ModalDriver.h"
#include "support/ScriptedDialogHost.h"
#include "support/TestApplication.h"
#include "support/TestServer.h"
#include "support/TestSettings.h"
#include "sysdb/CSetting.h"
#include "sysdb/CSysDatabase.h"
#include "sysdb/frmServer.h"
#include "sysdb/frmSetting.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

const QString SettingsTitle = QStringLiteral("Nastavení");
const QString ServerTitle = QStringLiteral("Připojení katalogu na serveru");
const QString Password = QStringLiteral("Tajne-Heslo-77");
// A socket folder where no server listens: the connection fails at once.
const QString NoServer = QStringLiteral("/neni/server");

void Fill(frmServer* dialog, const ServerLocation& location, const QString& password) {
    dialog->txtHost->setText(location.Host);
    dialog->txtPort->setText(location.Port > 0 ? QString::number(location.Port) : QString());
    dialog->txtDatabase->setText(location.Database);
    dialog->txtUser->setText(location.User);
    dialog->txtPassword->setText(password);
}

} // namespace

// Connecting a catalogue on a server from the settings dialog: the location is
// accepted only once it opens, it is stored without the password and the
// password only enciphered, and applying it runs the start-up on the server.
class tst_ServerDialog : public QObject {
    Q_OBJECT

private:
    // Opens the settings, clicks "Připojit server...", lets fill handle the
    // server dialog, and hands the settings dialog to after; both close.
    void ThroughSettings(CApplication& application, const std::function<void(frmServer*)>& fill,
                         const std::function<void(frmSetting*)>& after) {
        ModalDriver driver;
        driver.On(ServerTitle, [&](QWidget* window) {
            auto* dialog = qobject_cast<frmServer*>(window);
            fill(dialog);
            if (dialog->isVisible())
                dialog->reject();
        });
        driver.On(SettingsTitle, [&](QWidget* window) {
            auto* dialog = qobject_cast<frmSetting*>(window);
            dialog->cmdServer->click();
            after(dialog);
            if (dialog->isVisible())
                dialog->reject();
        });
        application.Setting()->Edit();
        QVERIFY(driver.Titles.contains(ServerTitle));
    }

private slots:
    void init() { TestSettings::Clear(); }

    void fieldsAreLabelledAndPasswordMasked() {
        frmServer dialog;
        for (QLineEdit* field :
             {dialog.txtHost, dialog.txtPort, dialog.txtDatabase, dialog.txtUser, dialog.txtPassword}) {
            bool labelled = false;
            for (const QLabel* each : dialog.findChildren<QLabel*>())
                labelled = labelled || (each->buddy() == field &&
                                        field->accessibleName() == each->text().remove(u'&').remove(u':'));
            QVERIFY2(labelled, qPrintable(field->objectName()));
        }
        QCOMPARE(dialog.txtPassword->echoMode(), QLineEdit::Password);
        // A stored location fills the fields, never the password.
        dialog.setLocation(QStringLiteral("postgresql://jan:heslo@db.example.cz:5433/katalog"));
        QCOMPARE(dialog.txtHost->text(), QStringLiteral("db.example.cz"));
        QCOMPARE(dialog.txtPort->text(), QStringLiteral("5433"));
        QCOMPARE(dialog.txtDatabase->text(), QStringLiteral("katalog"));
        QCOMPARE(dialog.txtUser->text(), QStringLiteral("jan"));
        QVERIFY(dialog.txtPassword->text().isEmpty());
    }

    void refusesWhatDoesNotConnect_data() {
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("message");
        QTest::newRow("no database") << QString() << QStringLiteral("Zadejte databázi katalogu na serveru.");
        QTest::newRow("no server")
            << QStringLiteral("katalog")
            << QStringLiteral("K databázi 'katalog' na serveru '/neni/server' se nepodařilo připojit.");
    }

    void refusesWhatDoesNotConnect() {
        QFETCH(QString, database);
        QFETCH(QString, message);
        TestApplication app;
        QVERIFY2(app.IsValid(), qPrintable(app.ErrorText()));
        QVERIFY(app.Start());
        const QString stored = app.Application().Setting()->DatabaseFile();
        ScriptedDialogHost host;
        bool stillOpen = false;
        ThroughSettings(
            app.Application(),
            [&](frmServer* dialog) {
                ServerLocation location;
                location.Host = NoServer;
                location.Database = database;
                location.User = QStringLiteral("jan");
                Fill(dialog, location, Password);
                dialog->cmdOK->click();
                stillOpen = dialog->isVisible();
            },
            [&](frmSetting* dialog) { QVERIFY(!dialog->cmdApply->isEnabled()); });
        QVERIFY(stillOpen);
        QCOMPARE(host.Messages().size(), 1);
        QVERIFY2(host.Messages()[0].Text.startsWith(message), qPrintable(host.Messages()[0].Text));
        QVERIFY(!host.Messages()[0].Text.contains(Password));
        QCOMPARE(app.Application().Setting()->DatabaseFile(), stored);
    }

    void connectsAServerCatalogue() {
        if (!TestServer::IsActive())
            QSKIP("needs the test server");
        TestApplication app;
        QVERIFY2(app.IsValid(), qPrintable(app.ErrorText()));
        QVERIFY(app.Start());
        const TestCatalog other;
        QVERIFY2(other.IsValid(), qPrintable(other.ErrorText()));
        const ServerLocation location = ServerLocation::Parse(other.Path());
        ScriptedDialogHost host;
        ThroughSettings(
            app.Application(),
            [&](frmServer* dialog) {
                Fill(dialog, location, Password);
                dialog->cmdOK->click();
                QVERIFY(!dialog->isVisible());
            },
            [&](frmSetting* dialog) {
                QCOMPARE(dialog->txtDatabaseFile->text(), location.ToString());
                dialog->cmdApply->click();
            });
        QCOMPARE(host.Messages().size(), 0);
        // The start-up ran on the server catalogue (its login was dismissed).
        QCOMPARE(app.Application().SysDatabase()->Status(), qint32(CSysDatabase::Ready));
        const QString storedLocation =
            TestSettings::ReadValue(QStringLiteral("Database"), QStringLiteral("DatabaseFile"));
        QCOMPARE(storedLocation, location.ToString());
        const QString storedPassword =
            TestSettings::ReadValue(QStringLiteral("Database"), QStringLiteral("DBPassword"));
        QVERIFY(!storedPassword.isEmpty() && !storedPassword.contains(Password));
        CSetting reread;
        reread.Read();
        QCOMPARE(reread.DBPassword(), Password);
    }

    // A stored server that no longer answers is named, with its database,
    // instead of being called a damaged file; the password stays out.
    void unreachableServerAtStartUp() {
        CSetting setting;
        TestSettings::Write(QStringLiteral("Database"), QStringLiteral("DatabaseFile"),
                            QStringLiteral("postgresql://jan@/katalog?host=") + NoServer);
        TestSettings::Write(QStringLiteral("Database"), QStringLiteral("DBPassword"),
                            setting.CryptText(Password));
        ScriptedDialogHost host;
        const auto application = std::make_shared<CApplication>();
        QVERIFY(application->SysDatabase()->Status() != qint32(CSysDatabase::Ready));
        QVERIFY(!host.Messages().isEmpty());
        const ScriptedDialogHost::Shown shown = host.Messages()[0];
        QCOMPARE(shown.Title, QStringLiteral("Katalog na serveru není dostupný"));
        QVERIFY2(shown.Text.startsWith(QStringLiteral(
                     "K databázi 'katalog' na serveru '/neni/server' se nepodařilo připojit.")),
                 qPrintable(shown.Text));
        for (const ScriptedDialogHost::Shown& each : host.Messages())
            QVERIFY(!each.Text.contains(Password));
        TestSettings::Clear();
    }
};

QTEST_MAIN(tst_ServerDialog)
#include "tst_serverdialog.moc"
