#include "app/CApplication.h"
#include "base/mGlobFc.h"
#include "support/ScriptedDialogHost.h"
#include "support/TestSettings.h"
#include "sysdb/CSetting.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString Database = QStringLiteral("Database");

QString MakeFile(const QTemporaryDir& folder, const QString& name) {
    const QString path = folder.filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write("x");
    return path;
}

// Records the names of the settings' events in the order they arrive.
QStringList* RecordEvents(CSetting& setting) {
    auto* events = new QStringList();
    QObject::connect(&setting, &CSetting::Change, [events] { events->append(QStringLiteral("Change")); });
    QObject::connect(&setting, &CSetting::ChangeDatabase,
                     [events] { events->append(QStringLiteral("ChangeDatabase")); });
    QObject::connect(&setting, &CSetting::ChangeFace,
                     [events] { events->append(QStringLiteral("ChangeFace")); });
    QObject::connect(&setting, &CSetting::destroyed, [events] { delete events; });
    return events;
}

} // namespace

class TestSetting : public QObject {
    Q_OBJECT

    CApplication application_{CApplication::WithoutStartUp{}};

private slots:
    void init() {
        TestSettings::Clear();
        mGlobFc::SetShowError(false);
    }

    void firstRunHasNoSectionAndNoWarning() {
        ScriptedDialogHost host;
        CSetting setting;
        QSignalSpy initSpy(&setting, &CSetting::ChangeInit);
        QVERIFY(!setting.Init(nullptr)); // no application given or kept: nothing happens
        QCOMPARE(initSpy.count(), 0);
        mGlobFc::SetShowError(true);
        QVERIFY(!setting.Init(&application_));
        QCOMPARE(setting.Status(), qint32(0));
        QVERIFY(!setting.Init(nullptr)); // the kept application serves again
        QCOMPARE(initSpy.count(), 2);
        QVERIFY(host.ShownDialogs.isEmpty());
    }

    void statusesAndWarnings() {
        QTemporaryDir folder;
        const QString existing = MakeFile(folder, QStringLiteral("katalog.lumiskop"));
        ScriptedDialogHost host;

        // Section present, file not given: status 2 and the warning (which
        // switches messages on by itself).
        TestSettings::Write(Database, QStringLiteral("DatabaseFile"),
                            folder.filePath(QStringLiteral("chybi.lumiskop")));
        CSetting setting;
        setting.Read();
        setting.setDatabaseFile(existing);
        QCOMPARE(setting.Status(), qint32(-1));
        QCOMPARE(setting.DatabaseFile(), existing);

        const QString missing = folder.filePath(QStringLiteral("chybi.lumiskop"));
        setting.setDatabaseFile(missing);
        QCOMPARE(setting.Status(), qint32(1));
        QCOMPARE(setting.DatabaseFile(), existing);
        QCOMPARE(host.ShownDialogs.size(), 1);
        QCOMPARE(host.ShownDialogs[0].Title, QStringLiteral("Pozor!"));
        QCOMPARE(host.ShownDialogs[0].Text,
                 QStringLiteral("Neplatné nastavení!\r\n\r\nSoubor databáze...\r\n") + missing +
                     QStringLiteral("\r\nnebyl nalezen!"));
    }

    void initReportsEachConfiguration_data() {
        QTest::addColumn<QString>("storedFile"); // "-" for no section at all
        QTest::addColumn<bool>("result");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("warning");
        QTest::newRow("first run") << "-" << false << 0 << QString();
        QTest::newRow("file not given")
            << "" << false << 2
            << QStringLiteral(
                   "Nebyly nastaveny všechny povinné položky!\r\n\r\nNení uveden soubor databáze!");
        QTest::newRow("file deleted")
            << "chybi.lumiskop" << false << 1 << QStringLiteral("Neplatné nastavení!");
        QTest::newRow("valid") << "katalog.lumiskop" << true << -1 << QString();
        QTest::newRow("other letter case in the stored path")
            << "KATALOG.lumiskop" << false << 1 << QStringLiteral("Neplatné nastavení!");
        QTest::newRow("wildcard matching a file")
            << "*.lumiskop" << false << 1 << QStringLiteral("Neplatné nastavení!");
        QTest::newRow("folder") << "slozka" << false << 1 << QStringLiteral("Neplatné nastavení!");
        QTest::newRow("brackets are part of the name") << "kat[2020].lumiskop" << true << -1 << QString();
    }

    void initReportsEachConfiguration() {
        QFETCH(QString, storedFile);
        QFETCH(bool, result);
        QFETCH(int, status);
        QFETCH(QString, warning);
        QTemporaryDir folder;
        MakeFile(folder, QStringLiteral("katalog.lumiskop"));
        MakeFile(folder, QStringLiteral("kat[2020].lumiskop"));
        QDir(folder.path()).mkdir(QStringLiteral("slozka"));
        if (storedFile != QLatin1String("-"))
            TestSettings::Write(Database, QStringLiteral("DatabaseFile"),
                                storedFile.isEmpty() ? QString() : folder.filePath(storedFile));

        ScriptedDialogHost host;
        CSetting setting;
        QSignalSpy initSpy(&setting, &CSetting::ChangeInit);
        QCOMPARE(setting.Init(&application_), result);
        QCOMPARE(setting.Status(), qint32(status));
        if (warning.isEmpty()) {
            QVERIFY(host.ShownDialogs.isEmpty());
        } else {
            QCOMPARE(host.ShownDialogs.size(), 1);
            QVERIFY(host.ShownDialogs[0].Text.startsWith(warning));
            QCOMPARE(host.ShownDialogs[0].Title, QStringLiteral("Pozor!"));
        }
        QCOMPARE(initSpy.count(), result ? 2 : 1);
        QCOMPARE(initSpy.first().first().toBool(), false);
        if (result)
            QCOMPARE(initSpy.last().first().toBool(), true);
    }

    void saveRaisesEventsInOrder() {
        QTemporaryDir folder;
        const QString existing = MakeFile(folder, QStringLiteral("katalog.lumiskop"));
        TestSettings::Write(Database, QStringLiteral("DatabaseFile"), existing);
        CSetting setting;
        QStringList* events = RecordEvents(setting);

        // A successful Init leaves the flags of its validating write set.
        QVERIFY(setting.Init(&application_));
        setting.Save();
        QCOMPARE(*events, QStringList({"Change", "ChangeDatabase"}));

        events->clear();
        setting.Save();
        QVERIFY(events->isEmpty());

        setting.setSizeToolIcon(-1);
        setting.Save();
        QCOMPARE(*events, QStringList({"Change", "ChangeFace"}));
        QCOMPARE(TestSettings::ReadValue(QStringLiteral("Face"), QStringLiteral("SizeToolIcon")),
                 QStringLiteral("-1"));

        events->clear();
        setting.setSizeToolIcon(0);
        setting.setLastUserName(QStringLiteral("novak"));
        setting.Save();
        QCOMPARE(*events, QStringList({"Change", "ChangeDatabase", "ChangeFace"}));
        QCOMPARE(TestSettings::ReadValue(Database, QStringLiteral("LastUserName")), QStringLiteral("novak"));
    }

    void readKeepsFaceAndDatabaseFlags() {
        CSetting setting;
        QStringList* events = RecordEvents(setting);
        setting.setSizeToolIcon(-1);
        setting.Read(); // clears only the general flag
        setting.Save();
        QCOMPARE(*events, QStringList({"ChangeFace"}));
    }

    void connectionStringsAndPasswordNeverWritten() {
        QTemporaryDir folder;
        const QString existing = MakeFile(folder, QStringLiteral("katalog.lumiskop"));
        CSetting setting;
        setting.Read();
        setting.setDatabaseFile(existing);
        QCOMPARE(setting.ShortCnnStr(),
                 QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + existing +
                     QStringLiteral(";Mode=Share Deny None;Persist Security Info=False;"));
        QCOMPARE(setting.ConnectionString(),
                 setting.ShortCnnStr() + QStringLiteral("Jet OLEDB:Database Password=;"));

        const QString stored = setting.CryptText(QStringLiteral("tajne"));
        TestSettings::Write(Database, QStringLiteral("DBPassword"), stored);
        setting.Read();
        QCOMPARE(setting.DBPassword(), QStringLiteral("tajne"));
        setting.Save();
        QCOMPARE(TestSettings::ReadValue(Database, QStringLiteral("DBPassword")), stored);
        QVERIFY(TestSettings::ReadValue(Database, QStringLiteral("CipherKey")).isEmpty());
    }

    void destructionSavesTheSettings() {
        QTemporaryDir folder;
        const QString existing = MakeFile(folder, QStringLiteral("katalog.lumiskop"));
        {
            CSetting setting;
            setting.setDatabaseFile(existing);
            setting.setLastUserName(QStringLiteral("svobodova"));
        }
        QCOMPARE(TestSettings::ReadValue(Database, QStringLiteral("DatabaseFile")), existing);
        QCOMPARE(TestSettings::ReadValue(Database, QStringLiteral("LastUserName")),
                 QStringLiteral("svobodova"));
    }
};

QTEST_MAIN(TestSetting)
#include "tst_setting.moc"
