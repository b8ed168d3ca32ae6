/*
 * Prepares a test catalogue for the records tests: app_ provides the catalogue, and this fixture
 * opens a connection of its own to the same file or server, adds two users and installs triggers
 * that log every write to the record tables. Only after that is the application started, so its
 * sessions see the users and triggers in place. AddRecord and AddRecords insert fixtures directly
 * and then clear the log, so WriteLog shows only writes made after setup. Exec keeps the first
 * failure in error_, which the constructor checks before starting.
 */
#include "support/RecordsCatalog.h"

#include "app/CApplication.h"
#include "base/mGlobFc.h"
#include "support/TestServer.h"
#include "sysdb/CSysDatabase.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace {

// The tables whose writes the log records, with the column that holds the
// record identifier.
const std::pair<const char*, const char*> LoggedTables[] = {
    {"OBJECT_STANDARD", "ID"}, {"DS", "ID"},       {"JAZYK", "ID"},
    {"DUVOD", "ID"},           {"POUZ", "ID"},     {"FORMAT", "ID"},
    {"PROSTOR_SCHEMA", "ID"},  {"PODKLAD", "ID"},  {"REFSYST", "ID"},
    {"VREFSYST", "ID"},        {"NREFSYST", "ID"}, {"KLASIF", "ID"},
    {"ODKAZ", "ID"},           {"HISTORIE", "ID"}};

} // namespace

RecordsCatalog::RecordsCatalog()
    : connectionName_(QStringLiteral("records-fixture-") +
                      QUuid::createUuid().toString(QUuid::WithoutBraces)) {
    if (!app_.IsValid()) {
        error_ = app_.ErrorText();
        return;
    }
    if (OnServer()) {
        QSqlDatabase db = TestServer::Open(connectionName_, app_.Catalog().Path());
        if (!db.isOpen()) {
            error_ = db.lastError().text();
            return;
        }
    } else {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName_);
        db.setDatabaseName(app_.Catalog().Path());
        if (!db.open()) {
            error_ = db.lastError().text();
            return;
        }
        // The fixture waits up to ten seconds for a lock held by the application's own connection
        // instead of failing at once.
        Exec(QStringLiteral("PRAGMA busy_timeout = 10000"));
    }
    // Any failure here is left in error_ and is caught by the check after the write log is
    // installed.
    Exec(QStringLiteral("INSERT INTO TUsers (UserName) VALUES ('novak'), ('svobodova')"));
    InstallWriteLog();
    if (!error_.isEmpty())
        return;
    // Messages are what the tests look at; the scripted host records them.
    mGlobFc::SetShowError(true);
    valid_ = app_.Start();
    // A catalogue counts as valid only if every setup step succeeded and the application started.
    if (!valid_)
        error_ = QStringLiteral("Aplikace se nespustila (stav %1).").arg(app_.Application().Status());
}

RecordsCatalog::~RecordsCatalog() {
    {
        // Passing false looks the connection up without opening it; the handle is released before
        // removeDatabase.
        QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(connectionName_);
}

bool RecordsCatalog::LogIn(const QString& userName) {
    return Application()->SysDatabase()->LogIn(userName, 0, QString());
}

bool RecordsCatalog::LogOut() {
    return Application()->SysDatabase()->LogOut();
}

qint32 RecordsCatalog::UserID(const QString& userName) {
    // An unknown user gives an invalid value from Scalar, and so 0.
    return Scalar(QStringLiteral("SELECT UserID FROM TUsers WHERE UserName = ?"), {userName}).toInt();
}

qint32 RecordsCatalog::AddRecord(const QString& name, const QString& owner, const QList<qint32>& terms,
                                 const QString& description) {
    // Identifiers come from nextID_, so each record added by this fixture gets a new one, whatever
    // the catalogue's own numbering.
    const qint32 id = nextID_++;
    Exec(QStringLiteral(
             "INSERT INTO OBJECT_STANDARD (ID, NAZEV, POPIS, UserID, ID_User, K_TYP_OBJ, K_JAZYK_M) "
             "VALUES (?, ?, ?, ?, 'TEST', 1, 'cze')"),
         {id, name, description, owner.isEmpty() ? QVariant() : QVariant(UserID(owner))});
    Exec(QStringLiteral("INSERT INTO DS (ID, K_TYP_DS, K_AK_CETN, K_PRESNP_H) VALUES (?, 1, 0, 0)"), {id});
    for (qint32 term : terms)
        Exec(QStringLiteral("INSERT INTO KLASIF (ID, ID_TERM, SUPER_TERM_ID, K_TEZAUR) VALUES (?, ?, 0, 3)"),
             {id, term});
    // Clearing the log means fixture inserts never show up among the writes a test checks.
    ClearWriteLog();
    return id;
}

qint32 RecordsCatalog::AddRecords(qint32 count) {
    const qint32 first = nextID_;
    nextID_ += count;
    // One statement per table, the same on both engines.
    Exec(QStringLiteral(
             "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?) "
             "INSERT INTO OBJECT_STANDARD (ID, NAZEV, POPIS, UserID, ID_User, K_TYP_OBJ, K_JAZYK_M) "
             "SELECT ? + i, CASE WHEN i % 97 = 0 THEN NULL ELSE (CASE i % 6 WHEN 0 THEN 'Alfa' WHEN 1 "
             "THEN 'beta' WHEN 2 THEN 'čáp' WHEN 3 THEN 'Chata' WHEN 4 THEN 'hora' ELSE 'Žába' END) "
             "|| ' ' || (i % 50) END, 'Popis ' || (i % 7), ?, 'TEST', 1, 'cze' FROM n"),
         {count, first, UserID(QStringLiteral("Admin"))});
    // DS and KLASIF rows are matched to the new records by the ID range [first, first + count).
    Exec(QStringLiteral("INSERT INTO DS (ID, K_TYP_DS, K_AK_CETN, K_PRESNP_H) "
                        "SELECT ID, 1, 0, 0 FROM OBJECT_STANDARD WHERE ID >= ? AND ID < ?"),
         {first, first + count});
    Exec(QStringLiteral("INSERT INTO KLASIF (ID, ID_TERM, SUPER_TERM_ID, K_TEZAUR) "
                        "SELECT ID, 10, 0, 3 FROM OBJECT_STANDARD WHERE ID >= ? AND ID < ?"),
         {first, first + count});
    ClearWriteLog();
    return first;
}

bool RecordsCatalog::OnServer() const {
    return app_.Catalog().OnServer();
}

void RecordsCatalog::RefuseInserts(const QString& table, bool refuse) {
    // The trigger is named after the lowercased table, so a later call with refuse false finds and
    // drops the same trigger.
    const QString name = QStringLiteral("refuse_") + table.toLower();
    if (OnServer()) {
        if (refuse) {
            // On the server the trigger needs a separate function that raises the error; SQLite
            // aborts inside the trigger itself.
            Exec(QStringLiteral("CREATE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS "
                                "'BEGIN RAISE EXCEPTION ''refused''; END'")
                     .arg(name));
            Exec(QStringLiteral("CREATE TRIGGER %1 BEFORE INSERT ON %2 FOR EACH ROW EXECUTE FUNCTION %1()")
                     .arg(name, table));
        } else {
            Exec(QStringLiteral("DROP TRIGGER %1 ON %2").arg(name, table));
            Exec(QStringLiteral("DROP FUNCTION %1()").arg(name));
        }
        return;
    }
    if (refuse)
        Exec(QStringLiteral("CREATE TRIGGER %1 BEFORE INSERT ON %2 BEGIN SELECT RAISE(ABORT, 'refused'); END")
                 .arg(name, table));
    else
        Exec(QStringLiteral("DROP TRIGGER %1").arg(name));
}

void RecordsCatalog::InstallWriteLog() {
    if (OnServer()) {
        InstallServerWriteLog();
        return;
    }
    Exec(QStringLiteral("CREATE TABLE WRITE_LOG (Seq INTEGER PRIMARY KEY AUTOINCREMENT, Entry TEXT)"));
    // Inserts and updates log the new row and deletes the old one, giving three triggers for each
    // listed table.
    const std::pair<const char*, const char*> operations[] = {
        {"INSERT", "NEW"}, {"UPDATE", "NEW"}, {"DELETE", "OLD"}};
    for (const auto& [table, column] : LoggedTables) {
        for (const auto& [operation, row] : operations) {
            const QString name = QString::fromLatin1(table);
            // An entry is the operation's first letter, the table and the record ID, for example
            // "I DS 5"; ODKAZ rows add their ODKAZ_TYP.
            QString entry = QStringLiteral("'%1 %2 ' || %3.%4")
                                .arg(QString::fromLatin1(operation).left(1), name, QString::fromLatin1(row),
                                     QString::fromLatin1(column));
            if (name == QLatin1String("ODKAZ"))
                entry += QStringLiteral(" || ' ' || %1.ODKAZ_TYP").arg(QString::fromLatin1(row));
            Exec(QStringLiteral("CREATE TRIGGER LOG_%1_%2 AFTER %2 ON %1 BEGIN "
                                "INSERT INTO WRITE_LOG (Entry) VALUES (%3); END")
                     .arg(name, QString::fromLatin1(operation), entry));
        }
    }
}

// The same log on the server: one trigger function for every table, which
// reads the row as JSON so that it needs no column of its own per table.
void RecordsCatalog::InstallServerWriteLog() {
    Exec(QStringLiteral(
        "CREATE TABLE WRITE_LOG (Seq INTEGER GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY, Entry TEXT)"));
    // Unquoted names are folded to lowercase on the server, so the function upper-cases
    // TG_TABLE_NAME, compares it with 'odkaz' and reads the JSON keys 'id' and 'odkaz_typ' in
    // lowercase, which gives entries in the same form as on SQLite. Returning NULL is allowed for
    // an AFTER trigger.
    Exec(QStringLiteral(
        "CREATE FUNCTION log_write() RETURNS trigger LANGUAGE plpgsql AS 'DECLARE r jsonb; BEGIN "
        "IF TG_OP = ''DELETE'' THEN r := to_jsonb(OLD); ELSE r := to_jsonb(NEW); END IF; "
        "INSERT INTO write_log (entry) VALUES (left(TG_OP, 1) || '' '' || upper(TG_TABLE_NAME) || '' '' || "
        "(r->>''id'') || CASE WHEN TG_TABLE_NAME = ''odkaz'' THEN '' '' || (r->>''odkaz_typ'') ELSE '''' "
        "END); "
        "RETURN NULL; END'"));
    for (const auto& [table, column] : LoggedTables) {
        Q_UNUSED(column);
        Exec(QStringLiteral("CREATE TRIGGER log_%1 AFTER INSERT OR UPDATE OR DELETE ON %1 FOR EACH ROW "
                            "EXECUTE FUNCTION log_write()")
                 .arg(QString::fromLatin1(table)));
    }
}

QStringList RecordsCatalog::WriteLog() {
    QStringList entries;
    QSqlQuery query(QSqlDatabase::database(connectionName_));
    // Seq grows with each logged write, so entries come back in the order the writes happened.
    query.exec(QStringLiteral("SELECT Entry FROM WRITE_LOG ORDER BY Seq"));
    while (query.next())
        entries.append(query.value(0).toString());
    return entries;
}

void RecordsCatalog::ClearWriteLog() {
    Exec(QStringLiteral("DELETE FROM WRITE_LOG"));
}

QVariant RecordsCatalog::Scalar(const QString& sql, const QVariantList& values) {
    QSqlQuery query(QSqlDatabase::database(connectionName_));
    // A failed query or an empty result gives an invalid QVariant, and unlike Exec it leaves
    // error_ untouched.
    if (!Run(query, sql, values) || !query.next())
        return {};
    return query.value(0);
}

void RecordsCatalog::Exec(const QString& sql, const QVariantList& values) {
    QSqlQuery query(QSqlDatabase::database(connectionName_));
    // Only the first failure is kept, with its statement appended, so a later error does not hide
    // the cause.
    if (!Run(query, sql, values) && error_.isEmpty())
        error_ = query.lastError().text() + QStringLiteral(" (") + sql + QLatin1Char(')');
}

// A statement without values runs as it is: a server prepares only queries and
// row changes, not definitions.
bool RecordsCatalog::Run(QSqlQuery& query, const QString& sql, const QVariantList& values) {
    if (values.isEmpty())
        return query.exec(sql);
    query.prepare(sql);
    // Values are bound in order to the statement's '?' placeholders.
    for (const QVariant& value : values)
        query.addBindValue(value);
    return query.exec();
}
