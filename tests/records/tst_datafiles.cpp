/*
 * Tests the record manager against a fresh catalogue for each test, with a scripted dialog host
 * answering its questions. Records are opened by identifier, or by identifier 0 for the current
 * search row, and opening the same record twice returns the same object. Find filters by term,
 * owner and a pattern; its result in rsFind is read here row by row, including a large result read
 * in pages. Log-off asks about changed records, closes records and the search, and closes the
 * connection, so a later log-in starts without the earlier objects.
 */
#include "app/CApplication.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "records/CDataFile.h"
#include "records/CDataFiles.h"
#include "records/frmFindDataFile.h"
#include "support/RecordsCatalog.h"
#include "support/ScriptedDialogHost.h"
#include "sysdb/CSysDatabase.h"
#include "ui/frmDataFile.h"

#include <QSignalSpy>
#include <QtTest>

// The record manager: opening records once, the search with its filters and
// patterns, and what log-off and a new log-in do to open records.
class TestDataFiles : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<RecordsCatalog> catalog;
    std::unique_ptr<ScriptedDialogHost> host;

    CDataFiles* Manager() const { return catalog->Application()->DataFiles(); }

    // A closed rsFind gives an empty list, so a failed search compares equal to "no match". The
    // names are sorted so the comparison does not depend on the catalogue's order.
    QStringList FoundNames() {
        QStringList names;
        Recordset* found = Manager()->rsFind();
        if (found->State() != adStateOpen)
            return names;
        for (found->MoveFirst(); !found->IsEOF(); found->MoveNext())
            names.append(found->Value(QStringLiteral("NAZEV")).toString());
        names.sort();
        return names;
    }

private slots:
    // frmDataFile::Install runs before the catalogue is built, for every test.
    void init() {
        frmDataFile::Install();
        host = std::make_unique<ScriptedDialogHost>();
        catalog = std::make_unique<RecordsCatalog>();
        QVERIFY2(catalog->IsValid(), qPrintable(catalog->ErrorText()));
    }

    // The catalogue goes before the host, so anything it shows while closing still has a host to
    // go to.
    void cleanup() {
        catalog.reset();
        host.reset();
    }

    // EditDataFile(0) means "the current search row", so with no search done yet it returns null.
    void editDataFileReusesTheOpenRecord() {
        const qint32 id = catalog->AddRecord(QStringLiteral("Vodní toky"), QStringLiteral("novak"));
        QVERIFY(catalog->LogIn(QStringLiteral("novak")));
        QVERIFY(!Manager()->EditDataFile(0)); // no search result yet

        CDataFile* first = Manager()->EditDataFile(id);
        QVERIFY(first && first->Editor() && first->Editor()->IsShowing());
        first->rsDataFile()->setValue(QStringLiteral("NAZEV"), QStringLiteral("Rozpracováno"));

        // A second request for the same identifier returns the open object and does not read the
        // catalogue again.
        CDataFile* second = Manager()->EditDataFile(id);
        QCOMPARE(second, first);
        // Not loaded again: the change in progress is still there.
        QCOMPARE(second->rsDataFile()->Value(QStringLiteral("NAZEV")).toString(),
                 QStringLiteral("Rozpracováno"));
        QVERIFY(!Manager()->WorkingDataFile());

        QVERIFY(Manager()->Find(0, 0, QStringLiteral("%")));
        // After a search that finds only this record, identifier 0 resolves to its row and gives
        // back the same open object.
        QCOMPARE(Manager()->EditDataFile(0), first); // the current search row
    }

    // A missing identifier still yields an object, in state NoRecord and without an editor, rather
    // than null.
    void missingRecordGivesAnObjectWithoutEditor() {
        QVERIFY(catalog->LogIn(QStringLiteral("novak")));
        CDataFile* record = Manager()->EditDataFile(424242);
        QVERIFY(record);
        QCOMPARE(record->State(), qint32(CDataFile::NoRecord));
        QVERIFY(!record->Editor());
    }

    // A term of 0 or an empty owner means no filter on that column. Patterns use % and _ as
    // wildcards and match without regard to case.
    void find_data() {
        QTest::addColumn<qint32>("term");
        QTest::addColumn<QString>("owner");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QStringList>("expected");
        const QStringList all = {"O'Brienova mapa", "Sleva 50% na mapy", "kód_A1", "kódXA1", "Žluťoučký kůň"};
        QTest::newRow("everything classified") << 0 << ""
                                               << "%" << all;
        QTest::newRow("by term") << 7 << ""
                                 << "%" << QStringList({"O'Brienova mapa", "Sleva 50% na mapy"});
        QTest::newRow("by owner") << 0 << "novak"
                                  << "%" << QStringList({"Sleva 50% na mapy", "Žluťoučký kůň"});
        QTest::newRow("by term and owner") << 5 << "svobodova"
                                           << "%" << QStringList({"O'Brienova mapa"});
        QTest::newRow("Czech lower case") << 0 << ""
                                          << "%žluť%" << QStringList({"Žluťoučký kůň"});
        QTest::newRow("Czech upper case") << 0 << ""
                                          << "ŽLUŤOUČKÝ%" << QStringList({"Žluťoučký kůň"});
        QTest::newRow("in the description") << 0 << ""
                                            << "%ďÁBELSKÉ%" << QStringList({"Žluťoučký kůň"});
        QTest::newRow("apostrophe") << 0 << ""
                                    << "%o'brien%" << QStringList({"O'Brienova mapa"});
        QTest::newRow("percent is any run") << 0 << ""
                                            << "%50%%" << QStringList({"Sleva 50% na mapy"});
        // _ stands for exactly one character, so "%kód_a1" matches both "kód_A1" and "kódXA1".
        QTest::newRow("underscore is one character") << 0 << ""
                                                     << "%kód_a1" << QStringList({"kódXA1", "kód_A1"});
        QTest::newRow("no match") << 0 << ""
                                  << "%vltava%" << QStringList();
    }

    // Example: "by term and owner" (term 5, the owner svobodova) drops "Žluťoučký kůň", which has
    // term 5 but another owner. Only "O'Brienova mapa" remains.
    void find() {
        QFETCH(qint32, term);
        QFETCH(QString, owner);
        QFETCH(QString, pattern);
        QFETCH(QStringList, expected);
        catalog->AddRecord(QStringLiteral("Žluťoučký kůň"), QStringLiteral("novak"), QList<qint32>{5},
                           QStringLiteral("pěl ďábelské ódy"));
        // Two matching classification rows still give one result row.
        catalog->AddRecord(QStringLiteral("O'Brienova mapa"), QStringLiteral("svobodova"),
                           QList<qint32>{5, 7});
        catalog->AddRecord(QStringLiteral("Sleva 50% na mapy"), QStringLiteral("novak"), QList<qint32>{7});
        catalog->AddRecord(QStringLiteral("kód_A1"), QStringLiteral("Admin"), QList<qint32>{8});
        catalog->AddRecord(QStringLiteral("kódXA1"), QStringLiteral("Admin"), QList<qint32>{8});
        // Classified only below the top level or in another thesaurus: never found.
        const qint32 unlisted =
            catalog->AddRecord(QStringLiteral("Žluťoučký vedlejší"), QStringLiteral("novak"), {});
        catalog->Exec(QStringLiteral("INSERT INTO KLASIF (ID, ID_TERM, SUPER_TERM_ID, K_TEZAUR) "
                                     "VALUES (?, 5, 1, 3), (?, 7, 0, 2)"),
                      {unlisted, unlisted});
        // Admin runs every search, so the owner filter comes only from the data row.
        QVERIFY(catalog->LogIn(QStringLiteral("Admin")));
        expected.sort();

        // An empty owner becomes 0, meaning no owner filter. Otherwise the owner is looked up as a
        // user identifier.
        QVERIFY(Manager()->Find(term, owner.isEmpty() ? 0 : catalog->UserID(owner), pattern));

        QCOMPARE(FoundNames(), expected);
        QVERIFY(host->Messages().isEmpty());
    }

    // The search result is read a page at a time, in the catalogue's order
    // (the identifier, or the sort with the identifier breaking ties): read
    // row by row to its end it is the same list as the search read at once
    // and sorted by the program.
    void pagedResultEqualsTheWholeList_data() {
        // An empty sort means the catalogue's own order, which is by identifier.
        QTest::addColumn<QString>("sort");
        QTest::addColumn<QString>("pattern");
        QTest::newRow("by identifier") << ""
                                       << "%";
        QTest::newRow("by name") << "NAZEV ASC"
                                 << "%";
        QTest::newRow("by name, descending") << "NAZEV DESC"
                                             << "%";
        QTest::newRow("by description, descending") << "POPIS DESC"
                                                    << "%";
        QTest::newRow("keyword, by name") << "NAZEV"
                                          << "%ČÁP%";
    }

    // 2500 records give far more than one page. AddRecords returns the first identifier it added.
    void pagedResultEqualsTheWholeList() {
        QFETCH(QString, sort);
        QFETCH(QString, pattern);
        const qint32 first = catalog->AddRecords(2500);
        QVERIFY2(catalog->ErrorText().isEmpty(), qPrintable(catalog->ErrorText()));
        QVERIFY(catalog->LogIn(QStringLiteral("Admin")));

        Recordset whole;
        // The filter-free statement is run in full, with every '?' bound to the same pattern. The
        // parameter count is taken from the number of question marks.
        const QString sql = Manager()->SearchStatement(0, 0);
        whole.Open(sql, QVariantList(sql.count(QLatin1Char('?')), pattern), Manager()->ActiveConnection(),
                   adOpenStatic, adLockReadOnly);
        whole.setSort(sort.isEmpty() ? QStringLiteral("ID") : sort);
        // The compared column is the sort's first word: for example, "NAZEV DESC" gives NAZEV, and
        // no sort gives ID.
        const QString field = sort.isEmpty() ? QStringLiteral("ID") : sort.section(QLatin1Char(' '), 0, 0);
        QStringList expected;
        QList<qint32> expectedIDs;
        for (; !whole.IsEOF(); whole.MoveNext()) {
            expected.append(whole.Value(field).toString());
            expectedIDs.append(whole.Value(QStringLiteral("ID")).toInt());
        }
        QVERIFY(expected.size() > 300); // several pages
        // The whole list starts at or after the first added identifier, so the records added by
        // this test come first.
        QCOMPARE(expectedIDs.first() >= first, true);

        QVERIFY(Manager()->Find(0, 0, pattern));
        Recordset* found = Manager()->rsFind();
        // The paged result gets the same sort as the whole list. An empty sort leaves it in its
        // own order by identifier.
        if (!sort.isEmpty())
            found->setSort(sort);
        QVERIFY(found->HasMoreRows());
        // The count stays -1 while pages remain to be read, and it becomes the real row count
        // after the last page.
        QCOMPARE(found->RecordCount(), -1); // not known until the last page
        QStringList paged;
        QList<qint32> pagedIDs;
        for (; !found->IsEOF(); found->MoveNext()) {
            paged.append(found->Value(field).toString());
            pagedIDs.append(found->Value(QStringLiteral("ID")).toInt());
        }
        QCOMPARE(paged, expected);
        QCOMPARE(found->RecordCount(), qint32(expected.size()));
        // Every row once, none lost between pages.
        std::sort(pagedIDs.begin(), pagedIDs.end());
        std::sort(expectedIDs.begin(), expectedIDs.end());
        QCOMPARE(pagedIDs, expectedIDs);
        // Back and forth over the rows read: the first row again.
        found->MoveFirst();
        QCOMPARE(found->Value(field).toString(), expected.first());
        QVERIFY(host->Messages().isEmpty());
    }

    // Before log-in there is no connection, and Find fails without showing a message.
    void failedFindReportsAndLeavesNoResult() {
        catalog->AddRecord(QStringLiteral("Záznam"));
        QVERIFY(!Manager()->Find(0, 0, QStringLiteral("%"))); // nobody logged in: no connection
        QVERIFY(host->Messages().isEmpty());
        QVERIFY(catalog->LogIn(QStringLiteral("Admin")));
        QVERIFY(Manager()->Find(0, 0, QStringLiteral("%")));
        // Renaming KLASIF makes the search statement fail, which shows one message and leaves
        // rsFind closed.
        catalog->Exec(QStringLiteral("ALTER TABLE KLASIF RENAME TO KLASIF_JINDE"));

        QVERIFY(!Manager()->Find(0, 0, QStringLiteral("%")));

        QCOMPARE(host->Messages().size(), 1);
        QVERIFY(host->Messages()[0].Text.startsWith(
            QStringLiteral("Chyba při vyhlédávání záznamů datových souborů.")));
        QCOMPARE(Manager()->rsFind()->State(), qint32(adStateClosed));
    }

    // Yes saves and logs off, No drops the change and logs off, and Cancel keeps the user logged
    // in with nothing saved.
    void logOffAsksForChangedRecords_data() {
        QTest::addColumn<DialogHost::Answer>("answer");
        QTest::addColumn<bool>("loggedOut");
        QTest::addColumn<QString>("storedName");
        QTest::newRow("save") << DialogHost::Answer::Yes << true << "Uloženo při odhlášení";
        QTest::newRow("discard") << DialogHost::Answer::No << true << "Vodní toky";
        QTest::newRow("stay") << DialogHost::Answer::Cancel << false << "Vodní toky";
    }

    void logOffAsksForChangedRecords() {
        QFETCH(DialogHost::Answer, answer);
        QFETCH(bool, loggedOut);
        QFETCH(QString, storedName);
        const qint32 id = catalog->AddRecord(QStringLiteral("Vodní toky"), QStringLiteral("novak"));
        QVERIFY(catalog->LogIn(QStringLiteral("novak")));
        // QPointer lets the test still check IsClosed after log-off, since the object itself is
        // not deleted here.
        QPointer<CDataFile> record = Manager()->EditDataFile(id);
        record->rsDataFile()->setValue(QStringLiteral("NAZEV"), QStringLiteral("Uloženo při odhlášení"));
        host->Clear();
        host->Answers.enqueue(answer);

        QCOMPARE(catalog->LogOut(), loggedOut);

        QCOMPARE(host->Messages().size(), 1);
        QCOMPARE(host->Messages()[0].Text, QStringLiteral("Záznam byl změněn - uložit?"));
        QCOMPARE(host->Messages()[0].Title, QStringLiteral("Pokus o odhlášení..."));
        QCOMPARE(catalog->Scalar("SELECT NAZEV FROM OBJECT_STANDARD WHERE ID = ?", {id}).toString(),
                 storedName);
        QCOMPARE(record->IsClosed(), loggedOut);
        // The manager's connection is closed exactly when the log-off succeeds.
        QCOMPARE(Manager()->ActiveConnection()->State(),
                 loggedOut ? qint32(adStateClosed) : qint32(adStateOpen));
    }

    // Log-off closes the open record and the search window and emits CloseWindows once. After
    // that, neither the search nor WillEdit gives access to records from before.
    void newLogInWorksWithoutRecordsFromBefore() {
        const qint32 id = catalog->AddRecord(QStringLiteral("Vodní toky"), QStringLiteral("novak"));
        QVERIFY(catalog->LogIn(QStringLiteral("novak")));
        Manager()->ShowFind();
        QVERIFY(Manager()->VisibleFindDialog());
        QPointer<CDataFile> before = Manager()->EditDataFile(id);
        QPointer<RecordEditorWindow> editor = before->Editor();
        QSignalSpy closeWindows(Manager(), &CDataFiles::CloseWindows);

        QVERIFY(catalog->LogOut());

        QVERIFY(before->IsClosed());
        QVERIFY(!Manager()->VisibleFindDialog());
        QVERIFY(!Manager()->FindWindow()->isVisible());
        QCOMPARE(closeWindows.count(), 1);
        QVERIFY(!Manager()->Find(0, 0, QStringLiteral("%")));
        CDataFile* answered = nullptr;
        // After log-off, no receiver supplies a record for the identifier, so the pointer stays
        // null.
        emit Manager()->WillEdit(id, answered);
        QVERIFY(!answered);
        // The record and its editor were only marked for deletion; processing deferred deletes
        // removes both, as the QPointers show.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!before);
        QVERIFY(!editor);

        QVERIFY(catalog->LogIn(QStringLiteral("svobodova")));
        QVERIFY(Manager()->Find(0, 0, QStringLiteral("%")));
        QCOMPARE(FoundNames(), QStringList({"Vodní toky"}));
        Manager()->rsFind()->MoveFirst();
        // The same record, opened from the search row by another user, is a new loaded object that
        // this user cannot edit.
        CDataFile* after = Manager()->EditDataFile(0);
        QVERIFY(after && after->State() == CDataFile::Loaded);
        QVERIFY(!after->Editable());
    }

    // Records whose editor is still on screen stay open, and the one whose window was closed is
    // closed.
    void clearMemoryKeepsRecordsOnScreen() {
        const qint32 shown = catalog->AddRecord(QStringLiteral("Na obrazovce"));
        const qint32 hidden = catalog->AddRecord(QStringLiteral("Skrytý"));
        QVERIFY(catalog->LogIn(QStringLiteral("Admin")));
        QPointer<CDataFile> onScreen = Manager()->EditDataFile(shown);
        QPointer<CDataFile> closedWindow = Manager()->EditDataFile(hidden);
        closedWindow->Editor()->close();

        Manager()->ClearMemory();

        QVERIFY(!onScreen->IsClosed());
        QVERIFY(closedWindow->IsClosed());
    }
};

QTEST_MAIN(TestDataFiles)
#include "tst_datafiles.moc"
