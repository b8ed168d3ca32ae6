/*
 * Qt Test cases for Recordset over scratch catalogues and over in-memory lists. They cover writing
 * through joins and aliases, reading back generated keys, immediate and batch updates, clones that
 * share rows, Find and Sort, notifications, refusals of misuse and of values a column cannot hold
 * exactly, conflicts with other connections, locks, paging and the order of text. Fixture gives
 * each test a fresh catalogue built from Schema and a connection on it; FillList builds a
 * disconnected set of seven rows. Column and ErrorOf reduce a column to text and a thrown DbError
 * to its number, so results compare as plain values, while File.Run checks the catalogue by a
 * route apart from the set under test.
 */
#include "db/Connection.h"
#include "db/PostgresEngine.h"
#include "db/Recordset.h"
#include "db/SqliteEngine.h"
#include "support/ScratchCatalogue.h"

#include <QCollator>
#include <QScopeGuard>

#include <QtTest>
#include <functional>
#include <limits>

namespace {

// OBJECT_STANDARD and DS share the IDs 5 and 6 for the joins; JAZYK has two rows with ID 7 and one
// with 8; ODKAZ has three links with ID 5, two of type 2; HISTORIE has no primary key; VUSERS is a
// view over TUsers.
const QStringList Schema = {
    QStringLiteral("CREATE TABLE OBJECT_STANDARD (ID INTEGER PRIMARY KEY, NAZEV VARCHAR(50), UserID INTEGER, "
                   "PLATN_OD DATETIME)"),
    QStringLiteral("CREATE TABLE DS (ID INTEGER PRIMARY KEY, K_TYP_DS SMALLINT, MERITKO_OD DOUBLE)"),
    QStringLiteral(
        "CREATE TABLE JAZYK (JAZYK_PK INTEGER PRIMARY KEY, ID INTEGER, K_JAZYK INTEGER, K_ZNAKS INTEGER)"),
    QStringLiteral(
        "CREATE TABLE TUsers (UserID INTEGER PRIMARY KEY, UserName VARCHAR(50), Password VARCHAR(50))"),
    QStringLiteral(
        "CREATE TABLE ODKAZ (My_ODKAZ INTEGER PRIMARY KEY, ID INTEGER, ODKAZ_URL TEXT, ODKAZ_TXT TEXT, "
        "ODKAZ_TYP INTEGER)"),
    QStringLiteral("CREATE TABLE HISTORIE (datum DATETIME, ID INTEGER, user_id VARCHAR(20), UserID INTEGER)"),
    QStringLiteral("CREATE VIEW VUSERS AS SELECT UserID, UserName FROM TUsers"),
    QStringLiteral("INSERT INTO OBJECT_STANDARD VALUES (5, 'Vodstvo', 1, NULL), (6, 'Silnice', 2, NULL)"),
    QStringLiteral("INSERT INTO DS VALUES (5, 1, 10000), (6, 2, 5000)"),
    QStringLiteral("INSERT INTO JAZYK (ID, K_JAZYK) VALUES (7, 1), (7, 2), (8, 1)"),
    QStringLiteral("INSERT INTO TUsers VALUES (1, 'Admin', ''), (2, 'Šárka', ''), (3, 'ŽOFIE', '')"),
    QStringLiteral("INSERT INTO ODKAZ (ID, ODKAZ_URL, ODKAZ_TXT, ODKAZ_TYP) VALUES "
                   "(5, 'http://a', 'A', 2), (5, 'http://b', 'B', 2), (5, 'http://c', 'C', 3)"),
    QStringLiteral("INSERT INTO HISTORIE VALUES ('2024-01-02 10:00:00', 5, 'G', 1)"),
};

// One row holding every column of both tables, so ID appears twice.
const QString JoinedStar =
    QStringLiteral("SELECT OBJECT_STANDARD.*, DS.* FROM OBJECT_STANDARD INNER JOIN DS ON "
                   "OBJECT_STANDARD.ID = DS.ID WHERE (OBJECT_STANDARD.ID = 5)");
// Renames the key My_ODKAZ to ID and ODKAZ.ID to GROPUID, and picks the two links of type 2.
const QString Links =
    QStringLiteral("SELECT My_ODKAZ AS ID, ODKAZ_URL, ODKAZ_TXT, ID AS GROPUID, ODKAZ_TYP FROM "
                   "ODKAZ WHERE (ODKAZ_TYP = 2) AND (ID = 5)");

// A catalogue with a few rows and a connection on it.
struct Fixture {
    // File is declared before Db, so the catalogue exists when Db opens on it and outlives it on
    // destruction.
    ScratchCatalogue File{Schema};
    Connection Db;
    Fixture() { Db.Open(File.ConnectionString()); }
};

// An in-memory list like the ones code lists keep: text codes, names, numbers.
void FillList(Recordset& rs, LockTypeEnum lock = adLockOptimistic) {
    // ID is text of at most 10 characters, so "10" and "a3" stay text in the Find and sort tests.
    rs.Fields().Append(QStringLiteral("ID"), adVarWChar, 10);
    rs.Fields().Append(QStringLiteral("NAME"), adVarWChar, 50);
    rs.Fields().Append(QStringLiteral("NUM"), adInteger);
    rs.setLockType(lock);
    rs.Open();
    // Stored order gives indexes 0 to 6; two names differ only in case (indexes 1 and 2), and two
    // rows share NUM 20 (indexes 1 and 3).
    const QList<QVariantList> rows = {
        {"1", "Šárka", 10}, {"2", "žofie", 20}, {"a3", "ŽOFIE", 30}, {"10", "Čeněk", 20},
        {"4", "Adam", 5},   {"5", "Cyril", 7},  {"6", "Zdeněk", 1},
    };
    for (const QVariantList& row : rows)
        rs.AddNew({QStringLiteral("ID"), QStringLiteral("NAME"), QStringLiteral("NUM")}, row);
    // Leaves the cursor on the first row, as the tests expect.
    rs.MoveFirst();
}

// Walks from the first row to the end, so the cursor is left at EOF; a Null shows as "NULL".
QStringList Column(Recordset& rs, const QString& field) {
    QStringList values;
    for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext())
        values.append(rs.Value(field).isNull() ? QStringLiteral("NULL") : rs.Value(field).toString());
    return values;
}

// Returns 0 when the action throws nothing; exceptions other than DbError pass through to the
// test.
qint32 ErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const DbError& error) {
        return error.Number();
    }
    return 0;
}

} // namespace

class TestRecordset : public QObject {
    Q_OBJECT

private slots:
    void joinedRowUpdatesBothTables_data() {
        QTest::addColumn<QString>("sql");
        // typeField names the DS column as the statement names it, so the alias row uses TYP.
        QTest::addColumn<QString>("typeField");
        QTest::newRow("star join") << JoinedStar << "K_TYP_DS";
        // The key of DS is not selected, yet the write to DS must still find its row.
        QTest::newRow("comma join, key of DS not selected")
            << QStringLiteral(
                   "SELECT OBJECT_STANDARD.NAZEV, DS.K_TYP_DS, OBJECT_STANDARD.ID FROM OBJECT_STANDARD, "
                   "DS WHERE OBJECT_STANDARD.ID = DS.ID AND (OBJECT_STANDARD.ID = 5)")
            << "K_TYP_DS";
        QTest::newRow("bracketed join")
            << QStringLiteral("SELECT OBJECT_STANDARD.NAZEV, DS.K_TYP_DS FROM "
                              "(OBJECT_STANDARD INNER JOIN DS ON OBJECT_STANDARD.ID = "
                              "DS.ID) WHERE OBJECT_STANDARD.ID = 5")
            << "K_TYP_DS";
        QTest::newRow("table aliases")
            << QStringLiteral("SELECT o.NAZEV, d.K_TYP_DS AS TYP FROM OBJECT_STANDARD AS o "
                              "INNER JOIN DS d ON o.ID = d.ID WHERE o.ID = 5")
            << "TYP";
    }

    void joinedRowUpdatesBothTables() {
        QFETCH(QString, sql);
        QFETCH(QString, typeField);
        Fixture f;
        Recordset rs;
        rs.Open(sql, &f.Db, adOpenKeyset, adLockOptimistic);
        QCOMPARE(rs.RecordCount(), 1);
        // setValue returns true when the value is taken; the first accepted change starts the
        // edit.
        QVERIFY(rs.setValue(QStringLiteral("NAZEV"), QStringLiteral("Vodstvo ČR")));
        QVERIFY(rs.setValue(typeField, QStringLiteral("2")));
        QCOMPARE(rs.EditMode(), adEditInProgress);
        // Update writes NAZEV into OBJECT_STANDARD and the type into DS, each row found by its own
        // key.
        rs.Update();
        QCOMPARE(rs.EditMode(), adEditNone);
        // Run gives the rows joined by '|', as the expected text shows; only row 5 was renamed. In
        // the file, typeof reports integer for both DS rows, so the text "2" was stored as a
        // number.
        QCOMPARE(f.File.Run(QStringLiteral("SELECT NAZEV FROM OBJECT_STANDARD ORDER BY ID")),
                 QStringLiteral("Vodstvo ČR|Silnice"));
        // (A server column holds its declared type whatever is written; a file's
        // column takes the value's type.)
        if (!f.File.OnServer())
            QCOMPARE(f.File.Run(QStringLiteral("SELECT typeof(K_TYP_DS) || K_TYP_DS FROM DS ORDER BY ID")),
                     QStringLiteral("integer2|integer2"));
    }

    void joinedFieldsKeepTheirTables() {
        Fixture f;
        Recordset rs;
        rs.Open(JoinedStar, &f.Db, adOpenKeyset, adLockOptimistic);
        // Four columns of OBJECT_STANDARD and three of DS make 7; fields 0 and 4 are both ID.
        QCOMPARE(rs.Fields().Count(), 7);
        // Fields of a star are named as the catalogue keeps the columns: the
        // server keeps unquoted names in lower case.
        const QString id = f.File.OnServer() ? QStringLiteral("id") : QStringLiteral("ID");
        QCOMPARE(rs.Fields().Item(0).Name(), id);
        QCOMPARE(rs.Fields().Item(4).Name(), id);
        // An unqualified name in any case finds the first ID field, OBJECT_STANDARD's, holding 5.
        QCOMPARE(rs.Value(QStringLiteral("id")), QVariant(5));
        // A table-qualified name picks the DS field alone, so only field 4 changes.
        QVERIFY(rs.setValue(QStringLiteral("DS.ID"), 9));
        QCOMPARE(rs.Value(4), QVariant(9));
        QCOMPARE(rs.Value(QStringLiteral("OBJECT_STANDARD.ID")), QVariant(5));
        rs.Update();
        // Update moved only the DS key, from 5 to 9.
        QCOMPARE(f.File.Run(QStringLiteral("SELECT ID FROM DS ORDER BY ID")), QStringLiteral("6|9"));
        QCOMPARE(f.File.Run(QStringLiteral("SELECT ID FROM OBJECT_STANDARD ORDER BY ID")),
                 QStringLiteral("5|6"));
    }

    void addNewOnJoinInsertsIntoBothTables_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("setSecondKey");
        QTest::newRow("both keys set") << JoinedStar << true;
        // DS.ID is not selected here, so its value has to come from OBJECT_STANDARD.ID through the
        // join condition.
        QTest::newRow("hidden key copied")
            << QStringLiteral(
                   "SELECT OBJECT_STANDARD.NAZEV, DS.K_TYP_DS, OBJECT_STANDARD.ID FROM OBJECT_STANDARD, DS "
                   "WHERE OBJECT_STANDARD.ID = DS.ID AND (OBJECT_STANDARD.ID = 12)")
            << false;
    }

    void addNewOnJoinInsertsIntoBothTables() {
        QFETCH(bool, setSecondKey);
        QFETCH(QString, sql);
        Fixture f;
        Recordset rs;
        rs.Open(sql, &f.Db, adOpenKeyset, adLockOptimistic);
        rs.AddNew();
        QCOMPARE(rs.EditMode(), adEditAdd);
        // The unqualified ID is OBJECT_STANDARD's key.
        rs.setValue(QStringLiteral("ID"), 12);
        if (setSecondKey)
            rs.setValue(QStringLiteral("DS.ID"), 12);
        rs.setValue(QStringLiteral("NAZEV"), QStringLiteral("Nový"));
        rs.setValue(QStringLiteral("K_TYP_DS"), 1);
        // Nothing is inserted before Update: DS still holds its two rows.
        QCOMPARE(f.File.Run(QStringLiteral("SELECT count(*) FROM DS")), QStringLiteral("2"));
        rs.Update();
        QCOMPARE(f.File.Run(QStringLiteral("SELECT NAZEV FROM OBJECT_STANDARD WHERE ID = 12")),
                 QStringLiteral("Nový"));
        QCOMPARE(f.File.Run(QStringLiteral("SELECT K_TYP_DS FROM DS WHERE ID = 12")), QStringLiteral("1"));
    }

    void aliasesWriteTheirBaseColumns() {
        Fixture f;
        Recordset rs;
        // The aliases swap names: GROUPID is the column ID and ID is K_JAZYK.
        rs.Open(QStringLiteral("SELECT ID AS GROUPID, K_JAZYK AS ID FROM JAZYK WHERE (ID = 7)"), &f.Db,
                adOpenStatic, adLockOptimistic);
        // JAZYK_PK 1 and 2 have ID 7; JAZYK_PK 3 has 8 and stays outside the set.
        QCOMPARE(rs.RecordCount(), 2);
        QVERIFY(rs.Find(QStringLiteral("ID"), 2));
        QCOMPARE(rs.Value(QStringLiteral("GROUPID")), QVariant(7));
        // Trace: this sets K_JAZYK of JAZYK_PK 2 to 3; AddNew inserts ID 7 with K_JAZYK 9 as
        // JAZYK_PK 4; the Find for 1 lands on JAZYK_PK 1, which the delete removes. That leaves
        // 7:3, 8:1, 7:9.
        rs.Update({QStringLiteral("ID")}, {QStringLiteral("3")});
        rs.AddNew({QStringLiteral("GROUPID"), QStringLiteral("ID")}, {QStringLiteral("7"), 9});
        rs.MoveFirst();
        QVERIFY(rs.Find(QStringLiteral("ID"), 1));
        rs.Delete();
        QCOMPARE(f.File.Run(QStringLiteral("SELECT ID || ':' || K_JAZYK FROM JAZYK ORDER BY JAZYK_PK")),
                 QStringLiteral("7:3|8:1|7:9"));
    }

    void addNewReadsBackGeneratedKey_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("keyField");
        QTest::addColumn<QString>("textField");
        QTest::addColumn<QString>("check");
        // check holds %1 for the key read back from the set.
        QTest::newRow("user number") << QStringLiteral("SELECT * FROM TUsers") << "UserID"
                                     << "UserName"
                                     << "SELECT UserName FROM TUsers WHERE UserID = %1";
        QTest::newRow("alias of the link number") << Links << "ID"
                                                  << "ODKAZ_TXT"
                                                  << "SELECT ODKAZ_TXT FROM ODKAZ WHERE My_ODKAZ = %1";
        // HISTORIE has no key and one row, so the new row gets rowid 2 in the file, which check
        // addresses directly.
        QTest::newRow("table without key")
            << QStringLiteral("SELECT datum, ID, user_id FROM HISTORIE") << QString() << "user_id"
            << "SELECT user_id FROM HISTORIE WHERE rowid = 2";
    }

    void addNewReadsBackGeneratedKey() {
        QFETCH(QString, sql);
        QFETCH(QString, keyField);
        QFETCH(QString, textField);
        QFETCH(QString, check);
        Fixture f;
        if (keyField.isEmpty() && f.File.OnServer())
            QSKIP("A server table without a key cannot be written through a record set (the catalogue's "
                  "tables all have one); a file's table is addressed by its row number.");
        Recordset rs;
        rs.Open(sql, &f.Db, adOpenStatic, adLockOptimistic);
        // AddNew with values writes the row at once.
        rs.AddNew({textField}, {QStringLiteral("první")});
        QVariant key;
        if (!keyField.isEmpty()) {
            key = rs.Value(keyField);
            QVERIFY(!key.isNull());
        }
        // The new row is addressed by the key read back: a second change hits it.
        rs.Update({textField}, {QStringLiteral("druhý")});
        // With no key the check has no %1 to fill.
        QCOMPARE(f.File.Run(key.isNull() ? check : check.arg(key.toString())), QStringLiteral("druhý"));
    }

    void batchChangesWaitForUpdateBatch() {
        Fixture f;
        Recordset rs;
        // The set holds link 1 (A) and link 2 (B).
        rs.Open(Links, &f.Db, adOpenStatic, adLockBatchOptimistic);
        QCOMPARE(rs.RecordCount(), 2);
        // Snapshot of all three links before any change.
        const QString before =
            f.File.Run(QStringLiteral("SELECT My_ODKAZ || ODKAZ_TXT FROM ODKAZ ORDER BY 1"));
        // Moving off the edited link 1 keeps its change pending; link 2 is then deleted and a link
        // D of group 5 and type 2 added. In batch mode Update only ends the edit, so the catalogue
        // must still equal the snapshot.
        rs.setValue(QStringLiteral("ODKAZ_TXT"), QStringLiteral("A2"));
        rs.MoveNext();
        rs.Delete();
        rs.AddNew();
        rs.setValue(QStringLiteral("ODKAZ_TXT"), QStringLiteral("D"));
        rs.setValue(QStringLiteral("GROPUID"), 5);
        rs.setValue(QStringLiteral("ODKAZ_TYP"), 2);
        rs.Update();
        QVERIFY(rs.HasPendingChanges());
        QCOMPARE(f.File.Run(QStringLiteral("SELECT My_ODKAZ || ODKAZ_TXT FROM ODKAZ ORDER BY 1")), before);

        // UpdateBatch sends all three changes: link 1 renamed, link 2 gone, C untouched as type 3,
        // D added with a new key.
        rs.UpdateBatch();
        QVERIFY(!rs.HasPendingChanges());
        QCOMPARE(f.File.Run(QStringLiteral("SELECT ODKAZ_TXT FROM ODKAZ ORDER BY My_ODKAZ")),
                 QStringLiteral("A2|C|D"));
        // The current row is the added one; its ID field now holds the key the catalogue gave it.
        QCOMPARE(rs.Value(QStringLiteral("ID")).toString(),
                 f.File.Run(QStringLiteral("SELECT My_ODKAZ FROM ODKAZ WHERE ODKAZ_TXT = 'D'")));
        // Requery reads the two type-2 links again.
        rs.Requery();
        QCOMPARE(Column(rs, QStringLiteral("ODKAZ_TXT")), QStringList({"A2", "D"}));
    }

    void cancelBatchDropsEveryPendingChange() {
        Fixture f;
        Recordset rs;
        rs.Open(Links, &f.Db, adOpenStatic, adLockBatchOptimistic);
        // The clone shares the rows and their pending changes with rs.
        auto clone = rs.Clone();
        rs.setValue(QStringLiteral("ODKAZ_TXT"), QStringLiteral("A2"));
        // The edited row A is deleted; MoveNext then reaches B and AddNew adds D, all pending.
        rs.Delete();
        rs.MoveNext();
        rs.AddNew({QStringLiteral("ODKAZ_TXT")}, {QStringLiteral("D")});
        // The clone's first visible row is B, since A is deleted.
        clone->MoveFirst();
        clone->setValue(QStringLiteral("ODKAZ_TXT"), QStringLiteral("B2"));
        clone->MoveLast(); // moving off marks it pending, through the clone too
        // rs shows the clone's B2 and the new D; the deleted A is hidden.
        QCOMPARE(Column(rs, QStringLiteral("ODKAZ_TXT")), QStringList({"B2", "D"}));

        // CancelBatch drops the edit, the delete and the new row, for both sets.
        rs.CancelBatch();
        QVERIFY(!rs.HasPendingChanges());
        QCOMPARE(Column(rs, QStringLiteral("ODKAZ_TXT")), QStringList({"A", "B"}));
        QCOMPARE(Column(*clone, QStringLiteral("ODKAZ_TXT")), QStringList({"A", "B"}));
        // Nothing is left to send, so the catalogue keeps A, B, C.
        rs.UpdateBatch();
        QCOMPARE(f.File.Run(QStringLiteral("SELECT ODKAZ_TXT FROM ODKAZ ORDER BY My_ODKAZ")),
                 QStringLiteral("A|B|C"));
    }

    void cancelUpdateRestoresTheRow() {
        Recordset rs;
        FillList(rs);
        // Move(1) from the first row lands on the second.
        rs.Move(1);
        QVERIFY(rs.setValue(QStringLiteral("NAME"), QStringLiteral("Jiná")));
        // OriginalValue holds the value read before the edit.
        QCOMPARE(rs.Fields().Item(QStringLiteral("NAME")).OriginalValue(), QVariant(QStringLiteral("žofie")));
        rs.CancelUpdate();
        QCOMPARE(rs.EditMode(), adEditNone);
        QCOMPARE(rs.Value(QStringLiteral("NAME")), QVariant(QStringLiteral("žofie")));

        rs.AddNew();
        rs.setValue(QStringLiteral("NAME"), QStringLiteral("Nový"));
        // The unsaved new row already counts; CancelUpdate removes it and puts the cursor back on
        // the row current before AddNew.
        QCOMPARE(rs.RecordCount(), 8);
        rs.CancelUpdate();
        QCOMPARE(rs.RecordCount(), 7);
        QCOMPARE(rs.Value(QStringLiteral("NAME")), QVariant(QStringLiteral("žofie")));
    }

    void movingOffAnEditedRowSavesIt() {
        Fixture f;
        Recordset rs;
        // With a pessimistic lock, moving off the row saves it at once.
        rs.Open(QStringLiteral("SELECT * FROM TUsers"), &f.Db, adOpenStatic, adLockPessimistic);
        rs.setValue(QStringLiteral("UserName"), QStringLiteral("Správce"));
        rs.MoveNext();
        QCOMPARE(rs.EditMode(), adEditNone);
        QCOMPARE(f.File.Run(QStringLiteral("SELECT UserName FROM TUsers WHERE UserID = 1")),
                 QStringLiteral("Správce"));
    }

    void cloneSharesRows() {
        Recordset rs;
        FillList(rs);
        auto clone = rs.Clone();
        // The clone starts on the first row and counts the same seven rows.
        QCOMPARE(clone->RecordCount(), 7);
        QCOMPARE(clone->Value(QStringLiteral("NAME")), QVariant(QStringLiteral("Šárka")));
        // Move(2) from the first row reaches the third; its bookmark also addresses that row in
        // rs.
        clone->Move(2);
        const QVariant bookmark = clone->Bookmark();
        clone->setValue(QStringLiteral("NUM"), 99);
        clone->Update();
        rs.setBookmark(bookmark);
        QCOMPARE(rs.Value(QStringLiteral("NUM")), QVariant(99));

        // AddNew with values leaves the new row current in rs.
        rs.AddNew({QStringLiteral("ID"), QStringLiteral("NAME")},
                  {QStringLiteral("7"), QStringLiteral("Emil")});
        QCOMPARE(clone->RecordCount(), 8);
        clone->MoveLast();
        QCOMPARE(clone->Value(QStringLiteral("NAME")), QVariant(QStringLiteral("Emil")));
        // Deleting through the clone removes the row rs stands on, so rs has no current row.
        clone->Delete();
        QCOMPARE(rs.RecordCount(), 7);
        QCOMPARE(ErrorOf([&] { rs.Value(0); }), DbError::NoCurrentRow);
        // Closing rs leaves the shared rows to the clone.
        rs.Close();
        QCOMPARE(clone->RecordCount(), 7);
    }

    void findSearchesForwardFromTheCurrentRow_data() {
        // start is a Move offset from the first row: -1 lands before it, 99 past the last. found
        // is the stored index of the match, -1 for none.
        QTest::addColumn<int>("start");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("found");
        // Rows by index: 0 ID "1" NUM 10; 1 "2" 20; 2 "a3" 30; 3 "10" 20; 4 "4" 5; 5 "5" 7; 6 "6"
        // 1.
        QTest::newRow("Czech letters ignore case") << 0 << "NAME" << QVariant("ŠÁRKA") << 0;
        QTest::newRow("current row included") << 2 << "NAME" << QVariant("žofie") << 2;
        // The match sits at index 0, behind a start of 1, so the search runs off the end.
        QTest::newRow("rows behind are not searched") << 1 << "NAME" << QVariant("šárka") << -1;
        QTest::newRow("number") << 0 << "NUM" << QVariant(20) << 1;
        QTest::newRow("number after current") << 2 << "NUM" << QVariant(20) << 3;
        // The text "30" against the integer column matches 30 at index 2.
        QTest::newRow("numeric text against number column") << 0 << "NUM" << QVariant("30") << 2;
        // The number 10 matches the text "10" at index 3, while the text "01" below does not match
        // the text "1".
        QTest::newRow("number against text column") << 0 << "ID" << QVariant(10) << 3;
        QTest::newRow("text against text compares as text") << 0 << "ID" << QVariant("01") << -1;
        QTest::newRow("from the start") << -1 << "ID" << QVariant("1") << 0;
        QTest::newRow("from the end") << 99 << "ID" << QVariant("1") << -1;
    }

    void findSearchesForwardFromTheCurrentRow() {
        QFETCH(QVariant, value);
        QFETCH(QString, column);
        QFETCH(int, start);
        QFETCH(int, found);
        Recordset rs;
        FillList(rs);
        rs.Move(start);
        // Find returns whether it matched; without a match the cursor ends at EOF.
        QCOMPARE(rs.Find(column, value), found >= 0);
        QCOMPARE(rs.IsEOF(), found < 0);
        if (found >= 0)
            QCOMPARE(rs.AbsolutePosition(), found + 1);
    }

    void sortOrdersRows_data() {
        QTest::addColumn<QString>("sort");
        QTest::addColumn<QString>("names");
        // Czech order puts Č after C, Š after S and Ž after Z. Names differing only in case tie
        // and keep stored order, indexes 1 before 2, in DESC as well.
        QTest::newRow("Czech order, ignoring case") << "NAME ASC"
                                                    << "Adam Cyril Čeněk Šárka Zdeněk žofie ŽOFIE";
        QTest::newRow("name alone is ascending") << "name"
                                                 << "Adam Cyril Čeněk Šárka Zdeněk žofie ŽOFIE";
        QTest::newRow("descending") << "NAME DESC"
                                    << "žofie ŽOFIE Zdeněk Šárka Čeněk Cyril Adam";
        // NUM DESC gives 30, then the two 20s by name (Č before ž), then 10, 7, 5, 1.
        QTest::newRow("numbers, then names") << "NUM DESC, NAME"
                                             << "ŽOFIE Čeněk žofie Šárka Cyril Adam Zdeněk";
        // An empty sort gives the stored order back.
        QTest::newRow("stored order") << ""
                                      << "Šárka žofie ŽOFIE Čeněk Adam Cyril Zdeněk";
    }

    void sortOrdersRows() {
        QFETCH(QString, names);
        QFETCH(QString, sort);
        Recordset rs;
        FillList(rs);
        // Move(3) first, so the test sees setSort return the cursor to the first row.
        rs.Move(3);
        rs.setSort(sort);
        // Sort() returns the text exactly as given, including a lower-case field name.
        QCOMPARE(rs.Sort(), sort);
        QCOMPARE(rs.AbsolutePosition(), 1);
        QCOMPARE(Column(rs, QStringLiteral("NAME")).join(QLatin1Char(' ')), names);
    }

    void notificationsGiveTheirReasons() {
        Recordset rs;
        // Batch mode: Update leaves changes pending, so UpdateBatch and CancelBatch raise their
        // own reasons.
        FillList(rs, adLockBatchOptimistic);
        QList<EventReasonEnum> reasons;
        QStringList changes;
        // DirectConnection runs the handlers inside the call that raises the signal.
        connect(
            &rs, &Recordset::RecordChangeComplete, &rs,
            [&](EventReasonEnum reason, qint32) { reasons.append(reason); }, Qt::DirectConnection);
        connect(
            &rs, &Recordset::WillChangeField, &rs,
            [&](const QString& name, const QVariant& value, bool&) {
                // Raised before the change: the row still holds the old value.
                changes.append(name + QLatin1Char('=') + value.toString() + QLatin1Char('/') +
                               rs.Value(name).toString());
            },
            Qt::DirectConnection);

        // "11" goes into the integer NUM of row 0, which held 10: the first change. The second
        // setValue gives the value already held.
        rs.setValue(QStringLiteral("NUM"), QStringLiteral("11"));
        rs.setValue(QStringLiteral("NUM"), 11); // no change, no notification
        rs.Update();
        rs.setValue(QStringLiteral("NAME"), QStringLiteral("x"));
        rs.CancelUpdate();
        // AddNew raises adRsnAddNew; setting NAME on the new row raises WillChangeField with an
        // empty old value but no further reason; CancelUpdate raises adRsnUndoAddNew.
        rs.AddNew();
        rs.setValue(QStringLiteral("NAME"), QStringLiteral("y"));
        rs.CancelUpdate();
        // The delete stays pending until UpdateBatch; the second delete is undone by CancelBatch.
        rs.Delete();
        rs.UpdateBatch();
        rs.MoveFirst();
        rs.Delete();
        rs.CancelBatch();
        QCOMPARE(reasons, QList<EventReasonEnum>({adRsnFirstChange, adRsnUpdate, adRsnFirstChange,
                                                  adRsnUndoUpdate, adRsnAddNew, adRsnUndoAddNew, adRsnDelete,
                                                  adRsnUpdateBatch, adRsnDelete, adRsnCancelBatch}));
        // Each entry reads name=new/old, the old value read through rs inside the handler.
        QCOMPARE(changes, QStringList({"NUM=11/10", "NAME=x/Šárka", "NAME=y/"}));
    }

    void refusedChangeLeavesTheRow() {
        Fixture f;
        Recordset rs;
        rs.Open(QStringLiteral("SELECT * FROM TUsers"), &f.Db, adOpenStatic, adLockOptimistic);
        connect(
            &rs, &Recordset::WillChangeField, &rs,
            [](const QString& name, const QVariant&, bool& cancel) {
                // cancel is an out-parameter; setting it true refuses the change, here for
                // Password in any case.
                cancel = name.compare(QLatin1String("Password"), Qt::CaseInsensitive) == 0;
            },
            Qt::DirectConnection);
        // A refused change returns false, starts no edit and leaves the empty text.
        QVERIFY(!rs.setValue(QStringLiteral("Password"), QStringLiteral("x")));
        QCOMPARE(rs.EditMode(), adEditNone);
        QCOMPARE(rs.Value(QStringLiteral("Password")), QVariant(QString()));
        // Update with values is refused as a whole: OperationCancelled, and UserName is not
        // changed either.
        QCOMPARE(ErrorOf([&] {
                     rs.Update({QStringLiteral("UserName"), QStringLiteral("Password")},
                               {QStringLiteral("Nový"), QStringLiteral("x")});
                 }),
                 DbError::OperationCancelled);
        QCOMPARE(rs.Value(QStringLiteral("UserName")), QVariant(QStringLiteral("Admin")));
        QCOMPARE(rs.EditMode(), adEditNone);
        // A field the handler allows is still writable afterwards.
        QVERIFY(rs.setValue(QStringLiteral("UserName"), QStringLiteral("Nový")));
    }

    void misuseThrows_data() {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("number");
        // On a closed set even Close throws.
        for (const char* op : {"Value", "MoveNext", "IsEOF", "AddNew", "Close", "Find", "Sort"})
            QTest::addRow("closed: %s", op) << "closed" << op << DbError::ObjectClosed;
        // Move(3) from the first of the three TUsers rows reaches EOF.
        for (const char* op : {"Value", "setValue", "Delete", "MoveNext", "Bookmark", "Update with values"})
            QTest::addRow("at end: %s", op) << "eof" << op << DbError::NoCurrentRow;
        // Move(-1) reaches BOF, where MovePrevious throws.
        QTest::newRow("at start: MovePrevious") << "bof"
                                                << "MovePrevious" << DbError::NoCurrentRow;
        QTest::newRow("deleted row: Value") << "deleted"
                                            << "Value" << DbError::NoCurrentRow;
        // All four writes throw on a read-only lock.
        for (const char* op : {"setValue", "AddNew", "Delete", "UpdateBatch"})
            QTest::addRow("read-only: %s", op) << "readonly" << op << DbError::NotAllowedInMode;
        // Loud is an expression, so it cannot be written.
        QTest::newRow("computed field") << "computed"
                                        << "setValue" << DbError::NotAllowedInMode;
        // The view and the grouped query both refuse setValue and AddNew.
        for (const char* op : {"setValue", "AddNew"}) {
            QTest::addRow("view: %s", op) << "view" << op << DbError::NotAllowedInMode;
            QTest::addRow("grouped: %s", op) << "grouped" << op << DbError::NotAllowedInMode;
        }
        QTest::newRow("unknown field") << "open"
                                       << "Value of unknown" << DbError::NoSuchField;
        // The set has three fields, so 9 is past the end.
        QTest::newRow("field number past the end") << "open"
                                                   << "Value 9" << DbError::NoSuchField;
        QTest::newRow("unknown sort field") << "open"
                                            << "Sort" << DbError::NoSuchField;
        QTest::newRow("open twice") << "open"
                                    << "Open" << DbError::ObjectOpen;
        // The connection is closed after the set was opened; a write then throws ConnectionClosed.
        QTest::newRow("connection closed") << "disconnected"
                                           << "Update with values" << DbError::ConnectionClosed;
        // 51 characters into VARCHAR(50).
        QTest::newRow("text too long") << "open"
                                       << "long text" << DbError::FieldTooSmall;
        QTest::newRow("text for a number") << "open"
                                           << "text for number" << DbError::TypeConversion;
    }

    void misuseThrows() {
        QFETCH(int, number);
        QFETCH(QString, state);
        QFETCH(QString, operation);
        Fixture f;
        Recordset rs;
        const QHash<QString, QString> statements = {
            {"computed", "SELECT UserID, UserName || '!' AS Loud FROM TUsers"},
            {"view", "SELECT * FROM VUSERS"},
            {"grouped", "SELECT UserID, UserName FROM TUsers GROUP BY UserID, UserName"},
        };
        // States not in the hash use the whole TUsers table.
        const QString sql = statements.value(state, QStringLiteral("SELECT * FROM TUsers"));
        rs.Open(sql, &f.Db, adOpenStatic,
                state == QLatin1String("readonly") ? adLockReadOnly : adLockOptimistic);
        if (state == QLatin1String("closed"))
            rs.Close();
        else if (state == QLatin1String("eof"))
            rs.Move(3);
        else if (state == QLatin1String("bof"))
            rs.Move(-1);
        else if (state == QLatin1String("deleted"))
            rs.Delete();
        else if (state == QLatin1String("disconnected"))
            f.Db.Close();
        // Loud for the computed case, UserName otherwise.
        const QString field =
            state == QLatin1String("computed") ? QStringLiteral("Loud") : QStringLiteral("UserName");
        const QHash<QString, std::function<void()>> operations = {
            {"Value", [&] { rs.Value(field); }},
            {"Value of unknown", [&] { rs.Value(QStringLiteral("Neni")); }},
            {"Value 9", [&] { rs.Value(9); }},
            {"setValue", [&] { rs.setValue(field, QStringLiteral("x")); }},
            {"long text", [&] { rs.setValue(field, QString(51, QLatin1Char('x'))); }},
            {"text for number", [&] { rs.setValue(QStringLiteral("UserID"), QStringLiteral("abc")); }},
            {"Update with values", [&] { rs.Update({field}, {QStringLiteral("x")}); }},
            {"Delete", [&] { rs.Delete(); }},
            {"AddNew", [&] { rs.AddNew(); }},
            {"UpdateBatch", [&] { rs.UpdateBatch(); }},
            {"MoveNext", [&] { rs.MoveNext(); }},
            {"MovePrevious", [&] { rs.MovePrevious(); }},
            {"IsEOF", [&] { rs.IsEOF(); }},
            {"Bookmark", [&] { rs.Bookmark(); }},
            {"Close", [&] { rs.Close(); }},
            {"Find", [&] { rs.Find(QStringLiteral("UserID"), 1); }},
            {"Sort", [&] { rs.setSort(QStringLiteral("Neni DESC")); }},
            {"Open", [&] { rs.Open(sql, &f.Db); }},
        };
        // Catches a data row naming an operation missing here, which value() would turn into an
        // empty function.
        QVERIFY(operations.contains(operation));
        QCOMPARE(ErrorOf(operations.value(operation)), number);
    }

    // elsewhere runs on a second connection after rs has read its rows.
    void changedElsewhereIsNotOverwritten_data() {
        QTest::addColumn<QString>("elsewhere");
        QTest::addColumn<int>("lock");
        QTest::addColumn<bool>("deleteHere");
        QTest::newRow("changed, update")
            << "UPDATE TUsers SET UserName = 'Jiný' WHERE UserID = 2" << int(adLockOptimistic) << false;
        QTest::newRow("deleted, update")
            << "DELETE FROM TUsers WHERE UserID = 2" << int(adLockOptimistic) << false;
        QTest::newRow("deleted, delete")
            << "DELETE FROM TUsers WHERE UserID = 2" << int(adLockOptimistic) << true;
        QTest::newRow("changed, batch")
            << "UPDATE TUsers SET UserName = 'Jiný' WHERE UserID = 2" << int(adLockBatchOptimistic) << false;
    }

    void changedElsewhereIsNotOverwritten() {
        QFETCH(bool, deleteHere);
        QFETCH(int, lock);
        QFETCH(QString, elsewhere);
        const auto lockType = LockTypeEnum(lock);
        Fixture f;
        Recordset rs;
        rs.Open(QStringLiteral("SELECT * FROM TUsers"), &f.Db, adOpenStatic, lockType);
        // Move(1) lands on UserID 2, the row changed elsewhere.
        rs.Move(1);
        Connection other;
        other.Open(f.File.ConnectionString());
        other.Execute(elsewhere);
        // The catalogue after the other write, which the refused write must leave as it is.
        const QString after = f.File.Run(QStringLiteral("SELECT UserID || UserName FROM TUsers ORDER BY 1"));
        qint32 error = 0;
        if (deleteHere) {
            error = ErrorOf([&] { rs.Delete(); });
        } else {
            rs.setValue(QStringLiteral("UserName"), QStringLiteral("Můj"));
            // With an optimistic lock Update throws and UpdateBatch never runs; in batch mode
            // Update succeeds and UpdateBatch throws. Either way the change stays pending.
            error = ErrorOf([&] {
                rs.Update();
                rs.UpdateBatch();
            });
            QCOMPARE(rs.HasPendingChanges(), true);
        }
        QCOMPARE(error, DbError::WriteConflict);
        QCOMPARE(f.File.Run(QStringLiteral("SELECT UserID || UserName FROM TUsers ORDER BY 1")), after);
    }

    void valuesTakeTheColumnType_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("value");
        // stored is typeof:value as the file reports it; read is what Requery gives back.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QVariant>("read");
        QTest::newRow("code as text") << "K_TYP_DS" << QVariant("3") << "integer:3" << QVariant(3);
        // Empty text into a number column stores NULL.
        QTest::newRow("empty text to number") << "K_TYP_DS" << QVariant("") << "null:NULL" << QVariant();
        // A decimal comma is read as the decimal point.
        QTest::newRow("decimal comma") << "MERITKO_OD" << QVariant("2,5") << "real:2.5" << QVariant(2.5);
        QTest::newRow("date") << "PLATN_OD" << QVariant(QDate(2024, 1, 31)) << "text:2024-01-31 00:00:00"
                              << QVariant(QDateTime(QDate(2024, 1, 31), QTime(0, 0)));
        // Day.month.year text with hour and minute is parsed into a date and time and stored in
        // the same text form as a QDate.
        QTest::newRow("Czech date text")
            << "PLATN_OD" << QVariant("31.1.2024 8:05") << "text:2024-01-31 08:05:00"
            << QVariant(QDateTime(QDate(2024, 1, 31), QTime(8, 5)));
        QTest::newRow("number to text") << "NAZEV" << QVariant(12) << "text:12" << QVariant("12");
        // Empty text into a text column stores NULL as well.
        QTest::newRow("empty text") << "NAZEV" << QVariant("") << "null:NULL" << QVariant();
    }

    void valuesTakeTheColumnType() {
        QFETCH(QVariant, value);
        QFETCH(QString, field);
        QFETCH(QVariant, read);
        QFETCH(QString, stored);
        Fixture f;
        Recordset rs;
        rs.Open(JoinedStar, &f.Db, adOpenKeyset, adLockOptimistic);
        rs.setValue(field, value);
        // After Update the file is checked; on the server only the part after the first ':' is
        // compared, so "real:2.5" becomes "2.5".
        rs.Update();
        // A file's column takes the value's type; a server column has its own,
        // so there only the value is compared.
        if (f.File.OnServer())
            QCOMPARE(f.File.Run(QStringLiteral("SELECT quote(%1) FROM OBJECT_STANDARD JOIN DS USING (ID) "
                                               "WHERE ID = 5")
                                    .arg(field)),
                     stored.section(QLatin1Char(':'), 1));
        else
            QCOMPARE(f.File.Run(QStringLiteral("SELECT typeof(%1) || ':' || ifnull(%1, 'NULL') FROM "
                                               "OBJECT_STANDARD JOIN DS USING (ID) WHERE ID = 5")
                                    .arg(field)),
                     stored);
        // Requery reads the stored value back; null-ness is compared first, then text.
        rs.Requery();
        const QVariant readBack = rs.Value(field);
        QCOMPARE(readBack.isNull(), read.isNull());
        if (!read.isNull())
            QCOMPARE(readBack.toString(), read.toString());
    }

    // A value the column cannot hold exactly is refused, never changed on its
    // way in, and nothing reaches the catalogue.
    void valuesThatWouldChangeAreRefused_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("value");
        // A high surrogate with no low one after it; the next row has a low one alone.
        const QChar loneHigh(0xD83D);
        QTest::newRow("lone surrogate")
            << "NAZEV" << QVariant(QStringLiteral("ab") + loneHigh + QStringLiteral("cd"));
        QTest::newRow("lone low surrogate") << "NAZEV" << QVariant(QString(QChar(0xDC00)));
        QTest::newRow("NaN") << "MERITKO_OD" << QVariant(std::numeric_limits<double>::quiet_NaN());
        QTest::newRow("infinity") << "MERITKO_OD" << QVariant(std::numeric_limits<double>::infinity());
        QTest::newRow("NaN into integer") << "UserID" << QVariant(std::numeric_limits<double>::quiet_NaN());
        // 1000.6 would lose its fraction; the next row gives the same as text with a decimal
        // comma.
        QTest::newRow("fraction into integer") << "UserID" << QVariant(1000.6);
        QTest::newRow("fraction text into integer") << "UserID" << QVariant("1000,6");
        // The 32-bit maximum is 2147483647, so 2147483648.0 below is one past it.
        QTest::newRow("beyond 32 bits") << "UserID" << QVariant(qlonglong(99999999999));
        QTest::newRow("beyond 32 bits as text") << "UserID" << QVariant("99999999999");
        QTest::newRow("beyond 32 bits as double") << "UserID" << QVariant(2147483648.0);
        // 40000 is past 32767, the 16-bit maximum for the SMALLINT K_TYP_DS.
        QTest::newRow("beyond 16 bits") << "K_TYP_DS" << QVariant(40000);
    }

    void valuesThatWouldChangeAreRefused() {
        QFETCH(QString, field);
        QFETCH(QVariant, value);
        Fixture f;
        // Snapshot of all four columns the rows touch, from both tables.
        const QString before =
            f.File.Run(QStringLiteral("SELECT quote(NAZEV) || quote(UserID) || quote(K_TYP_DS) "
                                      "|| quote(MERITKO_OD) FROM OBJECT_STANDARD JOIN DS "
                                      "USING (ID) WHERE ID = 5"));
        Recordset rs;
        rs.Open(JoinedStar, &f.Db, adOpenKeyset, adLockOptimistic);
        // The value is refused at setValue, so no edit starts and the Update after it has nothing
        // to write.
        QCOMPARE(ErrorOf([&] { rs.setValue(field, value); }), DbError::TypeConversion);
        QCOMPARE(rs.EditMode(), adEditNone);
        rs.Update();
        QCOMPARE(f.File.Run(QStringLiteral(
                     "SELECT quote(NAZEV) || quote(UserID) || quote(K_TYP_DS) || "
                     "quote(MERITKO_OD) FROM OBJECT_STANDARD JOIN DS USING (ID) WHERE ID = 5")),
                 before);
    }

    void integerLimitsAreKept_data() {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("stored");
        // Both 32-bit limits are kept, also as text; a whole double such as 1001.0 is stored as
        // 1001.
        QTest::newRow("largest 32-bit") << QVariant(2147483647) << "2147483647";
        QTest::newRow("smallest 32-bit as text") << QVariant("-2147483648") << "-2147483648";
        QTest::newRow("whole double") << QVariant(1001.0) << "1001";
    }

    void integerLimitsAreKept() {
        QFETCH(QVariant, value);
        QFETCH(QString, stored);
        Fixture f;
        Recordset rs;
        rs.Open(JoinedStar, &f.Db, adOpenKeyset, adLockOptimistic);
        rs.setValue(QStringLiteral("UserID"), value);
        rs.Update();
        QCOMPARE(f.File.Run(QStringLiteral("SELECT UserID FROM OBJECT_STANDARD WHERE ID = 5")), stored);
    }

    // A Null given to a new row is stored as Null; a column never given keeps
    // its default.
    void newRowStoresTheNullItWasGiven() {
        Fixture f;
        // The table is made through File's route; the fixture's connection sees it when it opens
        // the set.
        f.File.Run(QStringLiteral("CREATE TABLE DEFAULTS (K INTEGER PRIMARY KEY, GIVEN INTEGER DEFAULT 7, "
                                  "UNTOUCHED INTEGER DEFAULT 8)"));
        Recordset rs;
        rs.Open(QStringLiteral("SELECT * FROM DEFAULTS"), &f.Db, adOpenKeyset, adLockOptimistic);
        // GIVEN gets an explicit Null despite DEFAULT 7; UNTOUCHED is not named, so it keeps 8.
        rs.AddNew({QStringLiteral("GIVEN")}, {QVariant()});
        QCOMPARE(f.File.Run(QStringLiteral("SELECT quote(GIVEN) || ',' || quote(UNTOUCHED) FROM DEFAULTS")),
                 QStringLiteral("NULL,8"));
    }

    // A read that fails because another program holds the catalogue says so;
    // it never turns into a quietly read-only set.
    void lockedCatalogueFailsTheReadAndSaysWhy() {
        // 50 ms waits make the locked read fail quickly; the scope guard restores the defaults on
        // any exit, including the return QFAIL makes.
        SqliteEngine::SetBusyTimeout(50);
        PostgresEngine::SetLockTimeout(50);
        const auto restore = qScopeGuard([] {
            SqliteEngine::SetBusyTimeout(SqliteEngine::DefaultBusyTimeoutMs);
            PostgresEngine::SetLockTimeout(PostgresEngine::DefaultLockTimeoutMs);
        });
        Fixture f;
        Connection other;
        other.Open(f.File.ConnectionString());
        // A server lets readers read past writers: there the other program
        // takes the table for itself.
        if (f.File.OnServer()) {
            // ACCESS EXCLUSIVE keeps even readers out of the table until ROLLBACK.
            other.Execute(QStringLiteral("BEGIN"));
            other.Execute(QStringLiteral("LOCK TABLE OBJECT_STANDARD IN ACCESS EXCLUSIVE MODE"));
        } else {
            // An exclusive transaction keeps readers of the file out until ROLLBACK.
            other.Execute(QStringLiteral("BEGIN EXCLUSIVE"));
        }
        Recordset rs;
        try {
            rs.Open(JoinedStar, &f.Db, adOpenKeyset, adLockOptimistic);
            QFAIL("the read should fail while the catalogue is locked");
        } catch (const DbError& error) {
            // The busy catalogue gets its own number and a Czech description saying another
            // program is using it.
            QCOMPARE(error.Number(), DbError::CatalogueBusy);
            QVERIFY2(error.Description().contains(QStringLiteral("právě používá jiný program")),
                     qPrintable(error.Description()));
        }
        // A failed read leaves no half-open set.
        QCOMPARE(rs.State(), qint32(adStateClosed));
        // Once the lock is released, the same open and write succeed.
        other.Execute(QStringLiteral("ROLLBACK"));
        rs.Open(JoinedStar, &f.Db, adOpenKeyset, adLockOptimistic);
        rs.setValue(QStringLiteral("NAZEV"), QStringLiteral("Vodstvo 2"));
        rs.Update();
    }

    void fieldsDescribeTheirColumns_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("size");
        // DefinedSize is 4, 8 and 2 for the fixed types and the declared 50 characters for
        // VARCHAR.
        QTest::newRow("integer key") << "ID" << int(adInteger) << 4;
        QTest::newRow("varchar") << "NAZEV" << int(adVarWChar) << 50;
        QTest::newRow("datetime") << "PLATN_OD" << int(adDate) << 8;
        QTest::newRow("smallint") << "K_TYP_DS" << int(adSmallInt) << 2;
        QTest::newRow("double") << "MERITKO_OD" << int(adDouble) << 8;
    }

    void fieldsDescribeTheirColumns() {
        QFETCH(int, size);
        QFETCH(int, type);
        QFETCH(QString, field);
        Fixture f;
        Recordset rs;
        // Default cursor and lock; the fields describe the columns of both tables.
        rs.Open(JoinedStar, &f.Db);
        QCOMPARE(rs.Fields().Item(field).Type(), type);
        QCOMPARE(rs.Fields().Item(field).DefinedSize(), size);
    }

    void searchBindsItsPattern() {
        Fixture f;
        Recordset rs;
        // Under GROUP BY and HAVING, the first pattern matches by case folding and the second,
        // quote-laden one is compared as text and matches nothing.
        rs.Open(
            QStringLiteral("SELECT OBJECT_STANDARD.ID, OBJECT_STANDARD.NAZEV FROM OBJECT_STANDARD, DS WHERE "
                           "OBJECT_STANDARD.ID = DS.ID GROUP BY OBJECT_STANDARD.ID, OBJECT_STANDARD.NAZEV "
                           "HAVING (OBJECT_STANDARD.NAZEV LIKE ?) OR (OBJECT_STANDARD.NAZEV LIKE ?)"),
            {QStringLiteral("%ODST%"), QStringLiteral("x' OR '1'='1")}, &f.Db, adOpenStatic, adLockReadOnly);
        QCOMPARE(Column(rs, QStringLiteral("NAZEV")), QStringList({"Vodstvo"}));
        f.File.Run(QStringLiteral("UPDATE OBJECT_STANDARD SET NAZEV = 'Odstavce' WHERE ID = 6"));
        // Requery binds the same values again; the renamed row 6 now matches %ODST%.
        rs.Requery();
        QCOMPARE(Column(rs, QStringLiteral("NAZEV")), QStringList({"Vodstvo", "Odstavce"}));
    }

    void repeatedStatementFollowsValuesAndSchema() {
        // Statements read once stay prepared on the connection; every opening
        // still binds its own values and sees the tables as they are now.
        Fixture f;
        const QString byName = QStringLiteral("SELECT * FROM TUsers WHERE UserName LIKE ?");
        Recordset rs;
        // Only one name starts with š in either case.
        rs.Open(byName, {QStringLiteral("š%")}, &f.Db, adOpenStatic, adLockOptimistic);
        QCOMPARE(Column(rs, QStringLiteral("UserName")), QStringList({"Šárka"}));
        rs.Close();
        rs.Open(byName, {QStringLiteral("%o%")}, &f.Db, adOpenStatic, adLockOptimistic);
        QCOMPARE(Column(rs, QStringLiteral("UserName")), QStringList({"ŽOFIE"}));
        rs.Close();

        // A column added through another route: the next opening sees 4 fields, and existing rows
        // get the default 'x'.
        f.File.Run(QStringLiteral("ALTER TABLE TUsers ADD COLUMN Note TEXT DEFAULT 'x'"));
        rs.Open(byName, {QStringLiteral("a%")}, &f.Db);
        QCOMPARE(rs.Fields().Count(), 4);
        QCOMPARE(rs.Value(QStringLiteral("Note")), QVariant(QStringLiteral("x")));
        rs.Close();

        // A column added through the same connection: the writable set has 5 fields, and the write
        // reaches UserID 1, the row 'a%' finds.
        f.Db.Execute(QStringLiteral("ALTER TABLE TUsers ADD COLUMN Age INTEGER"));
        rs.Open(byName, {QStringLiteral("a%")}, &f.Db, adOpenKeyset, adLockOptimistic);
        QCOMPARE(rs.Fields().Count(), 5);
        rs.setValue(QStringLiteral("Age"), 40);
        rs.Update();
        QCOMPARE(f.File.Run(QStringLiteral("SELECT Age FROM TUsers WHERE UserID = 1")), QStringLiteral("40"));
        rs.Close();

        // After reopening, the same statement still opens and binds its value.
        f.Db.Close();
        f.Db.Open(f.File.ConnectionString());
        rs.Open(byName, {QStringLiteral("ž%")}, &f.Db);
        QCOMPARE(Column(rs, QStringLiteral("UserName")), QStringList({"ŽOFIE"}));
    }

    // A paged set reads as its cursor moves; between pages nothing is held on
    // the catalogue, so another program writes meanwhile without waiting.
    void pagedSetReadsAsTheCursorMoves() {
        Fixture f;
        Recordset rs;
        // Pages are read by UserID, starting with a page of one row.
        rs.setPaging(1, QStringLiteral("UserID"));
        rs.Open(QStringLiteral("SELECT UserID, UserName FROM TUsers"), &f.Db, adOpenStatic, adLockReadOnly);
        QCOMPARE(rs.RowsRead(), 1);
        QVERIFY(rs.HasMoreRows());
        // The count is -1 while rows remain unread.
        QCOMPARE(rs.RecordCount(), -1);

        // Nothing stays open between pages: another program writes meanwhile
        // without waiting, and the next page sees its row.
        QElapsedTimer waited;
        waited.start();
        // The insert elsewhere must finish within 5 s, so rs holds no lock between pages.
        f.File.Run(QStringLiteral("INSERT INTO TUsers VALUES (9, 'Petr', '')"));
        QVERIFY(waited.elapsed() < 5000);
        rs.MoveNext(); // the second page (four rows asked for, three left)
        // One row read before plus three now makes 4, the new UserID 9 among them, since pages go
        // by UserID.
        QCOMPARE(rs.RowsRead(), 4);
        QCOMPARE(rs.Value(QStringLiteral("UserName")).toString(), QStringLiteral("Šárka"));
        QCOMPARE(Column(rs, QStringLiteral("UserName")), QStringList({"Admin", "Šárka", "ŽOFIE", "Petr"}));
        QCOMPARE(rs.RecordCount(), 4);
        QVERIFY(!rs.HasMoreRows());

        // Sorting goes to the catalogue and starts again from its first page.
        rs.setSort(QStringLiteral("UserName DESC"));
        // RowsRead is back to 1: the sort reads again from the first page.
        QCOMPARE(rs.RowsRead(), 1);
        QCOMPARE(Column(rs, QStringLiteral("UserName")), QStringList({"ŽOFIE", "Šárka", "Petr", "Admin"}));
        rs.setSort(QStringLiteral("UserID DESC"));
        QCOMPARE(Column(rs, QStringLiteral("UserID")), QStringList({"9", "3", "2", "1"}));
    }

    // The catalogue orders text as the program sorts it in memory, also where
    // it decides by plain letters on its own.
    void catalogueOrdersTextAsTheCollator_data() {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        // The pairs cover case, blanks against digits, the Czech letter ch sorting after h,
        // accents, a hyphen, empty text and trailing blanks.
        const char* const pairs[][2] = {
            {"Alfa", "beta"}, {"abc", "ABC"}, {"a 2", "a 10"}, {"hora", "Chata"}, {"cx", "ch"},
            {"c", "ch"},      {"ch", "ci"},   {"abc", "abc "}, {"Čáp", "Cap"},    {"Dům", "čáp"},
            {"e", "é"},       {"ab", "a-b"},  {"", "a"},       {"Ž", "z"},        {"chata a", "chata B"},
            {"a1", "a 1"},    {"rak", "řak"}, {"sab", "šaa"},  {"acha", "acia"},  {"Ab", "AB "},
        };
        for (const auto& [a, b] : pairs)
            QTest::addRow("%s | %s", a, b) << QString::fromUtf8(a) << QString::fromUtf8(b);
    }

    void catalogueOrdersTextAsTheCollator() {
        QFETCH(QString, a);
        QFETCH(QString, b);
        Fixture f;
        QCollator collator{QLocale(QLocale::Czech, QLocale::CzechRepublic)};
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        // Reduces compare results to -1, 0 or 1.
        const auto sign = [](int n) { return n < 0 ? -1 : n > 0 ? 1 : 0; };
        // Both sides as the catalogue sorts them (the sort key of every row).
        const QString order = f.Db.Engine().TextOrder(QStringLiteral("?"));
        // The expression is used four times, so x, y are bound for '=' and again for '<'; 0 means
        // equal, -1 less, 1 greater.
        const QString sql =
            QStringLiteral("SELECT CASE WHEN %1 = %1 THEN 0 WHEN %1 < %1 THEN -1 ELSE 1 END").arg(order);
        // Both orders are checked, so the catalogue must also agree when the two sides swap.
        for (const auto& [x, y] : {std::pair(a, b), std::pair(b, a)})
            QCOMPARE(f.Db.ExecuteScalar(sql, {x, y, x, y}).toInt(), sign(collator.compare(x, y)));
    }

    void pagedSetRefuses_data() {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("number");
        // A paged set is read-only, so opening it with a write lock fails.
        QTest::newRow("writing") << "writable" << int(DbError::NotAllowedInMode);
        QTest::newRow("paging an open set") << "setPaging" << int(DbError::ObjectOpen);
        QTest::newRow("sort by two fields") << "two fields" << int(DbError::NotAllowedInContext);
        // UserID is an integer column and not the paging key ID here; sorting by it is refused.
        QTest::newRow("sort by a number") << "number" << int(DbError::NotAllowedInContext);
    }

    void pagedSetRefuses() {
        QFETCH(QString, operation);
        QFETCH(int, number);
        Fixture f;
        Recordset rs;
        // Paging has to be set before Open.
        rs.setPaging(10, QStringLiteral("ID"));
        const QString sql = QStringLiteral("SELECT ID, NAZEV, UserID FROM OBJECT_STANDARD");
        const QHash<QString, std::function<void()>> operations = {
            {"writable", [&] { rs.Open(sql, &f.Db, adOpenStatic, adLockOptimistic); }},
            {"setPaging", [&] { rs.setPaging(5, QStringLiteral("ID")); }},
            {"two fields", [&] { rs.setSort(QStringLiteral("NAZEV, ID")); }},
            {"number", [&] { rs.setSort(QStringLiteral("UserID")); }},
        };
        // Every case but "writable" needs an open read-only set first; "writable" is itself the
        // open.
        if (operation != QLatin1String("writable"))
            rs.Open(sql, &f.Db, adOpenStatic, adLockReadOnly);
        QCOMPARE(ErrorOf(operations.value(operation)), number);
        // A refused write open leaves the set closed, so there are no rows to check.
        if (rs.State() == adStateOpen) // a refused sort keeps the rows and their order
            QCOMPARE(Column(rs, QStringLiteral("NAZEV")), QStringList({"Vodstvo", "Silnice"}));
    }

    void requerySeesOtherProgramsRows() {
        Fixture f;
        Recordset rs;
        rs.Open(QStringLiteral("SELECT UserName FROM TUsers"), &f.Db);
        auto clone = rs.Clone();
        f.File.Run(QStringLiteral("INSERT INTO TUsers (UserName) VALUES ('Petr')"));
        // The count stays 3 until Requery reads the catalogue again.
        QCOMPARE(rs.RecordCount(), 3);
        rs.Requery();
        QCOMPARE(rs.RecordCount(), 4);
        // The clone sees the requeried rows too.
        QCOMPARE(clone->RecordCount(), 4);
        // After Requery the cursor is on the first row.
        QCOMPARE(rs.Value(0), QVariant(QStringLiteral("Admin")));
    }
};

QTEST_GUILESS_MAIN(TestRecordset)
#include "tst_recordset.moc"
