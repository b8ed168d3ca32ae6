#include "app/CApplication.h"
#include "jet/JetFile.h"
#include "support/MemorySource.h"
#include "support/ModalDriver.h"
#include "support/RecordsCatalog.h"
#include "support/ScriptedDialogHost.h"
#include "support/TestCatalog.h"
#include "support/TestSettings.h"
#include "sysdb/CSetting.h"
#include "sysdb/CSysDatabase.h"
#include "sysdb/frmLogin.h"
#include "sysdb/frmSetting.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString SettingsTitle = QStringLiteral("Nastavení");
const QString LoginTitle = QStringLiteral("Přihlášení...");
const QString Question = QStringLiteral("Zvolený soubor je starší katalog v databázi MS Access:\r\n%1\r\n\r\n"
                                        "Má se převést do nového katalogu?");

} // namespace

// Choosing an old Access catalogue in the settings dialog: the offer to convert
// it, the password it needs, and the new catalogue connected afterwards.
class TestSettingConversion : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<ScriptedDialogHost> host;
    std::unique_ptr<RecordsCatalog> catalog;
    std::unique_ptr<TestCatalog> old;
    std::unique_ptr<QTemporaryDir> folder;
    QString oldFile;

    CSysDatabase* Database() const { return catalog->Application()->SysDatabase(); }
    QString NewFile() const { return folder->filePath(QStringLiteral("stary.lumiskop")); }

    // Chooses the old file in the settings dialog; the login that follows a
    // conversion is answered as Admin.
    frmSetting* ChooseOldFile(ModalDriver& driver, QString& shownPath) {
        frmSetting* seen = nullptr;
        driver.On(LoginTitle, [](QWidget* window) {
            auto* login = qobject_cast<frmLogin*>(window);
            login->txtUserName->setText(QStringLiteral("Admin"));
            login->txtPass->clear();
            QTest::mouseClick(login->cmdOK, Qt::LeftButton);
        });
        driver.On(SettingsTitle, [&](QWidget* window) {
            auto* dialog = qobject_cast<frmSetting*>(window);
            // The old file is a real Access file whose header decides the
            // password; its tables come from a catalogue made in the test.
            const MemorySource tables = MemorySource::FromCatalogue(old->Path());
            dialog->OpenOldCatalogue = [tables](const QString& path, const QString& password) {
                const JetFile file(path, password);
                return std::make_unique<MemorySource>(tables);
            };
            dialog->cmdOpen->click();
            shownPath = dialog->txtDatabaseFile->text();
            seen = dialog;
            dialog->reject();
        });
        catalog->Application()->Setting()->Edit();
        return seen;
    }

private slots:
    void init() {
        host = std::make_unique<ScriptedDialogHost>();
        catalog = std::make_unique<RecordsCatalog>();
        QVERIFY2(catalog->IsValid(), qPrintable(catalog->ErrorText()));
        QVERIFY(catalog->LogIn(QStringLiteral("Admin")));
        CatalogCreator::Options options = TestCatalog::DemoOptions();
        options.Guarantee = QStringLiteral("STARY-KATALOG");
        old = std::make_unique<TestCatalog>(options);
        QVERIFY(old->IsValid());
        folder = std::make_unique<QTemporaryDir>();
        oldFile = folder->filePath(QStringLiteral("stary.mdb"));
        QVERIFY(
            QFile::copy(QStringLiteral(LUMISKOP_SOURCE_DIR "/tests/data/access/jet4-password.mdb"), oldFile));
    }

    void cleanup() {
        catalog.reset();
        host.reset();
    }

    void convertsAndConnects() {
        host->FileAnswers.enqueue(oldFile);
        host->Answers.enqueue(DialogHost::Answer::Yes);
        host->SaveAnswers.enqueue(NewFile());
        host->PasswordAnswers.enqueue(QStringLiteral("password"));
        ModalDriver driver;
        QString shownPath;
        QVERIFY(ChooseOldFile(driver, shownPath));

        QCOMPARE(driver.Titles, QStringList({SettingsTitle, LoginTitle}));
        QStringList kinds;
        for (const ScriptedDialogHost::Shown& shown : host->ShownDialogs)
            kinds << shown.Kind;
        QCOMPARE(kinds, QStringList({"file", "message", "save", "password"}));
        QCOMPARE(host->ShownDialogs[1].Text, Question.arg(oldFile));
        QCOMPARE(host->ShownDialogs[2].Text, NewFile()); // offered beside the old file
        QCOMPARE(host->ShownDialogs[3].Text, QStringLiteral("Heslo databáze stary.mdb:"));

        // The new catalogue is the one in use, with the old catalogue's users.
        QCOMPARE(shownPath, NewFile());
        QCOMPARE(TestSettings::ReadValue(QStringLiteral("Database"), QStringLiteral("DatabaseFile")),
                 NewFile());
        QCOMPARE(Database()->Status(), qint32(-1));
        QCOMPARE(Database()->ActiveUserName(), QStringLiteral("Admin"));
        QCOMPARE(Database()->Guarantee(), QStringLiteral("STARY-KATALOG"));
        QCOMPARE(Database()->UsersCount(), qint32(3));
    }

    void nothingConverted_data() {
        QTest::addColumn<bool>("accept");
        QTest::addColumn<QString>("saveAs"); // empty: the save dialog is cancelled
        QTest::addColumn<QStringList>("passwords");
        QTest::addColumn<QString>("error"); // the message shown last, empty for none
        QTest::newRow("declined") << false << "" << QStringList() << "";
        QTest::newRow("no name for the new catalogue") << true << "" << QStringList() << "";
        QTest::newRow("password box cancelled") << true << "new" << QStringList() << "";
        QTest::newRow("wrong password")
            << true << "new" << QStringList({"Password"}) << "Heslo databáze 'stary.mdb' není správné.";
        QTest::newRow("existing catalogue") << true << "existing" << QStringList({"password"})
                                            << "již existuje; existující soubor se nepřepisuje";
    }

    void nothingConverted() {
        QFETCH(bool, accept);
        QFETCH(QString, saveAs);
        QFETCH(QStringList, passwords);
        QFETCH(QString, error);
        host->FileAnswers.enqueue(oldFile);
        host->Answers.enqueue(accept ? DialogHost::Answer::Yes : DialogHost::Answer::No);
        if (saveAs == u"new")
            host->SaveAnswers.enqueue(NewFile());
        if (saveAs == u"existing")
            host->SaveAnswers.enqueue(catalog->Path());
        for (const QString& password : passwords)
            host->PasswordAnswers.enqueue(password);
        const QByteArray before = [&] {
            QFile file(catalog->Path());
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();

        ModalDriver driver;
        QString shownPath;
        QVERIFY(ChooseOldFile(driver, shownPath));

        QCOMPARE(driver.Titles, QStringList({SettingsTitle}));
        QCOMPARE(shownPath, catalog->Path());
        QVERIFY(!QFile::exists(NewFile()));
        QCOMPARE(Database()->ActiveUserName(), QStringLiteral("Admin")); // still working on
        const QList<ScriptedDialogHost::Shown> messages = host->Messages();
        if (error.isEmpty()) {
            QCOMPARE(messages.size(), 1); // the question alone
        } else {
            QCOMPARE(messages.size(), 2);
            QVERIFY2(messages.last().Text.contains(error), qPrintable(messages.last().Text));
            QCOMPARE(messages.last().IconShown, DialogHost::Icon::Critical);
        }
        for (const ScriptedDialogHost::Shown& shown : host->ShownDialogs) {
            for (const QString& password : passwords)
                QVERIFY(!shown.Text.contains(password));
        }
        QFile file(catalog->Path());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll().size(), before.size());
    }
};

QTEST_MAIN(TestSettingConversion)
#include "tst_settingconversion.moc"
