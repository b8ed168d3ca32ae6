/*
 * Tests catalogue creation by CatalogCreator, on an SQLite file or, while TestServer is active, in
 * a server database. Each test opens the new catalogue through an Inspector connection of its own
 * and checks tables, keys, properties and users, and that the query and statement texts of
 * StringTable run against it. Further tests check that bad options, an existing file or a missing
 * folder leave nothing made, and they cover the demo catalogue's content, its one-time preparation
 * and the StringTable file format. initTestCase points the XDG settings and data folders into a
 * temporary home before any test writes.
 */
#include "base/SettingsStore.h"
#include "base/StringTable.h"
#include "catalog/CatalogCreator.h"
#include "db/ServerLocation.h"
#include "support/TestCatalog.h"
#include "support/TestServer.h"
#include "tools/lumiskop-catalog/DemoCatalog.h"

#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QUuid>
#include <QtTest>

namespace {

// A plain connection on a catalogue for looking inside it: an SQLite connection
// on a file (read-only unless asked), or a session of its own on a server
// catalogue.
class Inspector {
public:
    // A UUID in the connection name lets several inspectors be open at once, each removing only
    // its own connection.
    explicit Inspector(const QString& location, bool writable = false)
        : name_(QStringLiteral("tst_catalogcreator-") + QUuid::createUuid().toString()),
          onServer_(ServerLocation::IsServerLocation(location)) {
        // The location text alone decides between server and file; TestServer opens the server
        // session, and writable has no effect there.
        if (onServer_) {
            open_ = TestServer::Open(name_, location).isOpen();
            return;
        }
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
        db.setDatabaseName(location);
        if (!writable)
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        open_ = db.open();
    }
    // database(name, false) only fetches the connection and does not reopen it. Queries taken from
    // this inspector must be destroyed before it, which holds because each test declares the
    // inspector before its queries.
    ~Inspector() {
        QSqlDatabase::database(name_, false).close();
        QSqlDatabase::removeDatabase(name_);
    }
    // A copy would remove the same named connection a second time in its destructor.
    Inspector(const Inspector&) = delete;
    Inspector& operator=(const Inspector&) = delete;

    bool IsOpen() const { return open_; }
    bool OnServer() const { return onServer_; }

    // A query on the connection, for statements run one after another.
    QSqlQuery Query() const { return QSqlQuery(QSqlDatabase::database(name_, false)); }

    // Runs a statement; the query tells whether it ran (isActive) and carries
    // the error otherwise.
    QSqlQuery Run(const QString& sql) const {
        QSqlQuery query(QSqlDatabase::database(name_, false));
        query.exec(sql);
        return query;
    }

    // The first column of the first row, or an invalid QVariant when the statement gives no row or
    // fails.
    QVariant Scalar(const QString& sql) const {
        QSqlQuery query = Run(sql);
        return query.next() ? query.value(0) : QVariant();
    }

    QStringList Column(const QString& sql) const {
        QStringList values;
        QSqlQuery query = Run(sql);
        while (query.next()) {
            values << query.value(0).toString();
        }
        return values;
    }

    // The catalogue's tables (without the search index's), in lower case:
    // a server keeps unquoted names so.
    QSet<QString> Tables() const {
        // A server lists base tables of the current schema; SQLite lists sqlite_master without its
        // internal tables and the OBJECT_STANDARD_FTS search index tables.
        const QStringList names = Column(
            onServer_
                ? QStringLiteral("SELECT table_name FROM information_schema.tables WHERE table_schema = "
                                 "current_schema() AND table_type = 'BASE TABLE'")
                : QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE "
                                 "'sqlite_%' AND name NOT LIKE 'OBJECT_STANDARD_FTS%'"));
        QSet<QString> tables;
        for (const QString& name : names)
            tables.insert(name.toLower());
        return tables;
    }

    // The columns of a table in their order, in lower case.
    QStringList Columns(const QString& table) const {
        // The table name goes into the statement text, so it must be one of the test's fixed
        // names; lower() matches the folded names kept by a server.
        const QStringList names = Column(
            onServer_
                ? QStringLiteral("SELECT column_name FROM information_schema.columns WHERE table_schema = "
                                 "current_schema() AND table_name = lower('%1') ORDER BY ordinal_position")
                      .arg(table)
                : QStringLiteral("SELECT name FROM pragma_table_info('%1') ORDER BY cid").arg(table));
        QStringList lower;
        for (const QString& name : names)
            lower << name.toLower();
        return lower;
    }

    // Counts the columns in the table's primary key: on a server the entries of the primary
    // index's key array, in SQLite the columns with pk > 0. A single-column key gives 1.
    qint64 KeyColumns(const QString& table) const {
        return Scalar(onServer_
                          ? QStringLiteral("SELECT count(*) FROM pg_index i JOIN pg_class c ON c.oid = "
                                           "i.indrelid AND c.relname = lower('%1') JOIN unnest(i.indkey) "
                                           "k ON true WHERE i.indisprimary")
                                .arg(table)
                          : QStringLiteral("SELECT count(*) FROM pragma_table_info('%1') WHERE pk > 0")
                                .arg(table))
            .toLongLong();
    }

private:
    QString name_;
    bool onServer_ = false;
    bool open_ = false;
};

// Every '?' is replaced, e.g. "(ID = ?)" with 5 becomes "(ID = 5)".
QString WithRecord(QString sql, qint32 id) {
    return sql.replace(u'?', QString::number(id));
}

// Fills the search template the way the record manager does.
QString SearchStatement(qint32 term, qint32 owner, const QString& keyword) {
    // Entry 1000 is the search template. A zero term or owner puts " <> 0" in place, so that
    // filter passes every row, and term 12 gives " = 12"; the keyword goes in as given.
    QString sql = StringTable::Load(1000);
    sql.replace(QStringLiteral("<<KLASIF>>"),
                term ? QStringLiteral(" = %1").arg(term) : QStringLiteral(" <> 0"));
    sql.replace(QStringLiteral("<<USER>>"),
                owner ? QStringLiteral(" = %1").arg(owner) : QStringLiteral(" <> 0"));
    sql.replace(QStringLiteral("<<KEYWORD>>"), keyword);
    return sql;
}

// The columns the record query takes from one table, in query order.
QStringList RecordQueryColumns(const QString& table) {
    QStringList columns;
    // Collects "TABLE.column" names from the select list of entry 1001, the part before the first
    // " FROM ", e.g. "DS.K_TYP_DS" gives "k_typ_ds"; \b keeps a longer name ending in the table
    // name from matching.
    const QRegularExpression qualified(QStringLiteral("\\b%1\\.(\\w+)").arg(table));
    const QString select = StringTable::Load(1001).section(QStringLiteral(" FROM "), 0, 0);
    for (const auto& match : qualified.globalMatch(select)) {
        columns << match.captured(1).toLower();
    }
    return columns;
}

// Every table a new catalogue must hold apart from the search index, in the names the statements
// use.
const QStringList AllTables = {"TProperties",     "TUsers",    "C_JAZYK",   "C_ZNAKS",   "C_DUVOD",
                               "C_PODM",          "C_FORMATY", "C_PSCHEMA", "C_PODKLAD", "C_REF",
                               "C_VREF",          "C_NREF",    "C_CET",     "C_PRESNH",  "C_TERM",
                               "JAZYK",           "DUVOD",     "POUZ",      "FORMAT",    "PROSTOR_SCHEMA",
                               "PODKLAD",         "REFSYST",   "VREFSYST",  "NREFSYST",  "KLASIF",
                               "OBJECT_STANDARD", "DS",        "ODKAZ",     "HISTORIE"};

} // namespace

class TestCatalogCreator : public QObject {
    Q_OBJECT

private slots:
    // The variables must be set before any settings store or data path is opened, or the user's
    // own files would be written.
    void initTestCase() {
        // The demo preparation writes the user's settings and data folder: keep
        // both inside a folder of this run, also when the test is started by hand.
        QVERIFY(home_.isValid());
        qputenv("XDG_CONFIG_HOME", home_.filePath(QStringLiteral("config")).toUtf8());
        qputenv("XDG_DATA_HOME", home_.filePath(QStringLiteral("data")).toUtf8());
    }

    void everyTableExistsWithAPrimaryKey() {
        TestCatalog catalog;
        QVERIFY2(catalog.IsValid(), qPrintable(catalog.ErrorText()));
        Inspector db(catalog.Path());
        QVERIFY(db.IsOpen());

        // The search index (a table with tables of its own) is checked by its own test.
        QSet<QString> expected;
        for (const QString& table : AllTables)
            expected.insert(table.toLower());
        // The set must match exactly: a missing table or an extra one fails.
        QCOMPARE(db.Tables(), expected);
        for (const QString& table : AllTables)
            QVERIFY2(db.KeyColumns(table) == 1, qPrintable(table));
    }

    // A new record is saved by copying every column of each table from the
    // joined record, so the tables must hold exactly what the record query
    // selects, in the same order.
    void recordTablesMatchTheRecordQuery() {
        TestCatalog catalog;
        QVERIFY2(catalog.IsValid(), qPrintable(catalog.ErrorText()));
        Inspector db(catalog.Path());

        // OBJECT_STANDARD holds exactly the 31 columns the record query takes from it, in the same
        // order.
        const QStringList general = db.Columns(QStringLiteral("OBJECT_STANDARD"));
        QCOMPARE(general.size(), 31);
        QCOMPARE(general, RecordQueryColumns(QStringLiteral("OBJECT_STANDARD")));

        const QStringList dataSet = db.Columns(QStringLiteral("DS"));
        QCOMPARE(dataSet.size(), 29);
        // DS holds its own id first, which the record query does not take from DS; the other 28
        // columns follow in query order.
        QCOMPARE(dataSet.first(), QStringLiteral("id"));
        QCOMPARE(dataSet.mid(1), RecordQueryColumns(QStringLiteral("DS")));
    }

    // LastID starts at MinID - 1, here 999, so the first record gets 1000.
    void propertiesAndAdministrator() {
        CatalogCreator::Options options;
        options.Guarantee = QStringLiteral("GAR-01");
        options.MinID = 1000;
        options.MaxID = 1999;
        TestCatalog catalog(options);
        QVERIFY2(catalog.IsValid(), qPrintable(catalog.ErrorText()));
        Inspector db(catalog.Path());

        QMap<QString, QString> properties;
        QSqlQuery rows = db.Run(QStringLiteral("SELECT Name, PropertyValue FROM TProperties"));
        while (rows.next()) {
            properties.insert(rows.value(0).toString(), rows.value(1).toString());
        }
        const QMap<QString, QString> expected = {
            {"AppName", "Lumiskop.1"}, {"DBVersion", "BETA01"}, {"minID", "1000"},
            {"MaxID", "1999"},         {"LastID", "999"},       {"Guarantee", "GAR-01"},
        };
        QCOMPARE(properties, expected);

        // A new catalogue holds a single user, Admin, with no password.
        QSqlQuery users = db.Run(QStringLiteral("SELECT UserName, Password IS NULL FROM TUsers"));
        QVERIFY(users.next());
        QCOMPARE(users.value(0).toString(), QStringLiteral("Admin"));
        QCOMPARE(users.value(1).toInt(), 1);
        QVERIFY(!users.next());
    }

    // The catalogue used to compare property and user names without regard to
    // case; lookups and the uniqueness of user names still do.
    void namesCompareWithoutCase() {
        TestCatalog catalog;
        QVERIFY2(catalog.IsValid(), qPrintable(catalog.ErrorText()));
        // Writable, because the test inserts users.
        Inspector db(catalog.Path(), true);
        // A file compares names without case itself; on a server the program
        // finds users and properties by name itself (the schema says why).
        if (!db.OnServer()) {
            // In a file, 'LASTID' and 'admin' still find 'LastID' and 'Admin'; a new catalogue
            // with default options stores LastID "0".
            QCOMPARE(db.Scalar(QStringLiteral("SELECT PropertyValue FROM TProperties WHERE Name = 'LASTID'"))
                         .toString(),
                     QStringLiteral("0"));
            QCOMPARE(
                db.Scalar(QStringLiteral("SELECT count(*) FROM TUsers WHERE UserName = 'admin'")).toInt(), 1);
        }
        // A user name is unique whatever its letter case, and a new user is numbered.
        QVERIFY(!db.Run(QStringLiteral("INSERT INTO TUsers (UserName) VALUES ('ADMIN')")).isActive());
        const QString insert = QStringLiteral("INSERT INTO TUsers (UserName) VALUES ('novy')");
        QVERIFY(db.Run(insert).isActive());
        // The new user gets a UserID above 1 without one being given.
        QVERIFY(db.Scalar(QStringLiteral("SELECT UserID FROM TUsers WHERE UserName = 'novy'")).toInt() > 1);
    }

    void refusesToOverwriteAnExistingFile() {
        if (TestServer::IsActive())
            QSKIP("Files only; a server catalogue is made only in an empty database.");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("existing.lumiskop"));
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("not a catalogue");
        }
        QString error;
        // Create fails, names the path in its error and leaves the file's content untouched.
        QVERIFY(!CatalogCreator::Create(path, {}, error));
        QVERIFY(error.contains(path));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("not a catalogue"));
    }

    void rejectsBadOptionsAndLeavesNoFile_data() {
        QTest::addColumn<QString>("guarantee");
        QTest::addColumn<qint32>("minID");
        QTest::addColumn<qint32>("maxID");
        QTest::addColumn<bool>("demo");
        // The rows: MinID 0 is refused since 0 means no record, MinID above MaxID is refused, a
        // blank guarantor is refused, 51 characters are over the limit, and the demo samples need
        // more than three IDs.
        QTest::newRow("identifier 0 means no record") << "G" << 0 << 10 << false;
        QTest::newRow("range upside down") << "G" << 10 << 9 << false;
        QTest::newRow("no guarantor") << " " << 1 << 10 << false;
        QTest::newRow("guarantor too long") << QString(51, u'G') << 1 << 10 << false;
        QTest::newRow("range too small for the samples") << "G" << 1 << 3 << true;
    }

    void rejectsBadOptionsAndLeavesNoFile() {
        QFETCH(QString, guarantee);
        QFETCH(qint32, minID);
        QFETCH(qint32, maxID);
        QFETCH(bool, demo);
        QString error;
        // Aggregate order: guarantor, MinID, MaxID, then three members left at their defaults.
        CatalogCreator::Options options{guarantee, minID, maxID, {}, 0, {}};
        // WithSamples adds the demo samples to the options, which raises how many IDs the range
        // must hold.
        if (demo)
            options = DemoCatalog::WithSamples(options);
        if (TestServer::IsActive()) {
            // Nothing is made on the server either: no database to connect to.
            const QString location = TestServer::NewLocation();
            // The guard drops the database also when a check fails and returns early.
            const auto drop = qScopeGuard([&location] { TestServer::Drop(location); });
            QVERIFY(!CatalogCreator::CreateOnServer(location, QString(), options, error));
            QVERIFY(!error.isEmpty());
            // An inspector that cannot open shows nothing was made on the server.
            QVERIFY(!Inspector(location).IsOpen());
            return;
        }
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("bad.lumiskop"));
        QVERIFY(!CatalogCreator::Create(path, options, error));
        QVERIFY(!error.isEmpty());
        // A failed Create leaves no partial file behind.
        QVERIFY(!QFile::exists(path));
    }

    void aMissingFolderIsAnError() {
        if (TestServer::IsActive())
            QSKIP("Files only.");
        QTemporaryDir dir;
        // Create does not make missing parent folders.
        const QString path = dir.filePath(QStringLiteral("no/such/folder/c.lumiskop"));
        QString error;
        QVERIFY(!CatalogCreator::Create(path, {}, error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!QFile::exists(path));
    }

    // Every query and statement of the code-list catalogue runs against a new
    // catalogue; the item queries give items, the multi-choice ones without the
    // "nothing chosen" item, the single-choice ones with it.
    void codeListTextsRunOnANewCatalogue() {
        TestCatalog catalog;
        QVERIFY2(catalog.IsValid(), qPrintable(catalog.ErrorText()));
        Inspector db(catalog.Path());

        // Entry 10000 holds the count of multi-choice lists; list i keeps its name at 10000 +
        // 100i, items at +1, the association query at +2 and the delete statement at +3; e.g. list
        // 2 uses 10200..10203.
        const qint32 multiCount = StringTable::Load(10000).toInt();
        QCOMPARE(multiCount, 11);
        for (qint32 i = 1; i <= multiCount; ++i) {
            const QString name = StringTable::Load(10000 + 100 * i);
            QSqlQuery items = db.Run(StringTable::Load(10001 + 100 * i));
            QVERIFY2(items.isActive(), qPrintable(name + ": " + items.lastError().text()));
            QCOMPARE(items.record().fieldName(0).toUpper(), QStringLiteral("ID"));
            QCOMPARE(items.record().fieldName(1).toUpper(), QStringLiteral("DESCRIPTION"));
            qint32 rows = 0;
            while (items.next()) {
                ++rows;
                // "0" is reserved for the "nothing chosen" item, which multi-choice lists must not
                // return.
                QVERIFY2(items.value(0).toString() != u"0", qPrintable(name));
                QVERIFY2(!items.value(1).toString().isEmpty(), qPrintable(name));
            }
            // More than one item shows the list was filled when the catalogue was made.
            QVERIFY2(rows > 1, qPrintable(name));

            // Record 1 need not exist; only that the statement runs and the names of its first two
            // columns are checked.
            QSqlQuery association = db.Run(WithRecord(StringTable::Load(10002 + 100 * i), 1));
            QVERIFY2(association.isActive(), qPrintable(name + ": " + association.lastError().text()));
            QCOMPARE(association.record().fieldName(0).toUpper(), QStringLiteral("GROUPID"));
            QCOMPARE(association.record().fieldName(1).toUpper(), QStringLiteral("ID"));
        }

        const qint32 singleCount = StringTable::Load(20000).toInt();
        QCOMPARE(singleCount, 3);
        for (qint32 j = 1; j <= singleCount; ++j) {
            const QString name = StringTable::Load(20000 + 100 * j);
            // Single-choice lists follow the same scheme from 20000 and must include code "0".
            const QStringList codes = db.Column(StringTable::Load(20001 + 100 * j));
            QVERIFY2(codes.size() > 1, qPrintable(name));
            QVERIFY2(codes.contains(QStringLiteral("0")), qPrintable(name));
        }
    }

    void deleteStatementsRun() {
        // Demo content gives the delete statements rows to remove.
        TestCatalog catalog(TestCatalog::DemoOptions());
        QVERIFY2(catalog.IsValid(), qPrintable(catalog.ErrorText()));
        Inspector writer(catalog.Path(), true);
        QVERIFY(writer.IsOpen());
        {
            QSqlQuery query = writer.Query();
            for (qint32 i = 1; i <= 11; ++i) {
                QVERIFY2(query.exec(WithRecord(StringTable::Load(10003 + 100 * i), 1)),
                         qPrintable(query.lastError().text()));
            }
            // After the delete statements for record 1, none of these tables keeps a row for it.
            for (const char* table : {"JAZYK", "DUVOD", "POUZ", "FORMAT", "PROSTOR_SCHEMA", "PODKLAD",
                                      "REFSYST", "VREFSYST", "NREFSYST", "KLASIF"}) {
                QVERIFY(query.exec(QStringLiteral("SELECT count(*) FROM %1 WHERE ID = 1").arg(table)));
                QVERIFY(query.next());
                QVERIFY2(query.value(0).toInt() == 0, table);
            }
            // A record's links go with the record.
            QVERIFY(query.exec(QStringLiteral("DELETE FROM DS WHERE ID = 1")));
            QVERIFY(query.exec(QStringLiteral("DELETE FROM OBJECT_STANDARD WHERE ID = 1")));
            QVERIFY(query.exec(QStringLiteral("SELECT count(*) FROM ODKAZ WHERE ID = 1")));
            QVERIFY(query.next());
            QCOMPARE(query.value(0).toInt(), 0);
            QVERIFY(query.exec(QStringLiteral("SELECT count(*) FROM ODKAZ")));
            QVERIFY(query.next());
            QVERIFY(query.value(0).toInt() > 0);
        }
    }

    void recordQueriesRun() {
        TestCatalog catalog;
        QVERIFY2(catalog.IsValid(), qPrintable(catalog.ErrorText()));
        Inspector db(catalog.Path());
        // Entries 1002 and 1001 are the same text, so checking one covers both.
        QCOMPARE(StringTable::Load(1002), StringTable::Load(1001));

        QSqlQuery record = db.Run(WithRecord(StringTable::Load(1001), 1));
        QVERIFY2(record.isActive(), qPrintable(record.lastError().text()));
        // Fifty-nine fields with NAZEV first; record 1 does not exist in a plain catalogue, so no
        // row comes back, but the query must still run.
        QCOMPARE(record.record().count(), 59);
        QCOMPARE(record.record().fieldName(0).toUpper(), QStringLiteral("NAZEV"));
        // Fields are addressed by name: one ID only, and no other name twice.
        QSet<QString> names;
        for (int i = 0; i < record.record().count(); ++i) {
            names.insert(record.record().fieldName(i).toUpper());
        }
        // Fifty-nine distinct upper-case names prove that no name appears twice, which reading
        // fields by name needs.
        QCOMPARE(names.size(), 59);
        QVERIFY(!record.next());

        // No filter chosen gives "  <> 0" twice; the template must still be valid.
        QSqlQuery search = db.Run(SearchStatement(0, 0, QStringLiteral("%")));
        QVERIFY2(search.isActive(), qPrintable(search.lastError().text()));
        // With both filters at " <> 0" and "%" as the keyword, the search still runs and gives
        // four columns.
        QCOMPARE(search.record().count(), 4);
    }

    void demoContent() {
        CatalogCreator::Options options = TestCatalog::DemoOptions();
        // A range away from 1 shows that record IDs start at MinID rather than at a fixed number.
        options.MinID = 5000;
        options.MaxID = 5999;
        TestCatalog catalog(options);
        QVERIFY2(catalog.IsValid(), qPrintable(catalog.ErrorText()));
        Inspector db(catalog.Path());

        // The demo adds two users without passwords after Admin.
        QCOMPARE(
            db.Column(QStringLiteral("SELECT UserName FROM TUsers WHERE Password IS NULL ORDER BY UserID")),
            QStringList({"Admin", "novak", "svobodova"}));
        const QStringList ids = db.Column(QStringLiteral("SELECT ID FROM OBJECT_STANDARD ORDER BY ID"));
        // The demo makes six to ten records from MinID upwards, and LastID equals the highest ID.
        QVERIFY(ids.size() >= 6 && ids.size() <= 10);
        QCOMPARE(ids.first().toInt(), 5000);
        QCOMPARE(db.Scalar(QStringLiteral("SELECT PropertyValue FROM TProperties WHERE Name = 'LastID'"))
                     .toString(),
                 ids.last());
        // Data sets of both types 1 and 2 appear.
        QCOMPARE(db.Column(QStringLiteral("SELECT DISTINCT K_TYP_DS FROM DS ORDER BY 1")),
                 QStringList({"1", "2"}));
        // Counts records whose UserID has no user or whose ID_User differs from the guarantor; 0
        // means every record has both right.
        QCOMPARE(db.Scalar(QStringLiteral(
                               "SELECT count(*) FROM OBJECT_STANDARD o LEFT JOIN TUsers u ON u.UserID = "
                               "o.UserID WHERE u.UserID IS NULL OR o.ID_User <> '%1'")
                               .arg(options.Guarantee))
                     .toInt(),
                 0);

        for (const QString& id : ids) {
            const qint32 record = id.toInt();
            QSqlQuery joined = db.Run(WithRecord(StringTable::Load(1001), record));
            QVERIFY2(joined.next(), qPrintable(id));
            QVERIFY(!joined.value(QStringLiteral("NAZEV")).toString().isEmpty());
            QCOMPARE(joined.value(QStringLiteral("K_TYP_OBJ")).toInt(), 1);

            // Classified the way the classification list reads it.
            QSqlQuery terms = db.Run(WithRecord(StringTable::Load(11102), record));
            QVERIFY2(terms.next(), qPrintable(id));
            QCOMPARE(terms.value(QStringLiteral("GROUPID")).toInt(), record);

            QVERIFY(
                db.Scalar(WithRecord(QStringLiteral("SELECT count(*) FROM HISTORIE WHERE (ID = ?)"), record))
                    .toInt() > 0);
            // The link queries alias My_ODKAZ as ID; the filter must still
            // select by the record column.
            for (const qint32 entry : {30201, 30301, 30501}) {
                // Each row's GROPUID must be this record, so the filter picked the record's own
                // links.
                QSqlQuery links = db.Run(WithRecord(StringTable::Load(entry), record));
                QVERIFY(links.isActive());
                while (links.next()) {
                    QCOMPARE(links.value(QStringLiteral("GROPUID")).toInt(), record);
                }
            }
        }

        // The search finds every record with no filter, and narrows by term,
        // owner and keyword.
        QCOMPARE(db.Column(SearchStatement(0, 0, QStringLiteral("%"))).size(), ids.size());
        const qint32 novak =
            db.Scalar(QStringLiteral("SELECT UserID FROM TUsers WHERE UserName = 'novak'")).toInt();
        // The owner must have some records but not all, so that the filter really narrows.
        const qint32 novakRecords =
            db.Scalar(QStringLiteral("SELECT count(*) FROM OBJECT_STANDARD WHERE UserID = %1").arg(novak))
                .toInt();
        QVERIFY(novakRecords > 0 && novakRecords < ids.size());
        QCOMPARE(db.Column(SearchStatement(0, novak, QStringLiteral("%"))).size(), novakRecords);
        const qint32 term = db.Scalar(QStringLiteral("SELECT min(ID_TERM) FROM KLASIF")).toInt();
        // Counts distinct records with the smallest term; the search gives one row per record, not
        // one per KLASIF row.
        const qint32 termRecords =
            db.Scalar(QStringLiteral("SELECT count(DISTINCT ID) FROM KLASIF WHERE ID_TERM = %1").arg(term))
                .toInt();
        QVERIFY(termRecords < ids.size());
        QCOMPARE(db.Column(SearchStatement(term, 0, QStringLiteral("%"))).size(), termRecords);
        const QString name =
            db.Scalar(QStringLiteral("SELECT NAZEV FROM OBJECT_STANDARD WHERE ID = %1").arg(ids.last()))
                .toString();
        // The last record's name as keyword finds that record alone.
        QCOMPARE(db.Column(SearchStatement(0, 0, name)), QStringList(ids.last()));
    }

    void prepareDemoCreatesOnceAndRespectsChosenSettings() {
        const auto store = SettingsStore::Open();
        // Stops here if the store is outside the test home, since Prepare would write the user's
        // real settings.
        QVERIFY2(store->fileName().startsWith(home_.path()), "the settings store would not be a test store");
        QVERIFY(DemoCatalog::Path().startsWith(home_.path()));
        // No Database section exists yet, which is what allows the first Prepare to write one.
        QVERIFY(!SettingsStore::HasSection(SettingsStore::DatabaseSection));

        QString error;
        // The first Prepare creates the demo file and writes its path as the catalogue location.
        auto first = DemoCatalog::Prepare(error);
        QVERIFY2(first.has_value(), qPrintable(error));
        QVERIFY(first->CatalogCreated);
        QVERIFY(first->SettingsWritten);
        QVERIFY(QFile::exists(first->Path));
        QCOMPARE(SettingsStore::Open()->value(QStringLiteral("Database/DatabaseFile")).toString(),
                 first->Path);

        // A user who has chosen another catalogue keeps it; the demo stays as it is.
        {
            // The block ends this store's life before Prepare opens its own.
            const auto chosen = SettingsStore::Open();
            chosen->setValue(QStringLiteral("Database/DatabaseFile"), QStringLiteral("/elsewhere.lumiskop"));
        }
        // The demo already exists and another catalogue is chosen, so the second Prepare neither
        // creates nor writes anything.
        auto second = DemoCatalog::Prepare(error);
        QVERIFY2(second.has_value(), qPrintable(error));
        QVERIFY(!second->CatalogCreated);
        QVERIFY(!second->SettingsWritten);
        QCOMPARE(SettingsStore::Open()->value(QStringLiteral("Database/DatabaseFile")).toString(),
                 QStringLiteral("/elsewhere.lumiskop"));
    }

    void stringTableEntries() {
        QCOMPARE(StringTable::Load(10000), QStringLiteral("11"));
        QCOMPARE(StringTable::Load(11105), QStringLiteral("3"));
        QCOMPARE(StringTable::Load(102),
                 QStringLiteral(
                     "Prosím kontaktujte svého správce popřípadě přímo dodavatele aplikace firmu Velmora."));
        QCOMPARE(StringTable::Load(101),
                 QStringLiteral("Tlačítkem \"Připojit databázi\" lze připojit nezbytnou databázi"));
        QCOMPARE(StringTable::Load(11102),
                 QStringLiteral(
                     "SELECT ID AS GROUPID, ID_TERM AS ID, SUPER_TERM_ID AS SUBID, K_TEZAUR AS TYPETEZAUR "
                     "FROM KLASIF WHERE (K_TEZAUR = 3) AND (SUPER_TERM_ID = 0) AND  (ID = ?)"));
        // Entries absent from the table give an empty string.
        QVERIFY(StringTable::Load(103).isEmpty());
        QVERIFY(StringTable::Load(0).isEmpty());
    }

    void stringTableFileFormat() {
        QTest::ignoreMessage(QtWarningMsg, "StringTable: line 6 is not \"number<TAB>text\"");
        QTest::ignoreMessage(QtWarningMsg, "StringTable: line 7 is not \"number<TAB>text\"");
        const auto table = StringTable::Parse(u"# comment\r\n"
                                              u"\n"
                                              u"7\tfirst\\r\\nsecond\\tcell \\\\ end\r\n"
                                              u"8\tC:\\path\n"
                                              u"9\t\n"
                                              u"x\tnot a number\n"
                                              u"no tab\n");
        // Only entries 7, 8 and 9 are valid; the line with a number that does not parse and the
        // line without a tab are dropped.
        QCOMPARE(table.size(), 3);
        QCOMPARE(table.value(7), QStringLiteral("first\r\nsecond\tcell \\ end"));
        QCOMPARE(table.value(8), QStringLiteral("C:\\path"));
        QVERIFY(table.contains(9));
        QVERIFY(table.value(9).isEmpty());
    }

private:
    // The temporary home lives as long as the test object, so the XDG paths set in initTestCase
    // stay valid through every test.
    QTemporaryDir home_;
};

QTEST_MAIN(TestCatalogCreator)
#include "tst_catalogcreator.moc"
