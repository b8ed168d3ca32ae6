/*
 * Compares JetFile with expected JSON files written by an independent reader of the same test
 * databases. The comparison covers table names, each column's name, type, size and nullability,
 * row counts and every value. Other slots check that dates come back as UTC midnight, how
 * passwords are accepted or refused, and that unreadable or damaged files throw SourceError with a
 * matching message. TypeName and AsJson bring JetFile's types and values into the form the JSON
 * files use. ReadEverything forces a full read so that damage anywhere comes to light.
 */
#include "jet/JetFile.h"
#include "jet/SourceError.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QUuid>
#include <QtTest>

namespace {

QString DataFile(const QString& name) {
    // LUMISKOP_SOURCE_DIR is joined to a string literal, so the data is read from the source tree.
    return QStringLiteral(LUMISKOP_SOURCE_DIR "/tests/data/access/") + name;
}

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    // A missing or unreadable file yields an empty array, which callers catch through an empty
    // JSON object or a size check.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The type names the independent reader gives in the expected files.
QString TypeName(SourceColumnType type) {
    switch (type) {
    case SourceColumnType::Boolean:
        return QStringLiteral("boolean");
    case SourceColumnType::Byte:
        return QStringLiteral("byte");
    case SourceColumnType::Integer:
        return QStringLiteral("integer");
    case SourceColumnType::Long:
        return QStringLiteral("long");
    case SourceColumnType::Currency:
        return QStringLiteral("currency");
    case SourceColumnType::Single:
        return QStringLiteral("float");
    case SourceColumnType::Double:
        return QStringLiteral("double");
    case SourceColumnType::DateTime:
        return QStringLiteral("datetime");
    case SourceColumnType::Binary:
        return QStringLiteral("binary");
    case SourceColumnType::Text:
        return QStringLiteral("text");
    case SourceColumnType::Ole:
        return QStringLiteral("ole");
    case SourceColumnType::Memo:
        return QStringLiteral("memo");
    case SourceColumnType::ReplicationId:
        return QStringLiteral("repid");
    case SourceColumnType::Numeric:
        return QStringLiteral("numeric");
    case SourceColumnType::Other:
        break;
    }
    return QStringLiteral("other");
}

// A value as the expected files write it: dates as UTC ISO text with
// milliseconds, binary values as their byte count.
QJsonValue AsJson(const QVariant& value) {
    if (value.isNull())
        return QJsonValue::Null;
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        // The format writes a literal Z whatever the date's time spec, so the text matches only if
        // JetFile returns UTC dates, as datesKeepTheirValue requires.
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ"));
    case QMetaType::QByteArray:
        // Binary values are compared by byte count only, so different contents of equal length
        // still pass.
        return static_cast<double>(value.toByteArray().size());
    case QMetaType::QUuid:
        return value.toUuid().toString();
    case QMetaType::Float:
        return static_cast<double>(value.toFloat());
    default:
        return QJsonValue::fromVariant(value);
    }
}

// Opens the file and reads every table, so that a damaged part anywhere is met.
void ReadEverything(const QString& path, const QString& password) {
    const JetFile file(path, password);
    for (const QString& table : file.TableNames()) {
        file.Columns(table);
        // The callback keeps nothing and returns true, as the collecting reader below does, so
        // that every row is asked for.
        file.ReadRows(table, [](const QVariantList&) { return true; });
    }
}

} // namespace

class tst_JetFile : public QObject {
    Q_OBJECT

private slots:
    void readsWhatTheIndependentReaderReads_data();
    void readsWhatTheIndependentReaderReads();
    void datesKeepTheirValue();
    void password_data();
    void password();
    void refusesFilesItCannotRead_data();
    void refusesFilesItCannotRead();

private:
    // Holds the files that refusesFilesItCannotRead writes, one per data row; QTemporaryDir
    // removes them when the test object is destroyed.
    QTemporaryDir dir_;
};

void tst_JetFile::readsWhatTheIndependentReaderReads_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::newRow("types") << "jet4-types"
                           << "";
    QTest::newRow("decimal and memo") << "jet4-numeric"
                                      << "";
    // The protected file is opened with its right password, so its contents must match as well.
    QTest::newRow("password") << "jet4-password"
                              << "password";
}

void tst_JetFile::readsWhatTheIndependentReaderReads() {
    QFETCH(QString, name);
    QFETCH(QString, password);
    const QJsonObject expected =
        QJsonDocument::fromJson(ReadAll(DataFile(name + QStringLiteral(".expected.json"))))
            .object()[u"tables"]
            .toObject();
    QVERIFY(!expected.isEmpty());

    const JetFile file(DataFile(name + QStringLiteral(".mdb")), password);
    // The list is sorted because QJsonObject::keys comes back sorted, while the order of
    // TableNames is not under test.
    QStringList tables = file.TableNames();
    tables.sort();
    QCOMPARE(tables, expected.keys());
    for (const QString& table : tables) {
        const QJsonObject want = expected[table].toObject();
        const QList<SourceColumn> columns = file.Columns(table);
        const QJsonArray wantColumns = want[u"columns"].toArray();
        QCOMPARE(columns.size(), wantColumns.size());
        // Columns are compared by position, so JetFile must return them in the order the expected
        // file lists them.
        for (qsizetype i = 0; i < columns.size(); ++i) {
            const QJsonObject column = wantColumns[i].toObject();
            const QString where = table + u'.' + columns[i].Name;
            QVERIFY2(columns[i].Name == column[u"name"].toString(), qPrintable(where));
            QVERIFY2(TypeName(columns[i].Type) == column[u"type"].toString(), qPrintable(where));
            QVERIFY2(columns[i].Size == column[u"size"].toInt(), qPrintable(where));
            QVERIFY2(columns[i].Nullable == column[u"nullable"].toBool(), qPrintable(where));
        }
        // RowCount is checked apart from ReadRows, so the stored count and the rows actually read
        // must each agree.
        QCOMPARE(file.RowCount(table), want[u"rowCount"].toInteger());

        QList<QVariantList> rows;
        file.ReadRows(table, [&rows](const QVariantList& values) {
            rows << values;
            return true;
        });
        const QJsonArray wantRows = want[u"rows"].toArray();
        QCOMPARE(rows.size(), wantRows.size());
        for (qsizetype r = 0; r < rows.size(); ++r) {
            for (qsizetype i = 0; i < columns.size(); ++i) {
                const QJsonValue got = AsJson(rows[r][i]);
                // Each expected row is an object looked up by column name, while each row read is
                // a list in column order.
                const QJsonValue wanted = wantRows[r].toObject()[columns[i].Name];
                const QString where =
                    QStringLiteral("%1 row %2 %3: %4 instead of %5")
                        .arg(table)
                        .arg(r)
                        .arg(columns[i].Name, got.toVariant().toString(), wanted.toVariant().toString());
                // QJsonValue equality also compares types, so a number read where the file holds
                // text fails here.
                QVERIFY2(got == wanted, qPrintable(where));
            }
        }
    }
}

void tst_JetFile::datesKeepTheirValue() {
    // Both rows of the types file hold whole days; the moment must come back
    // as that wall-clock day whatever the machine's time zone.
    const JetFile file(DataFile(QStringLiteral("jet4-types.mdb")), QString());
    QList<QDateTime> dates;
    file.ReadRows(QStringLiteral("Table1"), [&](const QVariantList& values) {
        // Index 6 is where this file's date column sits, so a change to the file's columns moves
        // it.
        dates << values[6].toDateTime();
        return true;
    });
    // The dates are compared as UTC midnight; a reader applying the local zone would shift the
    // moment by the machine's offset and fail anywhere not at UTC.
    QCOMPARE(dates, (QList<QDateTime>{QDateTime(QDate(1974, 9, 21), QTime(0, 0), Qt::UTC),
                                      QDateTime(QDate(1981, 12, 12), QTime(0, 0), Qt::UTC)}));
}

void tst_JetFile::password_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("refusal"); // empty: opens
    QTest::newRow("right") << "jet4-password"
                           << "password"
                           << "";
    QTest::newRow("wrong") << "jet4-password"
                           << "heslo123"
                           << "Heslo databáze 'jet4-password.mdb' není správné.";
    QTest::newRow("letter case matters") << "jet4-password"
                                         << "Password"
                                         << "Heslo databáze 'jet4-password.mdb' není správné.";
    QTest::newRow("none") << "jet4-password"
                          << ""
                          << "Databáze 'jet4-password.mdb' je chráněna heslem; zadejte heslo databáze.";
    // A password given for a file that has none is ignored, and the file opens.
    QTest::newRow("any for a file without one") << "jet4-types"
                                                << "password"
                                                << "";
}

void tst_JetFile::password() {
    QFETCH(QString, file);
    QFETCH(QString, password);
    QFETCH(QString, refusal);
    try {
        const JetFile jet(DataFile(file + QStringLiteral(".mdb")), password);
        // This is reached only when the constructor did not throw, so any row with a refusal fails
        // here.
        QVERIFY2(refusal.isEmpty(), "opened with a password it should refuse");
        QVERIFY(!jet.TableNames().isEmpty());
    } catch (const SourceError& error) {
        QCOMPARE(error.Text(), refusal);
        // Every refusal in these rows concerns the password, so the flag must be set as well as
        // the text matching exactly.
        QVERIFY(error.IsPasswordRefusal());
    }
}

void tst_JetFile::refusesFilesItCannotRead_data() {
    QTest::addColumn<QByteArray>("content"); // empty with a name: the file is not there
    QTest::addColumn<QString>("refusal");
    const QByteArray types = ReadAll(DataFile(QStringLiteral("jet4-types.mdb")));
    // left(5 * 4096 + 100) and left(3 * 4096) must really shorten the file, so it must be longer
    // than eight 4096-byte pages.
    QVERIFY(types.size() > 8 * 4096);

    QByteArray jet3 = types;
    // One header byte is changed to a value that the reader must report as the older format; the
    // next two copies alter the same header in other ways.
    jet3[0x14] = 0;
    QByteArray ace = types;
    ace.replace(4, 15, "Standard ACE DB");
    QByteArray accdb = types;
    accdb[0x14] = 2;
    // Everything after the header and the table catalogue gone.
    const QByteArray truncated = types.left(3 * 4096);
    QByteArray wiped = types;
    // Zeroes every byte after the first 4096, so only the header survives.
    wiped.replace(4096, types.size() - 4096, QByteArray(types.size() - 4096, '\0'));
    QByteArray scribbled = types;
    // Every seventh byte after the first 4096 gets a value derived from its offset, so the damage
    // is the same on every run.
    for (qsizetype i = 4096; i < scribbled.size(); i += 7)
        scribbled[i] = static_cast<char>(i * 31);

    QTest::newRow("text file") << QByteArray("NAZEV;POPIS\r\nVoda;Vodní toky\r\n")
                               << "není databáze MS Access";
    QTest::newRow("empty") << QByteArray("") << "není databáze MS Access";
    QTest::newRow("SQLite catalogue")
        << QByteArray("SQLite format 3\0", 16) + QByteArray(4096, 'x') << "není databáze MS Access";
    QTest::newRow("Jet 3") << jet3 << "je databáze MS Access 97 (Jet 3)";
    QTest::newRow("ACE") << ace << "je databáze MS Access 2007 nebo novější";
    QTest::newRow("Jet 4 mark, later version") << accdb << "je databáze MS Access 2007 nebo novější";
    // Cutting 100 bytes into the sixth page leaves a partial last page.
    QTest::newRow("cut off mid-page") << types.left(5 * 4096 + 100) << "je poškozený";
    QTest::newRow("cut off after the catalogue") << truncated << "je poškozený";
    QTest::newRow("pages wiped") << wiped << "je poškozený";
    QTest::newRow("pages scribbled over") << scribbled << "je poškozený";
}

void tst_JetFile::refusesFilesItCannotRead() {
    QFETCH(QByteArray, content);
    QFETCH(QString, refusal);
    // Each row's file is named after its data tag, so the rows do not overwrite one another.
    const QString path = dir_.filePath(QString::fromUtf8(QTest::currentDataTag()) + QStringLiteral(".mdb"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
    file.close();
    try {
        // ReadEverything is used rather than just opening the file, because damage after the table
        // catalogue shows only when the tables are read.
        ReadEverything(path, QString());
        QFAIL("read a file it should refuse");
    } catch (const SourceError& error) {
        QVERIFY2(error.Text().contains(refusal), qPrintable(error.Text()));
    }
}

QTEST_GUILESS_MAIN(tst_JetFile)
#include "tst_jetfile.moc"
