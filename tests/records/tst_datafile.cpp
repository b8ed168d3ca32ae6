/*
 * Tests the record object against a fresh catalogue built for each test, with a scripted dialog
 * host and stub editor windows. Each test logs a user in, creates a record through the manager or
 * opens one by identifier, changes its fields, check lists, option lists and link lists, and then
 * saves, cancels or removes it. The results are read from three places: the catalogue's write log
 * (an ordered list of "I", "U" and "D" entries naming the table and identifier, with link rows
 * adding their kind), the record's State, and the messages the host recorded. Most tests depend on
 * the write log being cleared after setup, so that only the step under test shows in it.
 */
#include "app/CApplication.h"
#include "codelists/CDialCheck.h"
#include "codelists/CDialOption.h"
#include "db/Recordset.h"
#include "records/CDataFile.h"
#include "records/CDataFiles.h"
#include "records/CHistory.h"
#include "records/CReferences.h"
#include "support/RecordsCatalog.h"
#include "support/ScriptedDialogHost.h"
#include "support/StubEditorWindow.h"
#include "sysdb/CSysDatabase.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

// LocalDials returns the dial under that name as a base pointer, and the cast gives null when that
// dial is not a check list. Callers must therefore pass only the names of check-type dials, such
// as CZKS or K_JAZYK.
std::shared_ptr<CDialCheck> Check(CDataFile* record, const QString& name) {
    return std::dynamic_pointer_cast<CDialCheck>(record->LocalDials(name));
}

// Same as Check, but for option lists such as K_JAZYK_M or K_AK_CETN. Any other kind of dial gives
// null.
std::shared_ptr<CDialOption> Option(CDataFile* record, const QString& name) {
    return std::dynamic_pointer_cast<CDialOption>(record->LocalDials(name));
}

// Adds the row to the link list held in memory and commits it to that recordset only. The
// catalogue is not written until the record itself is saved, which is why the write log is still
// empty before Update in newRecordIsSavedInOrder.
void AddLink(CDataFile* record, const QString& key, const QString& url) {
    Recordset* links = record->References(key)->RefRecord();
    links->AddNew();
    links->setValue(QStringLiteral("ODKAZ_URL"), url);
    links->Update();
}

} // namespace

// The record object between the catalogue and its editor: loading, change
// tracking, who may edit, saving in order, cancelling and removing.
class TestDataFile : public QObject {
    Q_OBJECT

private:
    // Built anew for every test in init and released in cleanup, so no test sees records, users or
    // log entries left behind by another.
    std::unique_ptr<RecordsCatalog> catalog;
    // Answers the record's questions from the Answers queue and keeps every message shown, so
    // tests can check the text, title, buttons and default answer.
    std::unique_ptr<ScriptedDialogHost> host;
    // Scope for the stub editor windows. It is created before the host and the catalogue and
    // released after them.
    std::unique_ptr<StubEditorWindow::Scope> editors;

    // Every record object in these tests is created through, or handed, this manager of the
    // catalogue's application.
    CDataFiles* Manager() const { return catalog->Application()->DataFiles(); }

    // A record of novak's with one classification term, a language and one
    // link of each kind.
    qint32 AddNovaksRecord() {
        // Term 8 and the description end up in the classification and the record. The language row
        // and the three links are added below with direct SQL, so the record starts with one entry
        // in every list.
        const qint32 id = catalog->AddRecord(QStringLiteral("Vodní toky"), QStringLiteral("novak"),
                                             QList<qint32>{8}, QStringLiteral("Osy toků"));
        catalog->Exec(QStringLiteral("INSERT INTO JAZYK (ID, K_JAZYK) VALUES (?, 'cze')"), {id});
        // Kinds 2, 3 and 5 are the links later reached through the keys K_POUZ, UKAZKA and PODMZI;
        // cancelDiscardsFieldsListsAndAllLinkLists checks each URL by its kind.
        for (qint32 kind : {2, 3, 5})
            catalog->Exec(QStringLiteral("INSERT INTO ODKAZ (ODKAZ_URL, ODKAZ_TXT, ID, ODKAZ_TYP) "
                                         "VALUES (?, 'popis', ?, ?)"),
                          {QStringLiteral("http://example.cz/%1").arg(kind), id, kind});
        // The inserts above are in the write log too. Clearing it leaves only the writes made by
        // the test's own save or removal.
        catalog->ClearWriteLog();
        return id;
    }

    // Edit's result is not checked here. Tests read State afterwards, where a failed opening shows
    // as NoRecord (see recordWithoutOwnerFailsToOpen).
    CDataFile* Open(qint32 id) {
        auto* record = new CDataFile(Manager());
        record->Init(catalog->Application(), Manager());
        record->Edit(id);
        return record;
    }

    // Counts the history rows of one identifier straight from the catalogue, bypassing the record
    // object.
    qint32 HistoryRows(qint32 id) {
        return catalog->Scalar(QStringLiteral("SELECT COUNT(*) FROM HISTORIE WHERE ID = ?"), {id}).toInt();
    }

private slots:
    // The editor scope and the host exist before the catalogue, so its application already finds
    // them when it is built.
    void init() {
        editors = std::make_unique<StubEditorWindow::Scope>();
        host = std::make_unique<ScriptedDialogHost>();
        catalog = std::make_unique<RecordsCatalog>();
        QVERIFY2(catalog->IsValid(), qPrintable(catalog->ErrorText()));
    }

    // Released in the reverse order of init: the catalogue goes first, while the host and the
    // editor scope still exist.
    void cleanup() {
        catalog.reset();
        host.reset();
        editors.reset();
    }

    // NewDataFile(1) gives a record of type 1, which the save writes to both K_TYP_DS and
    // K_TYP_OBJ. Its identifier is handed out before anything is saved.
    void newRecordIsSavedInOrder() {
        QVERIFY(catalog->LogIn(QStringLiteral("novak")));
        CDataFile* record = Manager()->NewDataFile(1);
        QCOMPARE(record->State(), qint32(CDataFile::New));
        const qint32 id = record->IDRecord();
        QVERIFY(id != 0);
        QSignalSpy willChange(record, &CDataFile::WillChange);

        record->rsDataFile()->setValue(QStringLiteral("NAZEV"), QStringLiteral("Nový záznam"));
        Check(record, QStringLiteral("CZKS"))->setCheckValue(QStringLiteral("5"), true);
        Check(record, QStringLiteral("K_JAZYK"))->setCheckValue(QStringLiteral("cze"), true);
        Option(record, QStringLiteral("K_JAZYK_M"))->setOptionValue(QStringLiteral("cze"));
        for (const QString& key : CDataFile::ReferenceKeys())
            AddLink(record, key, QStringLiteral("http://example.cz/") + key);
        QCOMPARE(record->State(), qint32(CDataFile::New)); // a new record stays new
        // Each kind of change below (field, check, option, link) raises WillChange, so at least
        // four signals arrive, although the record is still in state New.
        QVERIFY(willChange.count() >= 4);
        QVERIFY(catalog->WriteLog().isEmpty()); // nothing reaches the catalogue before the save

        QVERIFY(record->Update());

        const QString n = QString::number(id);
        // The expected order: the record and data-set rows first, then the language and
        // classification, then an update of OBJECT_STANDARD. After that come the links, in kinds
        // 3, 2, 5, with the history row last.
        QCOMPARE(catalog->WriteLog(),
                 QStringList({"I OBJECT_STANDARD " + n, "I DS " + n, "I JAZYK " + n, "I KLASIF " + n,
                              "U OBJECT_STANDARD " + n, "I ODKAZ " + n + " 3", "I ODKAZ " + n + " 2",
                              "I ODKAZ " + n + " 5", "I HISTORIE " + n}));
        QCOMPARE(record->State(), qint32(CDataFile::Loaded));
        // UserID receives the logged-in user's identifier, while ID_User receives the system
        // database's Guarantee() value.
        const qint32 novak = catalog->UserID(QStringLiteral("novak"));
        QCOMPARE(catalog->Scalar("SELECT UserID FROM OBJECT_STANDARD WHERE ID = ?", {id}).toInt(), novak);
        QCOMPARE(catalog->Scalar("SELECT ID_User FROM OBJECT_STANDARD WHERE ID = ?", {id}).toString(),
                 catalog->Application()->SysDatabase()->Guarantee());
        QCOMPARE(catalog->Scalar("SELECT NAZEV FROM OBJECT_STANDARD WHERE ID = ?", {id}).toString(),
                 QStringLiteral("Nový záznam"));
        QCOMPARE(catalog->Scalar("SELECT K_JAZYK_M FROM OBJECT_STANDARD WHERE ID = ?", {id}).toString(),
                 QStringLiteral("cze"));
        QCOMPARE(catalog->Scalar("SELECT K_TYP_DS FROM DS WHERE ID = ?", {id}).toInt(), 1);
        QCOMPARE(catalog->Scalar("SELECT K_TYP_OBJ FROM OBJECT_STANDARD WHERE ID = ?", {id}).toInt(), 1);
    }

    void newRecordThatCannotBeCopiedLeavesNothingBehind() {
        // A data-set column the joined record query does not select: the save
        // must fail before either table is written, so it can be tried again.
        catalog->Exec(QStringLiteral("ALTER TABLE DS ADD COLUMN NAVIC TEXT"));
        QVERIFY(catalog->LogIn(QStringLiteral("novak")));
        CDataFile* record = Manager()->NewDataFile(1);
        const qint32 id = record->IDRecord();
        Check(record, QStringLiteral("CZKS"))->setCheckValue(QStringLiteral("5"), true);

        QVERIFY(!record->Update());

        // Nothing written and the state still New means a later Update can try the whole insertion
        // again.
        QVERIFY(catalog->WriteLog().isEmpty());
        QCOMPARE(record->State(), qint32(CDataFile::New));
        QCOMPARE(catalog->Scalar("SELECT COUNT(*) FROM OBJECT_STANDARD WHERE ID = ?", {id}).toInt(), 0);
    }

    // One question is asked per changed record. The first is answered Cancel, so LogOut returns
    // false, yet the second record is still asked about and saved on Yes.
    void logOffSavesEveryRecordAnsweredYes() {
        QVERIFY(catalog->LogIn(QStringLiteral("novak")));
        CDataFile* first = Manager()->NewDataFile(1);
        CDataFile* second = Manager()->NewDataFile(2);
        for (CDataFile* record : {first, second})
            Check(record, QStringLiteral("CZKS"))->setCheckValue(QStringLiteral("5"), true);
        const qint32 secondID = second->IDRecord();
        // The first record keeps the user logged in; the second is still saved.
        host->Answers << DialogHost::Answer::Cancel << DialogHost::Answer::Yes;

        QVERIFY(!catalog->LogOut());

        QCOMPARE(host->Messages().size(), 2);
        QCOMPARE(catalog->Scalar("SELECT COUNT(*) FROM OBJECT_STANDARD WHERE ID = ?", {secondID}).toInt(), 1);
    }

    // An opened record writes only the tables its changes touch. The language row and the other
    // links are absent from the log.
    void loadedRecordWritesOnlyItsChangesInOrder() {
        const qint32 id = AddNovaksRecord();
        QVERIFY(catalog->LogIn(QStringLiteral("novak")));
        CDataFile* record = Open(id);
        QCOMPARE(record->State(), qint32(CDataFile::Loaded));
        QCOMPARE(record->TypeDataFile(), 1);
        QCOMPARE(record->Owner(), QStringLiteral("novak"));

        record->rsDataFile()->setValue(QStringLiteral("POPIS"), QStringLiteral("Nový popis"));
        // The first change moves a loaded record from Loaded to Changed. A new record stays New
        // instead.
        QCOMPARE(record->State(), qint32(CDataFile::Changed));
        Check(record, QStringLiteral("CZKS"))->setCheckValue(QStringLiteral("8"), false);
        Check(record, QStringLiteral("CZKS"))->setCheckValue(QStringLiteral("9"), true);
        // UKAZKA is the kind 3 link, so editing its text gives the entry "U ODKAZ id 3".
        Recordset* samples = record->References(QStringLiteral("UKAZKA"))->RefRecord();
        samples->setValue(QStringLiteral("ODKAZ_TXT"), QStringLiteral("jiný popis"));
        samples->Update();

        QVERIFY(record->Update());

        const QString n = QString::number(id);
        QCOMPARE(catalog->WriteLog(), QStringList({"U OBJECT_STANDARD " + n, "D KLASIF " + n, "I KLASIF " + n,
                                                   "U ODKAZ " + n + " 3", "I HISTORIE " + n}));
        QCOMPARE(record->State(), qint32(CDataFile::Loaded));
    }

    // The missing classification is caught before any write. The host is cleared first, so the one
    // message counted is the one from the failed save.
    void saveWithoutClassificationWritesNothing() {
        QVERIFY(catalog->LogIn(QStringLiteral("novak")));
        CDataFile* record = Manager()->NewDataFile(2);
        record->rsDataFile()->setValue(QStringLiteral("NAZEV"), QStringLiteral("Bez klasifikace"));
        host->Clear();

        QVERIFY(!record->Update());

        QCOMPARE(host->Messages().size(), 1);
        QCOMPARE(host->Messages()[0].Text, QStringLiteral("Záznam musí mít klasifikaci"));
        QCOMPARE(host->Messages()[0].Title, QStringLiteral("Záznam nesplňuje všechny podmínky!"));
        QVERIFY(catalog->WriteLog().isEmpty());
        QCOMPARE(record->State(), qint32(CDataFile::New));
    }

    // Only the owner and Admin may edit a record. An ordinary user may not edit Admin's record,
    // even though that user owns other records.
    void editability_data() {
        QTest::addColumn<QString>("owner");
        QTest::addColumn<QString>("user");
        QTest::addColumn<bool>("editable");
        QTest::newRow("owner") << "novak"
                               << "novak" << true;
        QTest::newRow("administrator") << "novak"
                                       << "Admin" << true;
        QTest::newRow("another user") << "novak"
                                      << "svobodova" << false;
        QTest::newRow("administrator's record") << "Admin"
                                                << "novak" << false;
    }

    // The record is inserted directly with the given owner, and Editable is read right after
    // opening it as the given user.
    void editability() {
        QFETCH(QString, owner);
        QFETCH(QString, user);
        QFETCH(bool, editable);
        const qint32 id = catalog->AddRecord(QStringLiteral("Záznam"), owner);
        QVERIFY(catalog->LogIn(user));
        CDataFile* record = Open(id);
        QCOMPARE(record->Editable(), editable);
        QCOMPARE(record->Owner(), owner);
    }

    // Another user's record refuses every way of changing it. Each attempt leaves the loaded
    // value, raises no WillChange and keeps the state Loaded.
    void nonOwnerChangesAreRefusedAtEverySource() {
        const qint32 id = AddNovaksRecord();
        QVERIFY(catalog->LogIn(QStringLiteral("svobodova")));
        CDataFile* record = Open(id);
        QVERIFY(!record->Editable());
        QSignalSpy willChange(record, &CDataFile::WillChange);

        // setValue reports the refusal by returning false, and the stored name is unchanged.
        QVERIFY(!record->rsDataFile()->setValue(QStringLiteral("NAZEV"), QStringLiteral("Cizí změna")));
        QCOMPARE(record->rsDataFile()->Value(QStringLiteral("NAZEV")).toString(),
                 QStringLiteral("Vodní toky"));

        const auto classification = Check(record, QStringLiteral("CZKS"));
        classification->setCheckValue(QStringLiteral("9"), true);
        QVERIFY(!classification->CheckValue(QStringLiteral("9")));
        // "0" is the value that K_AK_CETN has on the record as inserted, and it is kept after the
        // refused "3".
        const auto frequency = Option(record, QStringLiteral("K_AK_CETN"));
        frequency->setOptionValue(QStringLiteral("3"));
        QCOMPARE(frequency->OptionValue(), QStringLiteral("0"));

        Recordset* links = record->References(QStringLiteral("PODMZI"))->RefRecord();
        links->AddNew();
        // The list still holds only the original kind 5 link, so AddNew added no row.
        QCOMPARE(links->RecordCount(), 1);
        links->MoveFirst();
        links->setValue(QStringLiteral("ODKAZ_URL"), QStringLiteral("http://jinde.cz"));
        QCOMPARE(links->Value(QStringLiteral("ODKAZ_URL")).toString(), QStringLiteral("http://example.cz/5"));

        QCOMPARE(willChange.count(), 0);
        QCOMPARE(record->State(), qint32(CDataFile::Loaded));
        // Update fails even with nothing changed, and it writes nothing.
        QVERIFY(!record->Update());
        QVERIFY(catalog->WriteLog().isEmpty());
    }

    // A record inserted with an empty owner cannot be opened, even by Admin. It ends in NoRecord
    // with one message that begins with the record's identifier.
    void recordWithoutOwnerFailsToOpen() {
        const qint32 id = catalog->AddRecord(QStringLiteral("Bez vlastníka"), QString());
        QVERIFY(catalog->LogIn(QStringLiteral("Admin")));
        host->Clear();
        CDataFile* record = Open(id);
        QCOMPARE(record->State(), qint32(CDataFile::NoRecord));
        QCOMPARE(host->Messages().size(), 1);
        QVERIFY(host->Messages()[0].Text.startsWith(
            QStringLiteral("Pokus o zahájení editace záznamu '%1' se nezdařil!").arg(id)));
    }

    // A history row is written once for each opening, on its first save. MekeDate is the date of
    // the first history row, or the opening time when the record has none, while LastUpdateDate
    // moves with later saves.
    void oneHistoryRowPerOpening() {
        const qint32 id = AddNovaksRecord();
        QVERIFY(catalog->LogIn(QStringLiteral("novak")));
        CDataFile* record = Open(id);
        const QDateTime opened = record->History()->MekeDate();
        QCOMPARE(record->History()->LastUpdateDate(), opened); // no history yet: both are the opening

        // Two saves within one opening leave a single history row, as checked after the loop.
        for (const QString& name : {QStringLiteral("první"), QStringLiteral("druhý")}) {
            record->rsDataFile()->setValue(QStringLiteral("NAZEV"), name);
            QVERIFY(record->Update());
        }
        QCOMPARE(HistoryRows(id), 1);

        // Edit on the same object counts as a new opening, so its next save adds a second row.
        QVERIFY(record->Edit(id)); // opened again
        const QDateTime firstSave = record->History()->MekeDate();
        QVERIFY(firstSave >= opened);
        record->rsDataFile()->setValue(QStringLiteral("NAZEV"), QStringLiteral("třetí"));
        QVERIFY(record->Update());
        QCOMPARE(HistoryRows(id), 2);
        // MekeDate still points at the first history row, and only LastUpdateDate follows the
        // newer save.
        QCOMPARE(record->History()->MekeDate(), firstSave);
        QVERIFY(record->History()->LastUpdateDate() >= firstSave);
    }

    void removeAsksWithTheIdentifierAndDeletesInOrder() {
        const qint32 id = AddNovaksRecord();
        // This history row exists before the removal, so the log must show its deletion.
        catalog->Exec(QStringLiteral("INSERT INTO HISTORIE (datum, ID, user_id, UserID) VALUES "
                                     "('2024-01-01 10:00:00', ?, 'TEST', 1)"),
                      {id});
        catalog->ClearWriteLog();
        QVERIFY(catalog->LogIn(QStringLiteral("novak")));
        CDataFile* record = Open(id);
        // The record has an open editor here, and that editor is expected to be gone after the
        // removal.
        record->ShowEdit();
        QVERIFY(record->Editor());
        host->Clear();
        host->Answers.enqueue(DialogHost::Answer::No);

        // Remove takes the identifier by reference. Passing 0 removes the record itself, and the
        // identifier is written back even when the user answers No.
        qint32 target = 0;
        QVERIFY(!record->Remove(target));
        QCOMPARE(target, id);
        QVERIFY(catalog->WriteLog().isEmpty());
        QCOMPARE(host->Messages().size(), 1);
        QCOMPARE(host->Messages()[0].Text, QStringLiteral("Opravdu chcete záznam '%1' ODSTRANIT?").arg(id));
        QCOMPARE(host->Messages()[0].Title, QStringLiteral("Potvrzení nezvratné operace"));
        // The question defaults to No and shows only Yes and No, so an accidental confirmation is
        // not the default.
        QCOMPARE(host->Messages()[0].DefaultAnswer,
                 std::optional<DialogHost::Answer>(DialogHost::Answer::No));
        QCOMPARE(host->Messages()[0].ButtonsShown, DialogHost::Buttons::YesNo);

        target = 0;
        QVERIFY(record->Remove(target)); // the scripted host answers Yes

        QStringList log = catalog->WriteLog();
        // Link deletions are dropped from the log, because the test does not fix their order.
        log.removeIf([](const QString& entry) { return entry.startsWith(QLatin1String("D ODKAZ")); });
        const QString n = QString::number(id);
        // Dependent rows go first (language, classification, history), then DS and the main row
        // last.
        QCOMPARE(log, QStringList({"D JAZYK " + n, "D KLASIF " + n, "D HISTORIE " + n, "D DS " + n,
                                   "D OBJECT_STANDARD " + n}));
        QCOMPARE(record->State(), qint32(CDataFile::NoRecord));
        QVERIFY(!record->Editor());
        // After the removal the record holds no data: its recordset is closed and its state is
        // NoRecord.
        QCOMPARE(record->rsDataFile()->State(), qint32(adStateClosed));
    }

    // A save is one transaction: a statement that fails half-way leaves the
    // catalogue as it was, and the same save succeeds once the cause is gone.
    void interruptedSaveLeavesNothingBehind() {
        // The DS insert comes after the OBJECT_STANDARD insert (see newRecordIsSavedInOrder).
        // Refusing it makes the save fail after a write has already been done.
        catalog->RefuseInserts(QStringLiteral("DS"));
        QVERIFY(catalog->LogIn(QStringLiteral("novak")));
        CDataFile* record = Manager()->NewDataFile(1);
        const qint32 id = record->IDRecord();
        Check(record, QStringLiteral("CZKS"))->setCheckValue(QStringLiteral("5"), true);

        QVERIFY(!record->Update());

        QCOMPARE(record->State(), qint32(CDataFile::New));
        // A zero count in every table shows that the OBJECT_STANDARD row written before the
        // failure was undone.
        for (const char* table : {"OBJECT_STANDARD", "DS", "KLASIF", "HISTORIE"})
            QCOMPARE(catalog->Scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ID = ?").arg(table), {id})
                         .toInt(),
                     0);
        // The refusal is lifted, and the same record object, still New, saves with one row in each
        // table.
        catalog->RefuseInserts(QStringLiteral("DS"), false);
        QVERIFY(record->Update());
        for (const char* table : {"OBJECT_STANDARD", "DS", "KLASIF", "HISTORIE"})
            QCOMPARE(catalog->Scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ID = ?").arg(table), {id})
                         .toInt(),
                     1);
    }

    // Removed elsewhere while open here: the save finds it gone, says so and
    // writes nothing (no orphan classification or history rows).
    void saveOntoARemovedRecordIsRefused() {
        // The rows are deleted straight in the catalogue after opening, so the record object still
        // holds the loaded data. AddNovaksRecord adds no history, so no history rows need
        // deleting.
        const qint32 id = AddNovaksRecord();
        QVERIFY(catalog->LogIn(QStringLiteral("novak")));
        CDataFile* record = Open(id);
        for (const char* table : {"KLASIF", "JAZYK", "ODKAZ", "DS", "OBJECT_STANDARD"})
            catalog->Exec(QStringLiteral("DELETE FROM %1 WHERE ID = ?").arg(table), {id});
        catalog->ClearWriteLog();
        host->Clear();

        Check(record, QStringLiteral("CZKS"))->setCheckValue(QStringLiteral("9"), true);
        QVERIFY(!record->Update());

        // The failed save keeps the record Changed, so its edits are not lost.
        QCOMPARE(record->State(), qint32(CDataFile::Changed));
        QVERIFY(catalog->WriteLog().isEmpty());
        QCOMPARE(HistoryRows(id), 0);
        QCOMPARE(host->Messages().size(), 1);
        QVERIFY(host->Messages()[0].Text.startsWith(
            QStringLiteral("Pokus o zahájení editace záznamu '%1'").arg(id)));
        QVERIFY(
            host->Messages()[0].Text.contains(QStringLiteral("mezitím změnil nebo odstranil jiný uživatel")));
    }

    // "Ano" at log-off only saves: a link the catalogue refuses stays pending
    // and the user stays logged in with it; nothing is discarded.
    void logOffYesKeepsWhatCouldNotBeSaved() {
        // The name change is saved while the new link is refused, and the record stays open with
        // the link still pending.
        const qint32 id = AddNovaksRecord();
        QVERIFY(catalog->LogIn(QStringLiteral("novak")));
        CDataFile* record = Open(id);
        record->rsDataFile()->setValue(QStringLiteral("NAZEV"), QStringLiteral("Přejmenováno"));
        AddLink(record, QStringLiteral("UKAZKA"), QStringLiteral("http://odmitnuto.cz"));
        // This refusal applies only to inserts into ODKAZ. The OBJECT_STANDARD update for the new
        // name still goes through, as checked below.
        catalog->RefuseInserts(QStringLiteral("ODKAZ"));
        host->Answers << DialogHost::Answer::Yes;

        QVERIFY(!catalog->LogOut());

        QVERIFY(!record->IsClosed());
        QCOMPARE(catalog->Scalar(QStringLiteral("SELECT NAZEV FROM OBJECT_STANDARD WHERE ID = ?"), {id})
                     .toString(),
                 QStringLiteral("Přejmenováno"));
        QVERIFY(record->References(QStringLiteral("UKAZKA"))->RefRecord()->HasPendingChanges());
        catalog->RefuseInserts(QStringLiteral("ODKAZ"), false);
        // Once inserts are allowed again, the still-open record's next Update writes the pending
        // link.
        QVERIFY(record->Update());
        QCOMPARE(catalog
                     ->Scalar(QStringLiteral("SELECT COUNT(*) FROM ODKAZ WHERE ODKAZ_URL = ?"),
                              {QStringLiteral("http://odmitnuto.cz")})
                     .toInt(),
                 1);
    }

    // Two programs saving the same record: the later save fails with the
    // conflict error and the earlier one's data stays as it was saved.
    void laterSaveOfTheSameRecordFailsAndKeepsTheEarlier() {
        // A second application opens the same record as the same user, giving two independent
        // record objects over one catalogue row.
        const qint32 id = AddNovaksRecord();
        auto second = std::make_shared<CApplication>();
        QCOMPARE(second->Status(), qint32(CApplication::Ready));
        QVERIFY(catalog->LogIn(QStringLiteral("novak")));
        QVERIFY(second->SysDatabase()->LogIn(QStringLiteral("novak"), 0, QString()));
        CDataFile* mine = Open(id);
        auto* theirs = new CDataFile(second->DataFiles());
        QVERIFY(theirs->Init(second.get(), second->DataFiles()));
        QVERIFY(theirs->Edit(id));

        mine->rsDataFile()->setValue(QStringLiteral("NAZEV"), QStringLiteral("Moje změna"));
        theirs->rsDataFile()->setValue(QStringLiteral("NAZEV"), QStringLiteral("Jejich změna"));
        QVERIFY(mine->Update());
        host->Clear();
        // The host is cleared after the first save, so the single message counted is the conflict
        // reported to the second program.
        QVERIFY(!theirs->Update());

        QCOMPARE(catalog->Scalar(QStringLiteral("SELECT NAZEV FROM OBJECT_STANDARD WHERE ID = ?"), {id})
                     .toString(),
                 QStringLiteral("Moje změna"));
        // Only the first, successful save left a history row.
        QCOMPARE(HistoryRows(id), 1);
        QCOMPARE(host->Messages().size(), 1);
        QVERIFY(
            host->Messages()[0].Text.contains(QStringLiteral("mezitím změnil nebo odstranil jiný uživatel")));
        QCOMPARE(theirs->State(), qint32(CDataFile::Changed));
        // The second program's changes are dropped before it logs off, so LogOut has no changed
        // record to ask about.
        theirs->CancelUpdate();
        QVERIFY(second->SysDatabase()->LogOut());
    }

    // Removing another record through a record object removes that record's
    // own history; the calling record keeps its own.
    void removingAnotherRecordTakesItsOwnHistory() {
        // Both records get a history row, so removing one can be told apart from removing the
        // other.
        const qint32 kept = AddNovaksRecord();
        const qint32 removed = catalog->AddRecord(QStringLiteral("Silnice"), QStringLiteral("novak"));
        for (qint32 id : {kept, removed})
            catalog->Exec(QStringLiteral("INSERT INTO HISTORIE (datum, ID, user_id, UserID) VALUES "
                                         "('2024-01-01 10:00:00', ?, 'TEST', 1)"),
                          {id});
        QVERIFY(catalog->LogIn(QStringLiteral("novak")));
        CDataFile* record = Open(kept);

        // A non-zero identifier names the record to remove. The calling record and its history
        // stay in the catalogue.
        qint32 target = removed;
        QVERIFY(record->Remove(target));

        QCOMPARE(HistoryRows(removed), 0);
        QCOMPARE(HistoryRows(kept), 1);
        QCOMPARE(
            catalog->Scalar(QStringLiteral("SELECT COUNT(*) FROM OBJECT_STANDARD WHERE ID = ?"), {removed})
                .toInt(),
            0);
    }

    // One change of each kind is made: a field, a check, an option, an added link, an edited link
    // and a deleted link. All of them are undone by CancelUpdate.
    void cancelDiscardsFieldsListsAndAllLinkLists() {
        const qint32 id = AddNovaksRecord();
        QVERIFY(catalog->LogIn(QStringLiteral("novak")));
        CDataFile* record = Open(id);

        record->rsDataFile()->setValue(QStringLiteral("NAZEV"), QStringLiteral("Změněno"));
        Check(record, QStringLiteral("CZKS"))->setCheckValue(QStringLiteral("9"), true);
        Option(record, QStringLiteral("K_AK_CETN"))->setOptionValue(QStringLiteral("3"));
        AddLink(record, QStringLiteral("UKAZKA"), QStringLiteral("http://nova.cz"));
        Recordset* usage = record->References(QStringLiteral("K_POUZ"))->RefRecord();
        usage->setValue(QStringLiteral("ODKAZ_URL"), QStringLiteral("http://zmena.cz"));
        usage->Update();
        record->References(QStringLiteral("PODMZI"))->RefRecord()->Delete();
        QCOMPARE(record->State(), qint32(CDataFile::Changed));

        record->CancelUpdate();

        QCOMPARE(record->State(), qint32(CDataFile::Loaded));
        QCOMPARE(record->rsDataFile()->Value(QStringLiteral("NAZEV")).toString(),
                 QStringLiteral("Vodní toky"));
        QVERIFY(!Check(record, QStringLiteral("CZKS"))->CheckValue(QStringLiteral("9")));
        QVERIFY(Check(record, QStringLiteral("CZKS"))->CheckValue(QStringLiteral("8")));
        QCOMPARE(Option(record, QStringLiteral("K_AK_CETN"))->OptionValue(), QStringLiteral("0"));
        // Each link list returns to its single original link, whose URL ends in its kind.
        const std::pair<QString, qint32> lists[] = {{"UKAZKA", 3}, {"K_POUZ", 2}, {"PODMZI", 5}};
        for (const auto& [key, kind] : lists) {
            Recordset* links = record->References(key)->RefRecord();
            QCOMPARE(links->RecordCount(), 1);
            links->MoveFirst();
            QCOMPARE(links->Value(QStringLiteral("ODKAZ_URL")).toString(),
                     QStringLiteral("http://example.cz/%1").arg(kind));
        }

        // After the cancel, a save still writes its history row for this opening, and nothing else
        // is left to write.
        QVERIFY(record->Update()); // nothing is left to write but the history entry
        QCOMPARE(catalog->WriteLog(), QStringList({"I HISTORIE " + QString::number(id)}));
    }
};

QTEST_MAIN(TestDataFile)
#include "tst_datafile.moc"
