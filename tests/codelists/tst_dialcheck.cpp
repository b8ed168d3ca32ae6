/*
 * Tests the multi-choice code-list copy, CDialCheck, against a fresh TestApplication built for
 * every test. Copy makes a copy of the application's master list with record_ as its change
 * listener, and Assigned then binds that copy to a record id. Join-table rows are inserted
 * directly with AddRow, and Codes reads back what Update or Remove left in them. The marks of a
 * bound copy live in its item list: VALUE holds the stored choice and NEWVALUE the pending one,
 * with -1 for ticked and 0 for unticked. Error messages are captured by a ScriptedDialogHost
 * created inside the test.
 */
#include "app/CApplication.h"
#include "base/mGlobFc.h"
#include "codelists/CDialCheck.h"
#include "codelists/CDials.h"
#include "codelists/DialChangeListener.h"
#include "db/Recordset.h"
#include "support/ScriptedDialogHost.h"
#include "support/TestApplication.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

// Two record ids, so tests can show that a copy sees only the rows of the record it is bound to.
constexpr qint32 Record = 7001;
constexpr qint32 OtherRecord = 7002;

// Stands in for the record object that owns a copy.
class RecordStub : public DialChangeListener {
public:
    // Keeps every notifying list in call order, so a test can check both how many notifications
    // there were and which list sent them.
    void NotifyDialChange(ACDial* dial) override { Notified.append(dial); }
    QList<ACDial*> Notified;
};

QString Text(qint32 number) {
    return QString::number(number);
}

} // namespace

class TestDialCheck : public QObject {
    Q_OBJECT

private:
    // Created in init and reset in cleanup, so no test reuses another's application or lists.
    std::unique_ptr<TestApplication> test_;
    RecordStub record_;

    // Looks the master up by name in the application's collection; dynamic_cast yields nullptr if
    // that list is not a multi-choice one.
    CDialCheck* Master(const QString& name) const {
        return dynamic_cast<CDialCheck*>(test_->Application().Dials()->Item(name).get());
    }

    // Returns nullptr when InitCopy fails, for example for a master that has not finished
    // initialising.
    std::shared_ptr<CDialCheck> Copy(const QString& name) {
        auto copy = std::make_shared<CDialCheck>();
        if (!copy->InitCopy(Master(name), &record_))
            return nullptr;
        return copy;
    }

    // Both steps must succeed; a copy that was never assigned ignores ticks, as
    // unassignedCopyDoesNothing shows.
    std::shared_ptr<CDialCheck> Assigned(const QString& name, qint32 record = Record) {
        auto copy = Copy(name);
        if (!copy || !copy->Assignment(record))
            return nullptr;
        return copy;
    }

    // Table and column are pasted into the SQL text, while the record id and the code are passed
    // as bound parameters.
    void AddRow(const QString& table, const QString& column, qint32 record, const QVariant& code) {
        test_->Execute(QStringLiteral("INSERT INTO %1 (ID, %2) VALUES (?, ?)").arg(table, column),
                       {record, code});
    }

    // Ordered by the code column, so comparisons do not depend on insertion order.
    QVariantList Codes(const QString& table, const QString& column, qint32 record = Record) const {
        return test_->Column(QStringLiteral("SELECT %2 FROM %1 WHERE ID = %3 ORDER BY %2")
                                 .arg(table, column, QString::number(record)));
    }

    // VALUE and NEWVALUE of the item with that code, read from the item list.
    static QPair<qint32, qint32> Marks(const CDialCheck& list, const QString& code) {
        // Moves the item list's current position to the item with that code; a missing item yields
        // {1, 1}, which matches neither 0 nor -1.
        auto items = list.ItemList();
        if (!items || !items->Find(QStringLiteral("ID"), code))
            return {1, 1};
        return {items->Value(QStringLiteral("VALUE")).toInt(),
                items->Value(QStringLiteral("NEWVALUE")).toInt()};
    }

private slots:
    void init() {
        // Turned off before every test, because a failed start leaves it switched on.
        mGlobFc::SetShowError(false);
        record_.Notified.clear();
        test_ = std::make_unique<TestApplication>();
        QVERIFY2(test_->IsValid(), qPrintable(test_->ErrorText()));
        QVERIFY(test_->Start());
    }

    void cleanup() { test_.reset(); }

    void assignmentMarksTheStoredChoices() {
        AddRow("DUVOD", "K_DUVOD", Record, 3);
        AddRow("DUVOD", "K_DUVOD", Record, 7);
        AddRow("DUVOD", "K_DUVOD", OtherRecord, 5);
        AddRow("DUVOD", "K_DUVOD", Record, 999); // a code the list does not hold

        auto list = Assigned("K_DUVOD");
        QVERIFY(list);
        QCOMPARE(list->Status(), qint32(CDialCheck::Ready));
        QVERIFY(list->State());
        // Two of the four rows count: 3 and 7. Code 5 belongs to OtherRecord and 999 has no item.
        // The count is the negated number of ticked items.
        QCOMPARE(list->CheckCount(), -2);
        QVERIFY(list->IsSelect());

        auto items = list->ItemList();
        QVERIFY(items);
        // The copy's item list holds the list's own two columns followed by VALUE and NEWVALUE,
        // counted from 0.
        QCOMPARE(items->Fields().Count(), 4);
        QCOMPARE(items->Fields().Item(2).Name(), QStringLiteral("VALUE"));
        QCOMPARE(items->Fields().Item(3).Name(), QStringLiteral("NEWVALUE"));
        // More than seven items, so the loop also visits unmarked codes besides 3 and 7.
        QVERIFY(items->RecordCount() > 7);
        for (; !items->IsEOF(); items->MoveNext()) {
            const qint32 code = items->Value(QStringLiteral("ID")).toInt();
            // Right after assignment the stored and pending marks agree: -1 for a code stored for
            // Record, 0 for any other.
            const qint32 expected = code == 3 || code == 7 ? -1 : 0;
            QCOMPARE(items->Value(QStringLiteral("VALUE")).toInt(), expected);
            QCOMPARE(items->Value(QStringLiteral("NEWVALUE")).toInt(), expected);
            QCOMPARE(list->CheckValue(Text(code)), expected != 0);
        }
        // The master and other copies keep marks of their own.
        QCOMPARE(Marks(*Master("K_DUVOD"), "3"), qMakePair(0, 0));
        // Only code 5 is stored for OtherRecord, so that copy counts one choice.
        QCOMPARE(Assigned("K_DUVOD", OtherRecord)->CheckCount(), -1);
    }

    // Rows for how CheckValue compares the asked code with a ticked one: numerically in K_DUVOD ("
    // 3.0" equals "3", text never matches), case-insensitively in K_JAZYK, and by term number in
    // CZKS.
    void codesMatchAsNumbersOrAsText_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("ticked");
        QTest::addColumn<QString>("asked");
        QTest::addColumn<bool>("expected");
        QTest::newRow("number") << "K_DUVOD"
                                << "3"
                                << "3" << true;
        QTest::newRow("number written otherwise") << "K_DUVOD"
                                                  << "3"
                                                  << " 3.0" << true;
        QTest::newRow("other number") << "K_DUVOD"
                                      << "3"
                                      << "4" << false;
        QTest::newRow("text in a number list") << "K_DUVOD"
                                               << "3"
                                               << "tři" << false;
        QTest::newRow("text") << "K_JAZYK"
                              << "eng"
                              << "eng" << true;
        QTest::newRow("text in other case") << "K_JAZYK"
                                            << "eng"
                                            << "ENG" << true;
        QTest::newRow("unknown text") << "K_JAZYK"
                                      << "eng"
                                      << "xx" << false;
        QTest::newRow("thesaurus term") << "CZKS"
                                        << "12"
                                        << "12" << true;
    }

    void codesMatchAsNumbersOrAsText() {
        QFETCH(QString, name);
        QFETCH(QString, ticked);
        QFETCH(QString, asked);
        QFETCH(bool, expected);
        auto list = Assigned(name);
        QVERIFY(list);
        // Ticks the code first, so the check depends only on how the asked text is compared.
        list->setCheckValue(ticked, true);
        QCOMPARE(list->CheckValue(asked), expected);
    }

    void unknownCodeChangesNothing() {
        auto list = Assigned("K_DUVOD");
        QSignalSpy checkChange(list.get(), &CDialCheck::CheckChange);
        // 999 has no item, so the tick is dropped with no CheckChange and the count stays 0.
        list->setCheckValue("999", true);
        QVERIFY(!list->CheckValue("999"));
        QCOMPARE(checkChange.count(), 0);
        QCOMPARE(list->CheckCount(), 0);
    }

    void updateWritesTheDifferences() {
        AddRow("DUVOD", "K_DUVOD", Record, 3);
        AddRow("DUVOD", "K_DUVOD", Record, 7);
        auto list = Assigned("K_DUVOD");
        QSignalSpy change(list.get(), &CDialCheck::Change);

        list->setCheckValue("3", false);
        list->setCheckValue("4", true);
        // Unticking 3 and ticking 4 leaves two pending choices, 4 and 7, so the count stays -2.
        QCOMPARE(list->CheckCount(), -2);
        // Each setCheckValue that changes a mark notifies the record once.
        QCOMPARE(record_.Notified, QList<ACDial*>({list.get(), list.get()}));
        QVERIFY(list->Update());

        QCOMPARE(change.count(), 1);
        // Row 3 was deleted and row 4 inserted, while row 7 was left untouched.
        QCOMPARE(Codes("DUVOD", "K_DUVOD"), QVariantList({4, 7}));
        // After a successful Update the stored mark follows the pending one for every item.
        QCOMPARE(Marks(*list, "3"), qMakePair(0, 0));
        QCOMPARE(Marks(*list, "4"), qMakePair(-1, -1));
        // A new copy reads the saved rows back and again counts two choices.
        QCOMPARE(Assigned("K_DUVOD")->CheckCount(), -2);
    }

    void tickAndUntickWritesNothing() {
        auto list = Assigned("K_DUVOD");
        QSignalSpy checkChange(list.get(), &CDialCheck::CheckChange);
        QSignalSpy change(list.get(), &CDialCheck::Change);

        list->setCheckValue("5", true);
        // The second identical tick raises no CheckChange, so the spy sees two signals, not three.
        list->setCheckValue("5", true); // no change, no event
        list->setCheckValue("5", false);
        QCOMPARE(checkChange.count(), 2);
        QCOMPARE(Marks(*list, "5"), qMakePair(0, 0));
        // Nothing differs from what is stored, so Update writes no row but still emits Change
        // once.
        QVERIFY(list->Update());

        QCOMPARE(change.count(), 1);
        QVERIFY(Codes("DUVOD", "K_DUVOD").isEmpty());
    }

    void updateStopsAtAChoiceStoredMeanwhile() {
        auto list = Assigned("K_DUVOD");
        QSignalSpy change(list.get(), &CDialCheck::Change);
        ScriptedDialogHost host;
        list->setCheckValue("3", true);
        list->setCheckValue("5", true);
        list->setCheckValue("7", true);
        // Inserted behind the copy's back, so writing code 5 fails when Update reaches it.
        AddRow("DUVOD", "K_DUVOD", Record, 5); // someone else saved the same choice

        QVERIFY(!list->Update());

        // Code 3, written before 5, stays in the table; code 7, after the failure, is never
        // written. Nothing written earlier is undone.
        QCOMPARE(Codes("DUVOD", "K_DUVOD"), QVariantList({3, 5}));
        QCOMPARE(Marks(*list, "3"), qMakePair(-1, -1));
        // Only code 3 had its stored mark updated; 5 and 7 keep their pending -1 over a stored 0.
        // No Change is emitted and no dialog appears.
        QCOMPARE(Marks(*list, "5"), qMakePair(0, -1));
        QCOMPARE(Marks(*list, "7"), qMakePair(0, -1));
        QCOMPARE(change.count(), 0);
        QVERIFY(host.ShownDialogs.isEmpty());
    }

    // K_JAZYK and K_ZNAKS share table JAZYK, with one column each. Each choice gets its own row,
    // leaving the other list's column NULL.
    void listsSharingJazykWriteOnlyTheirOwnColumn() {
        auto languages = Assigned("K_JAZYK");
        auto characterSets = Assigned("K_ZNAKS");
        languages->setCheckValue("eng", true);
        characterSets->setCheckValue("utf8", true);
        QVERIFY(languages->Update());
        QVERIFY(characterSets->Update());

        // Rows are read in JazykID order, which puts the K_JAZYK row first and the K_ZNAKS row
        // second.
        QCOMPARE(test_->Column(
                     QStringLiteral("SELECT K_JAZYK FROM JAZYK WHERE ID = %1 ORDER BY JazykID").arg(Record)),
                 QVariantList({"eng", QVariant()}));
        QCOMPARE(test_->Column(
                     QStringLiteral("SELECT K_ZNAKS FROM JAZYK WHERE ID = %1 ORDER BY JazykID").arg(Record)),
                 QVariantList({QVariant(), "utf8"}));
        // Each list sees its own choice only, and the other's row stays untouched by a save.
        auto languagesAgain = Assigned("K_JAZYK");
        // The K_ZNAKS row has a NULL K_JAZYK, so this copy counts only its own row.
        QCOMPARE(languagesAgain->CheckCount(), -1);
        languagesAgain->setCheckValue("eng", false);
        QVERIFY(languagesAgain->Update());
        // Unticking "eng" deleted only the K_JAZYK row; the K_ZNAKS row remains.
        QCOMPARE(Codes("JAZYK", "K_ZNAKS"), QVariantList({"utf8"}));

        // Either delete statement removes the rows of both lists.
        languages->setCheckValue("eng", true);
        QVERIFY(languages->Update());
        // Remove takes its record id by reference, so an lvalue is needed.
        qint32 record = Record;
        // Removing through the K_JAZYK master empties JAZYK for the record, including the K_ZNAKS
        // row.
        QVERIFY(Master("K_JAZYK")->Remove(record));
        QVERIFY(Codes("JAZYK", "ID").isEmpty());
        QVERIFY(Master("K_ZNAKS")->Remove(record)); // runs, deletes nothing
    }

    void classificationRowsOfSubTermsSurviveSaves() {
        // A row for term 12 under super term 5, which is a sub-term row.
        test_->Execute("INSERT INTO KLASIF (ID, ID_TERM, SUPER_TERM_ID, K_TEZAUR) VALUES (?, ?, ?, ?)",
                       {Record, 12, 5, 3});
        // A row for term 1 with super term 0, a top-level term of thesaurus 3.
        test_->Execute("INSERT INTO KLASIF (ID, ID_TERM, SUPER_TERM_ID, K_TEZAUR) VALUES (?, ?, ?, ?)",
                       {Record, 1, 0, 3});
        auto list = Assigned("CZKS");
        // Only the top-level row for term 1 counts; the sub-term row for term 12 neither counts
        // nor ticks 12.
        QCOMPARE(list->CheckCount(), -1); // the sub-term row is not the list's
        QVERIFY(!list->CheckValue("12"));

        // Unticking 1 deletes its top-level row; ticking 12 adds a new row for 12 with super term
        // 0 and thesaurus 3.
        list->setCheckValue("1", false);
        list->setCheckValue("12", true);
        QVERIFY(list->Update());

        const QString rows = QStringLiteral("SELECT %1 FROM KLASIF WHERE ID = %2 ORDER BY KlasifID");
        // The first row is the untouched sub-term row, and the second is the new top-level row for
        // 12.
        QCOMPARE(test_->Column(rows.arg("ID_TERM").arg(Record)), QVariantList({12, 12}));
        QCOMPARE(test_->Column(rows.arg("SUPER_TERM_ID").arg(Record)), QVariantList({5, 0}));
        QCOMPARE(test_->Column(rows.arg("K_TEZAUR").arg(Record)), QVariantList({3, 3}));

        // The new row is a top-level term of thesaurus 3, so the next binding finds it.
        auto next = Assigned("CZKS");
        QVERIFY(next->CheckValue("12"));
        QCOMPARE(next->CheckCount(), -1);

        // Removing the record takes every row, the sub-term's too.
        qint32 assigned = 0;
        // Called with 0, the test still expects every KLASIF row of Record gone and the copy's
        // state and count cleared.
        QVERIFY(next->Remove(assigned));
        QVERIFY(!next->State());
        QCOMPARE(next->CheckCount(), 0);
        QVERIFY(Codes("KLASIF", "ID_TERM").isEmpty());
    }

    void cancelUpdateRestoresTheStoredMarks() {
        AddRow("DUVOD", "K_DUVOD", Record, 3);
        auto list = Assigned("K_DUVOD");
        QSignalSpy cancelChange(list.get(), &CDialCheck::CancelChange);
        list->setCheckValue("3", false);
        list->setCheckValue("4", true);

        // Drops both pending changes and emits CancelChange once: 3 is ticked again, 4 is
        // unticked, and the count returns to one choice.
        list->CancelUpdate();

        QCOMPARE(cancelChange.count(), 1);
        QVERIFY(list->CheckValue("3"));
        QVERIFY(!list->CheckValue("4"));
        QCOMPARE(list->CheckCount(), -1);
    }

    void unassignedCopyDoesNothing() {
        // Copied but never assigned. Ticks are ignored, Update succeeds with nothing to do,
        // CancelUpdate emits nothing, and Remove fails.
        auto list = Copy("K_DUVOD");
        QSignalSpy change(list.get(), &CDialCheck::Change);
        QSignalSpy cancelChange(list.get(), &CDialCheck::CancelChange);
        list->setCheckValue("3", true);
        QVERIFY(!list->CheckValue("3"));
        QVERIFY(list->Update());
        list->CancelUpdate();
        qint32 none = 0;
        QVERIFY(!list->Remove(none));
        QCOMPARE(change.count() + cancelChange.count(), 0);
        QCOMPARE(list->CheckCount(), 0);
        QVERIFY(!list->IsSelect());
    }

    void copyOfAMasterNotReadyFailsSilently() {
        CDialCheck master;
        // Init fails without an application, so the master stays Initialising.
        QVERIFY(!master.Init(nullptr, 3)); // no application: stays at 1
        QCOMPARE(master.Status(), qint32(CDialCheck::Initialising));
        ScriptedDialogHost host;
        CDialCheck copy;
        // The copy refuses a master that is not ready, stays Initialising, builds no item list and
        // shows no dialog.
        QVERIFY(!copy.InitCopy(&master, &record_));
        QCOMPARE(copy.Status(), qint32(CDialCheck::Initialising));
        QVERIFY(!copy.ItemList());
        QVERIFY(host.ShownDialogs.isEmpty());
    }

    void failedAssignmentIsReported() {
        auto list = Copy("K_DUVOD");
        // The table is dropped after copying, so only Assignment meets the missing table.
        test_->Execute(QStringLiteral("DROP TABLE DUVOD"));
        ScriptedDialogHost host;

        QVERIFY(!list->Assignment(Record));

        // A failed assignment leaves the status at Assigning with State false, and reports exactly
        // one message.
        QCOMPARE(list->Status(), qint32(CDialCheck::Assigning));
        QVERIFY(!list->State());
        QCOMPARE(host.Messages().size(), 1);
        QVERIFY(host.Messages()[0].Title.startsWith(QStringLiteral("Chyba č. ")));
        QVERIFY(host.Messages()[0].Text.startsWith(
            QStringLiteral("Číselník 'K_DUVOD' se nezdařilo asociovat se záznamem!")));
    }

    void failedUpdateIsReported() {
        auto list = Assigned("K_DUVOD");
        list->setCheckValue("3", true);
        // Dropped after ticking, so the failure happens when Update writes.
        test_->Execute(QStringLiteral("DROP TABLE DUVOD"));
        ScriptedDialogHost host;

        QVERIFY(!list->Update());

        QCOMPARE(host.Messages().size(), 1);
        QCOMPARE(host.Messages()[0].Text, QStringLiteral("Změny v číselníku 'K_DUVOD' se nezdařily zapsat!"));
        // The write failure is reported in one message with no icon.
        QCOMPARE(host.Messages()[0].IconShown, DialogHost::Icon::None);
    }

    void removeOfEveryListCombinesTheResults() {
        AddRow("DUVOD", "K_DUVOD", Record, 3);
        AddRow("FORMAT", "K_Format", Record, 2);
        // The collection's Remove clears the record's rows in every list; here the DUVOD and
        // FORMAT rows both go.
        QVERIFY(test_->Application().Dials()->Remove(Record));
        QVERIFY(Codes("DUVOD", "K_DUVOD").isEmpty());
        QVERIFY(Codes("FORMAT", "K_Format").isEmpty());
    }
};

QTEST_MAIN(TestDialCheck)
#include "tst_dialcheck.moc"
