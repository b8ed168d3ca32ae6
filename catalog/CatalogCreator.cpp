/*
 * Builds new catalogues, either as a SQLite file or in a PostgreSQL database, and upgrades
 * existing ones by adding the search index. Every step reports failure by throwing CreationError
 * through Fail, and the public CatalogCreator methods catch it, and DbError, at their edge and
 * return false with the text in error. A full creation runs the schema script, the search index,
 * the code lists, an admin user, the caller's optional content and the property rows, all in one
 * transaction on a connection with a unique name that is removed before the method returns. File
 * creation first claims the name with a new empty file and deletes it on failure. Server creation
 * makes the database when it is missing and drops it again if it made it; it refuses a database
 * that already holds tables.
 */
#include "catalog/CatalogCreator.h"

#include "base/SettingsStore.h"
#include "catalog/SearchIndex.h"
#include "db/DbError.h"
#include "db/ServerLocation.h"
#include "db/SqliteEngine.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QStringList>
#include <QUrl>
#include <QUuid>
#include <QVariant>
#include <functional>
#include <sqlite3.h>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

// Qt resource paths: each engine has its own schema script, while Populate runs the one code lists
// script on both engines.
const QString SchemaResource = QStringLiteral(":/schema.sql");
const QString CodeListsResource = QStringLiteral(":/codelists.sql");
const QString SchemaServerResource = QStringLiteral(":/schema-postgresql.sql");

// Creation stops at the first failing step; the step throws this with the text
// shown to the user, and Create turns it into its error text.
struct CreationError {
    QString Text;
};

// Marked noreturn, so a caller can call Fail in a branch without a return after it, as AddUser
// does after query.next().
[[noreturn]] void Fail(const QString& text) {
    throw CreationError{text};
}

// Joins the step description and the driver's text, giving "what: error text".
QString SqlFailure(const QString& what, const QSqlError& error) {
    return QStringLiteral("%1: %2").arg(what, error.text());
}

// Exec is for prepared queries and ExecText for plain SQL text; both turn a failed exec into a
// CreationError that carries the step description.
void Exec(QSqlQuery& query, const QString& what) {
    if (!query.exec()) {
        Fail(SqlFailure(what, query.lastError()));
    }
}

void ExecText(const QSqlDatabase& db, const QString& sql, const QString& what) {
    QSqlQuery query(db);
    if (!query.exec(sql)) {
        Fail(SqlFailure(what, query.lastError()));
    }
}

bool IsOnlyComments(const QString& text) {
    const QStringList lines = text.split(u'\n');
    for (const QString& line : lines) {
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty() && !trimmed.startsWith(QStringLiteral("--"))) {
            return false;
        }
    }
    return true;
}

// A query runs one statement only, so a script is cut into statements first.
// SQLite's own tokenizer decides where a statement ends, so a semicolon inside
// a string, a comment or a trigger body does not cut it.
void RunScript(const QSqlDatabase& db, const QString& resource) {
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly)) {
        Fail(QStringLiteral("Chybí vestavěný skript %1.").arg(resource));
    }
    const QString script = QString::fromUtf8(file.readAll());
    QString statement;
    qsizetype lineNumber = 0;
    for (const QString& line : script.split(u'\n')) {
        ++lineNumber;
        statement += line;
        statement += u'\n';
        // The server script is split by this same SQLite tokenizer. The UTF-8 buffer lives until
        // the end of this expression, which is as long as sqlite3_complete reads it.
        if (sqlite3_complete(statement.toUtf8().constData()) == 0) {
            continue;
        }
        ExecText(db, statement, QStringLiteral("Skript %1 selhal na řádku %2").arg(resource).arg(lineNumber));
        // Cleared only after a successful run, so the next statement starts from the line after
        // this one.
        statement.clear();
    }
    // Anything other than comments left here never became a complete statement and would otherwise
    // be dropped silently.
    if (!IsOnlyComments(statement)) {
        Fail(QStringLiteral("Skript %1 končí neukončeným příkazem.").arg(resource));
    }
}

// Builds one placeholder per column and binds the values in the same order. For example, Name and
// PropertyValue give "INSERT INTO TProperties (Name, PropertyValue) VALUES (?, ?)". Table and
// column names go into the SQL text as given; only the values are bound.
void InsertRow(const QSqlDatabase& db, const QString& table,
               const std::vector<std::pair<QString, QVariant>>& values) {
    QStringList columns;
    QStringList marks;
    for (const auto& value : values) {
        columns << value.first;
        marks << QStringLiteral("?");
    }
    QSqlQuery query(db);
    if (!query.prepare(
            QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(table, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))))) {
        Fail(SqlFailure(QStringLiteral("Nelze připravit zápis do tabulky %1").arg(table), query.lastError()));
    }
    for (const auto& value : values) {
        query.addBindValue(value.second);
    }
    Exec(query, QStringLiteral("Zápis do tabulky %1 selhal").arg(table));
}

// Writes six name/value rows into TProperties, all as text. LastID is the highest identifier
// handed out so far, and minID and MaxID are the bounds from the options.
void WriteProperties(const QSqlDatabase& db, const CatalogCreator::Options& options, qint32 lastID) {
    const std::vector<std::pair<QString, QString>> properties = {
        {QStringLiteral("AppName"), CatalogCreator::AppName},
        {QStringLiteral("DBVersion"), CatalogCreator::DBVersion},
        {QStringLiteral("minID"), QString::number(options.MinID)},
        {QStringLiteral("MaxID"), QString::number(options.MaxID)},
        {QStringLiteral("LastID"), QString::number(lastID)},
        {QStringLiteral("Guarantee"), options.Guarantee},
    };
    for (const auto& [name, value] : properties) {
        InsertRow(db, QStringLiteral("TProperties"),
                  {{QStringLiteral("Name"), name}, {QStringLiteral("PropertyValue"), value}});
    }
}

// Adds a user with a NULL password and returns the identifier the database gave it.
qint32 AddUser(const QSqlDatabase& db, const QString& name) {
    QSqlQuery query(db);
    // RETURNING works on both engines; a server's "last insert id" does not.
    query.prepare(
        QStringLiteral("INSERT INTO TUsers (UserName, Password) VALUES (?, NULL) RETURNING UserID"));
    query.addBindValue(name);
    Exec(query, QStringLiteral("Uživatele %1 se nepodařilo založit").arg(name));
    // An INSERT that succeeds but returns no row is still treated as a failure, because callers
    // need the identifier.
    if (!query.next())
        Fail(QStringLiteral("Uživatel %1 nedostal identifikátor.").arg(name));
    const qint32 id = query.value(0).toInt();
    // Releases the result set before the connection runs its next statement.
    query.finish();
    return id;
}

} // namespace

// Returns an empty string when the options are usable, otherwise the text of the first check that
// fails, in the order written.
QString CatalogCreator::CheckOptions(const Options& options) {
    if (options.Guarantee.trimmed().isEmpty()) {
        return QStringLiteral("Kód garanta nesmí být prázdný.");
    }
    if (options.Guarantee.size() > CatalogCreator::MaxGuaranteeLength) {
        return QStringLiteral("Kód garanta smí mít nejvýše %1 znaků.")
            .arg(CatalogCreator::MaxGuaranteeLength);
    }
    // Identifier 0 means "no record", so a range starts at 1 at the lowest.
    if (options.MinID < 1) {
        return QStringLiteral("Nejnižší identifikátor záznamu musí být alespoň 1.");
    }
    if (options.MaxID < options.MinID) {
        return QStringLiteral("Nejvyšší identifikátor záznamu nesmí být menší než nejnižší.");
    }
    // The check is done in 64 bits, so MaxID 2147483647 with MinID 1 gives 2147483647 identifiers
    // without overflowing. With MinID 1, MaxID 100 and RecordsNeeded 150, the range holds 100
    // identifiers and is rejected.
    if (static_cast<qint64>(options.MaxID) - options.MinID + 1 < options.RecordsNeeded) {
        return QStringLiteral("Rozsah identifikátorů je pro ukázková data příliš malý (potřeba alespoň %1).")
            .arg(options.RecordsNeeded);
    }
    return {};
}

namespace {

// The search index comes right after the tables, so that every record the
// content adds is indexed by the triggers as it is written.
void AddSearchIndex(const QSqlDatabase& db, const std::function<void(const QString&)>& notice) {
    // A non-empty result means the index was refused. That only goes to notice, when there is one,
    // and creation continues. A DbError becomes a CreationError, so callers catch a single type.
    QString refused;
    try {
        refused = SearchIndex::Create(db);
    } catch (const DbError& error) {
        Fail(error.Description());
    }
    if (!refused.isEmpty() && notice)
        notice(refused);
}

void Populate(const QSqlDatabase& db, const CatalogCreator::Options& options, const QString& schema) {
    RunScript(db, schema);
    AddSearchIndex(db, options.Notice);
    RunScript(db, CodeListsResource);
    // The admin user is made before the content runs, so that its identifier can be passed to the
    // content.
    const qint32 adminID = AddUser(db, CatalogCreator::AdminName);
    // No identifier is handed out yet: the first new record gets minID.
    const qint32 lastID = options.Content ? options.Content(db, options, adminID) : options.MinID - 1;
    WriteProperties(db, options, lastID);
}

// Runs the whole creation on its own connection; the connection is gone before
// the caller may delete a failed file.
void CreateOnConnection(const QString& path, const std::function<void(const QSqlDatabase&)>& populate) {
    // A fresh name for each call, so repeated or parallel creations never share a Qt connection.
    const QString connectionName =
        QStringLiteral("CatalogCreator-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QString failure;
    {
        // db lives in this inner block only, so no QSqlDatabase for the connection is still alive
        // when removeDatabase runs.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
        db.setDatabaseName(path);
        try {
            if (!db.open()) {
                Fail(SqlFailure(QStringLiteral("Soubor katalogu nelze otevřít"), db.lastError()));
            }
            // One transaction: much faster than a commit per row, and a failed
            // creation leaves no half-filled tables behind.
            if (!db.transaction()) {
                Fail(SqlFailure(QStringLiteral("Nelze zahájit transakci"), db.lastError()));
            }
            populate(db);
            if (!db.commit()) {
                Fail(SqlFailure(QStringLiteral("Zápis katalogu nelze dokončit"), db.lastError()));
            }
        } catch (const CreationError& error) {
            failure = error.Text;
            // The rollback result is ignored; the error that caused the failure is the one kept.
            db.rollback();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
    // The error is thrown again only after the connection is removed, so CreateFile can then
    // delete the file.
    if (!failure.isEmpty()) {
        Fail(failure);
    }
}

// A name the server takes as it is, whatever it holds.
QString QuotedIdentifier(const QString& name) {
    // Wraps the name in double quotes and doubles any quote inside it; for example my"db becomes
    // "my""db".
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QLatin1String("\"\"")) +
           QLatin1Char('"');
}

QSqlDatabase OpenServerDatabase(const QString& connectionName, const ServerLocation& location,
                                const QString& database) {
    // The port is set only when it is positive, otherwise the driver default applies. A connection
    // that cannot be made gives up after 10 seconds.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
    db.setHostName(location.Host);
    if (location.Port > 0)
        db.setPort(location.Port);
    db.setDatabaseName(database);
    db.setUserName(location.User);
    db.setPassword(location.Password);
    db.setConnectOptions(QStringLiteral("connect_timeout=10;application_name=lumiskop-catalog"));
    if (!db.open())
        Fail(QStringLiteral("Server '%1' není dostupný nebo odmítl přihlášení: %2")
                 .arg(location.Describe(), db.lastError().driverText()));
    return db;
}

// Runs work on a connection of its own to the given database of the server;
// the connection is gone before the caller goes on.
template <typename Work>
void OnServerDatabase(const ServerLocation& location, const QString& database, Work work) {
    const QString connectionName =
        QStringLiteral("CatalogCreator-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QString failure;
    {
        try {
            QSqlDatabase db = OpenServerDatabase(connectionName, location, database);
            work(db);
            db.close();
        } catch (const CreationError& error) {
            failure = error.Text;
        }
    }
    QSqlDatabase::removeDatabase(connectionName);
    if (!failure.isEmpty())
        Fail(failure);
}

// Makes the database when it does not exist; returns whether it did.
bool PrepareServerDatabase(const ServerLocation& location) {
    bool created = false;
    OnServerDatabase(location, QStringLiteral("postgres"), [&](QSqlDatabase& db) {
        QSqlQuery query(db);
        query.prepare(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"));
        query.addBindValue(location.Database);
        Exec(query, QStringLiteral("Seznam databází serveru nelze přečíst"));
        if (query.next())
            return;
        query.finish();
        // CREATE DATABASE takes no bound parameters, so the name is put in the text quoted.
        // PostgreSQL allows an encoding different from template1's only when template0 is the
        // template.
        ExecText(db,
                 QStringLiteral("CREATE DATABASE %1 ENCODING 'UTF8' TEMPLATE template0")
                     .arg(QuotedIdentifier(location.Database)),
                 QStringLiteral("Databázi se nepodařilo založit"));
        // Set only after CREATE DATABASE succeeded, so the caller drops only a database this call
        // made.
        created = true;
    });
    return created;
}

void DropServerDatabase(const ServerLocation& location) {
    try {
        OnServerDatabase(location, QStringLiteral("postgres"), [&](QSqlDatabase& db) {
            QSqlQuery query(db);
            // The result is not checked; IF EXISTS keeps the statement harmless when the database
            // is already gone.
            query.exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(QuotedIdentifier(location.Database)));
        });
    } catch (const CreationError&) {
        // Nothing more can be done; the error that led here is reported.
    }
}

// What the schema script makes in a database, read from the script itself so
// that the two never disagree: tables (with their indexes and triggers) and
// functions.
QStringList SchemaObjects(const QString& kind) {
    // Returns an empty list when the resource cannot be read. Only statements that start a line
    // are matched; for example, "CREATE TABLE object_standard (" gives object_standard for kind
    // TABLE.
    QFile file(SchemaServerResource);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Static, so the pattern is compiled once.
    static const QRegularExpression statement(QStringLiteral("^CREATE\\s+(TABLE|FUNCTION)\\s+(\\w+)"),
                                              QRegularExpression::MultilineOption |
                                                  QRegularExpression::CaseInsensitiveOption);
    QStringList names;
    for (const QRegularExpressionMatch& match : statement.globalMatch(QString::fromUtf8(file.readAll()))) {
        if (match.captured(1).compare(kind, Qt::CaseInsensitive) == 0)
            names << match.captured(2);
    }
    return names;
}

// Takes out of an existing database what the schema made in it, leaving it
// as empty as it was found.
void ClearServerDatabase(const ServerLocation& location) {
    // Runs in one transaction, so a partly failed removal is undone. A single DROP TABLE lists
    // every table, and CASCADE also removes what depends on them. Functions are dropped by name
    // with an empty argument list, so only functions that take no arguments match.
    OnServerDatabase(location, location.Database, [&](QSqlDatabase& db) {
        if (!db.transaction())
            Fail(SqlFailure(QStringLiteral("Nelze zahájit transakci"), db.lastError()));
        ExecText(db,
                 QStringLiteral("DROP TABLE IF EXISTS %1 CASCADE")
                     .arg(SchemaObjects(QStringLiteral("TABLE")).join(QStringLiteral(", "))),
                 QStringLiteral("Tabulky katalogu nelze odstranit"));
        for (const QString& function : SchemaObjects(QStringLiteral("FUNCTION")))
            ExecText(db, QStringLiteral("DROP FUNCTION IF EXISTS %1() CASCADE").arg(function),
                     QStringLiteral("Funkci katalogu nelze odstranit"));
        if (!db.commit())
            Fail(SqlFailure(QStringLiteral("Odstranění katalogu nelze dokončit"), db.lastError()));
    });
}

// An existing database must hold no table, so that nothing of anybody's is
// touched; the whole content is written in one transaction.
void FillServerDatabase(const ServerLocation& location,
                        const std::function<void(const QSqlDatabase&)>& populate) {
    // information_schema.tables also lists views, so a schema holding only views is refused as
    // well.
    OnServerDatabase(location, location.Database, [&](QSqlDatabase& db) {
        QSqlQuery tables(db);
        if (!tables.exec(QStringLiteral("SELECT count(*) FROM information_schema.tables WHERE "
                                        "table_schema = current_schema()")) ||
            !tables.next())
            Fail(SqlFailure(QStringLiteral("Obsah databáze nelze přečíst"), tables.lastError()));
        if (tables.value(0).toInt() > 0)
            Fail(QStringLiteral(
                     "Databáze '%1' již obsahuje tabulky; katalog se zakládá jen do prázdné databáze.")
                     .arg(location.Describe()));
        tables.finish();
        if (!db.transaction())
            Fail(SqlFailure(QStringLiteral("Nelze zahájit transakci"), db.lastError()));
        try {
            populate(db);
        } catch (const CreationError&) {
            // Rolls back, then throws again so that OnServerDatabase reports the error after
            // removing the connection.
            db.rollback();
            throw;
        }
        if (!db.commit())
            Fail(SqlFailure(QStringLiteral("Zápis katalogu nelze dokončit"), db.lastError()));
    });
}

} // namespace

bool CatalogCreator::CreateOnServer(const QString& location, const QString& password, const Options& options,
                                    QString& error) {
    // The options are checked before any connection to the server is made.
    error = CheckOptions(options);
    if (!error.isEmpty())
        return false;
    return CreateServerCatalog(
        location, password,
        [&options](const QSqlDatabase& db) { Populate(db, options, SchemaServerResource); }, error);
}

bool CatalogCreator::CreateEmptyOnServer(const QString& location, const QString& password, QString& error,
                                         bool* madeDatabase,
                                         const std::function<void(const QString&)>& notice) {
    // Makes only the schema and the search index: no code lists, no user and no properties, and no
    // options to check. A refused index goes to notice.
    return CreateServerCatalog(
        location, password,
        [&notice](const QSqlDatabase& db) {
            RunScript(db, SchemaServerResource);
            AddSearchIndex(db, notice);
        },
        error, madeDatabase);
}

bool CatalogCreator::CreateServerCatalog(const QString& location, const QString& password,
                                         const std::function<void(const QSqlDatabase&)>& populate,
                                         QString& error, bool* madeDatabase) {
    // Reset first, so the caller sees false on every failure path.
    if (madeDatabase)
        *madeDatabase = false;
    ServerLocation server;
    try {
        server = ServerLocation::Parse(location);
    } catch (const DbError& failure) {
        error = failure.Description();
        return false;
    }
    // A given password replaces any password taken from the location.
    if (!password.isEmpty())
        server.Password = password;
    bool created = false;
    try {
        // created is known before the fill starts, so a failed fill drops a database this call
        // made but leaves one that existed before. If PrepareServerDatabase itself throws, created
        // stays false.
        created = PrepareServerDatabase(server);
        FillServerDatabase(server, populate);
    } catch (const CreationError& failure) {
        if (created)
            DropServerDatabase(server);
        error =
            QStringLiteral("Katalog '%1' se nepodařilo vytvořit. %2").arg(server.ToString(), failure.Text);
        return false;
    }
    // Tells the caller whether RemoveFromServer should later drop the whole database or only clear
    // it.
    if (madeDatabase)
        *madeDatabase = created;
    return true;
}

// Undoes a server creation: with madeDatabase it drops the database, otherwise it removes only the
// objects the schema script creates.
bool CatalogCreator::RemoveFromServer(const QString& location, const QString& password, bool madeDatabase,
                                      QString& error) {
    try {
        ServerLocation server = ServerLocation::Parse(location);
        if (!password.isEmpty())
            server.Password = password;
        if (madeDatabase)
            DropServerDatabase(server);
        else
            ClearServerDatabase(server);
        return true;
    } catch (const DbError& failure) {
        error = failure.Description();
    } catch (const CreationError& failure) {
        error = failure.Text;
    }
    return false;
}

bool CatalogCreator::Create(const QString& path, const Options& options, QString& error) {
    error = CheckOptions(options);
    if (!error.isEmpty()) {
        return false;
    }
    return CreateFile(
        path, [&options](const QSqlDatabase& db) { Populate(db, options, SchemaResource); }, error);
}

// Makes the schema and the search index only; with no notice, a refused index goes unreported.
bool CatalogCreator::CreateEmpty(const QString& path, QString& error) {
    return CreateFile(
        path,
        [](const QSqlDatabase& db) {
            RunScript(db, SchemaResource);
            AddSearchIndex(db, {});
        },
        error);
}

bool CatalogCreator::CreateFile(const QString& path, const std::function<void(const QSqlDatabase&)>& populate,
                                QString& error) {
    if (path.isEmpty()) {
        error = QStringLiteral("Není zadán soubor katalogu.");
        return false;
    }
    const QFileInfo info(path);
    // isSymLink also catches a link whose target is missing, for which exists() is false because
    // it follows the link.
    if (info.exists() || info.isSymLink()) {
        error = QStringLiteral("Soubor '%1' již existuje; existující soubor se nepřepisuje.").arg(path);
        return false;
    }
    // The folder is not created; it must already exist.
    if (!info.absoluteDir().exists()) {
        error = QStringLiteral("Složka '%1' neexistuje.").arg(QDir::toNativeSeparators(info.absolutePath()));
        return false;
    }
    // Claim the name first: opening with NewOnly fails if the file appeared in
    // the meantime, so a catalogue is never overwritten, and SQLite takes an
    // empty file as a new database.
    {
        QFile claim(path);
        if (!claim.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            error = QStringLiteral("Soubor '%1' nelze vytvořit: %2").arg(path, claim.errorString());
            return false;
        }
    }
    try {
        CreateOnConnection(path, populate);
    } catch (const CreationError& failure) {
        // The connection is already removed by CreateOnConnection, so the claimed file can be
        // deleted here.
        QFile::remove(path);
        error = QStringLiteral("Katalog '%1' se nepodařilo vytvořit. %2").arg(path, failure.Text);
        return false;
    }
    return true;
}

// Insert, InsertUser and Stop let content callbacks use the same helpers. Any failure, or a call
// to Stop, throws CreationError, which rolls back the whole creation.
void CatalogCreator::Insert(const QSqlDatabase& db, const QString& table,
                            const std::vector<std::pair<QString, QVariant>>& values) {
    InsertRow(db, table, values);
}

qint32 CatalogCreator::InsertUser(const QSqlDatabase& db, const QString& name) {
    return AddUser(db, name);
}

void CatalogCreator::Stop(const QString& text) {
    Fail(text);
}

namespace {

const QString UpgradeDone = QStringLiteral("Rejstřík pro hledání přidán.");
const QString UpgradeNothing = QStringLiteral("Katalog je aktuální, nebylo třeba nic měnit.");

// PostgreSQL keeps unquoted names in lower case. sqlite_master keeps the name as the schema wrote
// it, and = compares it case-sensitively.
void RequireCatalogue(const QSqlDatabase& db, const QString& shown) {
    QSqlQuery query(db);
    const QString sql =
        db.driverName() == QLatin1String("QPSQL")
            ? QStringLiteral("SELECT count(*) FROM information_schema.tables WHERE "
                             "table_schema = current_schema() AND table_name = 'object_standard'")
            : QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND "
                             "name = 'OBJECT_STANDARD'");
    if (!query.exec(sql) || !query.next())
        Fail(SqlFailure(QStringLiteral("Obsah katalogu nelze přečíst"), query.lastError()));
    if (query.value(0).toInt() == 0)
        Fail(QStringLiteral("'%1' není katalog Lumiskop.").arg(shown));
}

// Adds what is missing inside one transaction the caller has begun; the text
// says what was done.
QString UpgradeOpen(const QSqlDatabase& db, const CatalogCreator::Progress& progress) {
    try {
        if (SearchIndex::Exists(db))
            return UpgradeNothing;
        const QString refused = SearchIndex::Create(db, progress);
        if (!refused.isEmpty())
            Fail(refused);
    } catch (const DbError& error) {
        Fail(error.Description());
    }
    return UpgradeDone;
}

QString UpgradeFile(const QString& path, const CatalogCreator::Progress& progress) {
    try {
        // The file is checked before it is opened.
        SqliteEngine::CheckCatalogueFile(path);
    } catch (const DbError& error) {
        Fail(error.Description());
    }
    const QString connectionName =
        QStringLiteral("CatalogCreator-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QString failure;
    QString done;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
        // Read-write without create, waiting for a program that writes at the moment.
        db.setDatabaseName(
            QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded) +
            QStringLiteral("?mode=rw"));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1")
                                 .arg(SqliteEngine::DefaultBusyTimeoutMs));
        try {
            if (!db.open())
                Fail(SqlFailure(QStringLiteral("Soubor katalogu nelze otevřít"), db.lastError()));
            RequireCatalogue(db, path);
            // IMMEDIATE takes the write lock at the start, so a competing writer is waited for
            // within the busy timeout instead of blocking the first write halfway through.
            ExecText(db, QStringLiteral("BEGIN IMMEDIATE"), QStringLiteral("Nelze zahájit transakci"));
            try {
                done = UpgradeOpen(db, progress);
            } catch (const CreationError&) {
                ExecText(db, QStringLiteral("ROLLBACK"), QStringLiteral("Změny nelze vrátit"));
                throw;
            }
            ExecText(db, QStringLiteral("COMMIT"), QStringLiteral("Změny katalogu nelze dokončit"));
        } catch (const CreationError& error) {
            failure = error.Text;
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
    if (!failure.isEmpty())
        Fail(failure);
    return done;
}

QString UpgradeServer(const ServerLocation& location, const CatalogCreator::Progress& progress) {
    QString done;
    // Follows UpgradeFile: check that it is a catalogue, then one transaction that is rolled back
    // on failure and committed otherwise.
    OnServerDatabase(location, location.Database, [&](QSqlDatabase& db) {
        RequireCatalogue(db, location.Describe());
        if (!db.transaction())
            Fail(SqlFailure(QStringLiteral("Nelze zahájit transakci"), db.lastError()));
        try {
            done = UpgradeOpen(db, progress);
        } catch (const CreationError&) {
            db.rollback();
            throw;
        }
        if (!db.commit())
            Fail(SqlFailure(QStringLiteral("Změny katalogu nelze dokončit"), db.lastError()));
    });
    return done;
}

} // namespace

bool CatalogCreator::Upgrade(const QString& location, const QString& password, const Progress& progress,
                             QString& done, QString& error) {
    // The form of the location picks the engine; shown is the text used in error messages.
    const bool onServer = ServerLocation::IsServerLocation(location);
    const QString shown = onServer ? ServerLocation::Shown(location) : location;
    try {
        if (onServer) {
            ServerLocation server = ServerLocation::Parse(location);
            if (!password.isEmpty())
                server.Password = password;
            done = UpgradeServer(server, progress);
        } else {
            done = UpgradeFile(location, progress);
        }
        return true;
    } catch (const DbError& failure) {
        // A DbError can come from ServerLocation::Parse, for example.
        error = QStringLiteral("Katalog '%1' se nepodařilo upravit. %2").arg(shown, failure.Description());
    } catch (const CreationError& failure) {
        error = QStringLiteral("Katalog '%1' se nepodařilo upravit. %2").arg(shown, failure.Text);
    }
    return false;
}
