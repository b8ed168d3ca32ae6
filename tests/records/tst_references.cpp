/*
 * Qt Test cases for CReferences, a record's list of links of one kind. Init creates a fresh
 * catalog logged in as Admin before each test, and cleanup releases it afterwards. OpenRecord
 * builds a CDataFile and opens an existing id for editing. The first test checks that Init accepts
 * kinds 2, 3 and 5 and rejects others. The second test loads kind-3 rows, adds one, and checks
 * that the insert is held until CReferences::Update writes it.
 */
#include "app/CApplication.h"
#include "db/Recordset.h"
#include "records/CDataFile.h"
#include "records/CDataFiles.h"
#include "records/CReferences.h"
#include "support/RecordsCatalog.h"
#include "support/ScriptedDialogHost.h"

#include <QSignalSpy>
#include <QtTest>

// A record's list of links of one kind.
class TestReferences : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<RecordsCatalog> catalog;
    std::unique_ptr<ScriptedDialogHost> host;

    // Calls Init before Edit, so the record is bound to the application and manager when it loads
    // the row for id.
    CDataFile* OpenRecord(qint32 id) {
        CDataFiles* manager = catalog->Application()->DataFiles();
        auto* record = new CDataFile(manager);
        record->Init(catalog->Application(), manager);
        record->Edit(id);
        return record;
    }

private slots:
    void init() {
        host = std::make_unique<ScriptedDialogHost>();
        catalog = std::make_unique<RecordsCatalog>();
        QVERIFY2(catalog->IsValid(), qPrintable(catalog->ErrorText()));
        QVERIFY(catalog->LogIn(QStringLiteral("Admin")));
    }

    void cleanup() {
        // The catalog is released before the dialog host, the reverse of the order in which init
        // creates them.
        catalog.reset();
        host.reset();
    }

    void initAcceptsOnlyTheThreeKinds_data() {
        QTest::addColumn<qint32>("kind");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("sql");
        QTest::newRow("conditions of use") << 2 << true << "ODKAZ_TYP = 2";
        QTest::newRow("samples") << 3 << true << "ODKAZ_TYP = 3";
        QTest::newRow("way of acquisition") << 5 << true << "ODKAZ_TYP = 5";
        // Rejected kinds expect an empty string, which any SQL contains, so only the return value
        // and status are really checked for them.
        QTest::newRow("4") << 4 << false << "";
        QTest::newRow("0") << 0 << false << "";
    }

    void initAcceptsOnlyTheThreeKinds() {
        QFETCH(qint32, kind);
        QFETCH(bool, accepted);
        QFETCH(QString, sql);
        CDataFile* record = OpenRecord(catalog->AddRecord(QStringLiteral("Záznam")));
        CReferences links;

        QCOMPARE(links.Init(kind, catalog->Application(), record), accepted);

        QCOMPARE(links.Status(), accepted ? qint32(CReferences::Ready) : qint32(CReferences::Initialising));
        QVERIFY(links.SQL().contains(sql));
    }

    void rowsOfTheKindAreLoadedAndNewOnesBelongToTheRecord() {
        const qint32 id = catalog->AddRecord(QStringLiteral("Záznam"));
        // One kind-2 row and two kind-3 rows, so the sample list below must hold exactly 2.
        for (qint32 kind : {2, 3, 3})
            catalog->Exec(
                QStringLiteral("INSERT INTO ODKAZ (ODKAZ_URL, ID, ODKAZ_TYP) VALUES ('http://a.cz', ?, ?)"),
                {id, kind});
        CReferences* samples = OpenRecord(id)->References(QStringLiteral("UKAZKA"));
        Recordset* rows = samples->RefRecord();
        QCOMPARE(rows->RecordCount(), 2);
        QSignalSpy willChange(samples, &CReferences::WillChange);
        QSignalSpy change(samples, &CReferences::Change);
        // Clearing the log here means only writes caused by the steps below are compared.
        catalog->ClearWriteLog();

        rows->AddNew();
        // AddNew pre-fills the list's kind (3) and the owning record's id in GROPUID.
        QCOMPARE(rows->Value(QStringLiteral("ODKAZ_TYP")).toInt(), 3);
        QCOMPARE(rows->Value(QStringLiteral("GROPUID")).toInt(), id);
        rows->setValue(QStringLiteral("ODKAZ_URL"), QStringLiteral("http://nova.cz"));
        rows->Update();
        QVERIFY(willChange.count() >= 1);
        QVERIFY(catalog->WriteLog().isEmpty()); // held until the record is saved

        // Flushes the held row: Change fires once and the log gets a single insert entry, "I ODKAZ
        // <id> 3".
        QVERIFY(samples->Update());

        QCOMPARE(change.count(), 1);
        QCOMPARE(catalog->WriteLog(), QStringList({QStringLiteral("I ODKAZ %1 3").arg(id)}));
        QCOMPARE(
            catalog->Scalar("SELECT COUNT(*) FROM ODKAZ WHERE ID = ? AND ODKAZ_URL = 'http://nova.cz'", {id})
                .toInt(),
            1);
    }
};

QTEST_MAIN(TestReferences)
#include "tst_references.moc"
