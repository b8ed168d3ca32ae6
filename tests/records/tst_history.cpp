/*
 * Checks CHistory against a catalogue built anew for each test, with novak logged in. Init binds
 * the object to the application, and Assignment points it at one record through the manager's
 * shared connection. Update and RemoveHistory then act on that record's HISTORIE rows. Entries are
 * inserted either directly or through Update, and are counted per record with Rows.
 */
#include "app/CApplication.h"
#include "records/CDataFiles.h"
#include "records/CHistory.h"
#include "support/RecordsCatalog.h"
#include "support/ScriptedDialogHost.h"

#include <QtTest>

// The change history of a record: its two dates and its one entry per opening.
class TestHistory : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<RecordsCatalog> catalog;
    std::unique_ptr<ScriptedDialogHost> host;

    // The data-file manager's active connection, handed to Assignment to read the record's entries
    // through.
    Connection* SharedConnection() const { return catalog->Application()->DataFiles()->ActiveConnection(); }

    // Counts a record's HISTORIE rows straight from the catalogue, apart from CHistory.
    qint32 Rows(qint32 id) {
        return catalog->Scalar(QStringLiteral("SELECT COUNT(*) FROM HISTORIE WHERE ID = ?"), {id}).toInt();
    }

private slots:
    void init() {
        host = std::make_unique<ScriptedDialogHost>();
        catalog = std::make_unique<RecordsCatalog>();
        QVERIFY2(catalog->IsValid(), qPrintable(catalog->ErrorText()));
        QVERIFY(catalog->LogIn(QStringLiteral("novak")));
    }

    void cleanup() {
        catalog.reset();
        host.reset();
    }

    void datesComeFromTheFirstAndLastEntry() {
        const qint32 id = catalog->AddRecord(QStringLiteral("Záznam"));
        // Stored out of order: the dates follow the time, not the insertion.
        for (const char* when : {"2023-05-02 08:00:00", "2021-01-15 09:30:00", "2022-03-01 12:00:00"})
            catalog->Exec(
                QStringLiteral("INSERT INTO HISTORIE (datum, ID, user_id, UserID) VALUES (?, ?, 'X', 1)"),
                {QString::fromLatin1(when), id});
        CHistory history;
        QVERIFY(history.Init(catalog->Application()));

        QVERIFY(history.Assignment(id, SharedConnection()));

        // The earliest datum, 2021-01-15 09:30, is expected as the creation date and the latest,
        // 2023-05-02 08:00, as the last update.
        QCOMPARE(history.MekeDate(), QDateTime(QDate(2021, 1, 15), QTime(9, 30)));
        QCOMPARE(history.LastUpdateDate(), QDateTime(QDate(2023, 5, 2), QTime(8, 0)));
        QCOMPARE(history.State(), qint32(CHistory::Assigned));
    }

    void updateAddsOneEntryPerAssignment() {
        const qint32 id = catalog->AddRecord(QStringLiteral("Záznam"));
        CHistory history;
        QVERIFY(history.Init(catalog->Application()));
        // Update before any Assignment fails and writes no row.
        QVERIFY(!history.Update()); // not assigned yet
        QCOMPARE(Rows(id), 0);

        QVERIFY(history.Assignment(id, SharedConnection()));
        const QDateTime assigned = history.MekeDate();
        // A record with no entries gets the same date for both.
        QCOMPARE(history.LastUpdateDate(), assigned);
        // Three updates after one assignment still add a single entry, and that entry carries the
        // logged-in user's UserID.
        for (int i = 0; i < 3; ++i)
            QVERIFY(history.Update());
        QCOMPARE(Rows(id), 1);
        QVERIFY(history.LastUpdateDate() >= assigned);
        QCOMPARE(catalog->Scalar("SELECT UserID FROM HISTORIE WHERE ID = ?", {id}).toInt(),
                 catalog->UserID(QStringLiteral("novak")));

        // A new assignment of the same record lets the next Update add a second entry.
        QVERIFY(history.Assignment(id, SharedConnection()));
        QVERIFY(history.Update());
        QCOMPARE(Rows(id), 2);
    }

    void removeHistoryDeletesTheAssignedRecordsEntries() {
        const qint32 id = catalog->AddRecord(QStringLiteral("Záznam"));
        const qint32 other = catalog->AddRecord(QStringLiteral("Jiný"));
        CHistory history;
        QVERIFY(history.Init(catalog->Application()));
        // With nothing assigned and ID 0, nothing is removed and the call fails.
        QVERIFY(!history.RemoveHistory(0)); // nothing assigned, nothing named
        // The loop order leaves other as the assigned record when it ends.
        for (qint32 record : {id, other}) {
            QVERIFY(history.Assignment(record, SharedConnection()));
            QVERIFY(history.Update());
        }

        // ID 0 means the assigned record, so only other's entries go; the object then returns to
        // NotAssigned with ID 0.
        QVERIFY(history.RemoveHistory(0));

        QCOMPARE(Rows(other), 0);
        QCOMPARE(Rows(id), 1);
        QCOMPARE(history.State(), qint32(CHistory::NotAssigned));
        QCOMPARE(history.ID(), 0);
    }
};

QTEST_MAIN(TestHistory)
#include "tst_history.moc"
