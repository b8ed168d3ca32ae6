/*
 * Runs a SQLite catalogue through Qt's QSQLITE driver, while also reaching the native sqlite3
 * handle under it. Open checks the file, opens it read-write or read-only, and registers a
 * case-folding LIKE, a diacritics-stripping function and the CZECH collation on the native handle.
 * Select then bypasses the Qt driver: it keeps a small cache of prepared statements, binds and
 * reads values the way the driver would, and falls back to the base class while native_ is null.
 * BeforeClose must run before the connection closes, because it finalizes the cached statements
 * and clears native_. Error codes are reduced to their primary SQLite code, and busy, locked and
 * read-only catalogues are told apart.
 */
#include "db/SqliteEngine.h"

#include "db/DbEnums.h"
#include "db/PlainText.h"

#include <QCollator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <algorithm>
#include <sqlite3.h>

namespace {

const QString DriverName = QStringLiteral("QSQLITE");

// Memo columns report this length, as they always did.
constexpr qint32 LongTextSize = 536870910;
constexpr qint32 LongBinarySize = 1073741823;

// Reads one code point at i and sets length to the UTF-16 units it took. A valid surrogate pair
// gives 2; a lone surrogate is returned as itself with length 1.
char32_t CodePointAt(QStringView s, qsizetype i, qsizetype& length) {
    const QChar c = s[i];
    if (c.isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate()) {
        length = 2;
        return QChar::surrogateToUcs4(c, s[i + 1]);
    }
    length = 1;
    return c.unicode();
}

// ASCII takes the short way: most text in the catalogue is plain letters.
char32_t Folded(char32_t c) {
    if (c < 128)
        return c >= 'A' && c <= 'Z' ? c + 32 : c;
    return QChar::toCaseFolded(c);
}

// Returns an empty view for a value SQLite cannot turn into text. The byte count is halved because
// each char16_t is 2 bytes.
QStringView TextArgument(sqlite3_value* value) {
    // text16 first, then bytes16: the length belongs to the converted text.
    const auto* text = static_cast<const char16_t*>(sqlite3_value_text16(value));
    const int bytes = sqlite3_value_bytes16(value);
    if (text == nullptr)
        return {};
    return QStringView(text, bytes / 2);
}

// like(pattern, text[, escape]) as SQLite calls it for "text LIKE pattern".
void LikeFunction(sqlite3_context* context, int argc, sqlite3_value** argv) {
    // Any NULL argument makes the whole LIKE NULL, as SQLite's built-in like does.
    for (int i = 0; i < argc; ++i) {
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) {
            sqlite3_result_null(context);
            return;
        }
    }
    char32_t escape = 0;
    // The escape must be exactly one code point; an empty escape or one of two characters such as
    // "ab" is refused with the SQLite error text.
    if (argc == 3) {
        const QStringView escapeText = TextArgument(argv[2]);
        qsizetype length = 0;
        if (escapeText.isEmpty() ||
            (escape = CodePointAt(escapeText, 0, length), length != escapeText.size())) {
            sqlite3_result_error(context, "ESCAPE expression must be a single character", -1);
            return;
        }
    }
    const QStringView pattern = TextArgument(argv[0]);
    const QStringView text = TextArgument(argv[1]);
    sqlite3_result_int(context, SqliteEngine::LikeMatch(pattern, text, escape) ? 1 : 0);
}

// lumiskop_plain(text): the text with the marks taken off its letters
// (PlainText), for the search that ignores diacritics.
void PlainFunction(sqlite3_context* context, int argc, sqlite3_value** argv) {
    Q_UNUSED(argc);
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const QString plain = PlainText::Of(TextArgument(argv[0]));
    // SQLITE_TRANSIENT makes SQLite copy the text, since plain is destroyed when the function
    // returns.
    sqlite3_result_text16(context, plain.constData(), int(plain.size() * sizeof(QChar)), SQLITE_TRANSIENT);
}

void CreateFunction(sqlite3* native, const char* name, int argc,
                    void (*function)(sqlite3_context*, int, sqlite3_value**)) {
    // SQLITE_UTF16 makes SQLite hand arguments over as UTF-16, which is what TextArgument reads.
    // SQLITE_DETERMINISTIC declares that the same inputs always give the same result.
    const int flags = SQLITE_UTF16 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    const int rc =
        sqlite3_create_function_v2(native, name, argc, flags, nullptr, function, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        throw DbError(rc, QStringLiteral("Funkci %1 se nepodařilo zaregistrovat: %2")
                              .arg(QString::fromLatin1(name), QString::fromUtf8(sqlite3_errstr(rc))));
}

sqlite3* RegisterFunctions(const QSqlDatabase& db) {
    const QVariant handle = db.driver()->handle();
    // The driver's handle is a QVariant holding sqlite3*; any other type name means the native
    // handle cannot be reached safely.
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        throw DbError(DbError::EngineFailure,
                      QStringLiteral("Ovladač SQLite nevydal svůj popisovač databáze."));
    sqlite3* native = *static_cast<sqlite3* const*>(handle.constData());
    // Registering "like" for 2 and 3 arguments replaces SQLite's built-in LIKE, whose case folding
    // covers only ASCII, for both "a LIKE b" and "a LIKE b ESCAPE c".
    CreateFunction(native, "like", 2, &LikeFunction);
    CreateFunction(native, "like", 3, &LikeFunction);
    CreateFunction(native, "lumiskop_plain", 1, &PlainFunction);
    return native;
}

// The collation CZECH: text compared as the program sorts it in memory (Czech
// rules, letter case aside), so that an ORDER BY of the catalogue gives the
// order the user knows.
const char* const TextCollation = "CZECH";

// The only characters the fast comparison decides on itself: ASCII letters, digits and space.
bool IsPlain(QChar letter) {
    const char16_t c = letter.unicode();
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u' ';
}

char16_t FoldedPlain(QChar letter) {
    const char16_t c = letter.unicode();
    return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
}

// Sorting a long result compares every row at least once, and most
// comparisons are decided by plain letters: where the texts first differ in
// two ASCII letters, digits or spaces after a common run of such characters,
// that difference decides, as it does for the collator (space before digits
// before letters, letter case aside). "ch" is a letter of its own after "h",
// so a difference next to a "c" or an "h" goes to the collator, like every
// other text. Returns false when it cannot tell.
bool ComparePlain(QStringView a, QStringView b, int& order) {
    // Example: "Nova" against "Novy" first differ at index 3, 'a' against 'y', and the letter
    // before is 'v', so the order is -1. Example: "Dub" against "dubá" agree over three plain
    // letters, but the next letter 'á' is not plain, so the collator decides.
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        if (!IsPlain(a[i]) || !IsPlain(b[i]))
            return false;
        const char16_t x = FoldedPlain(a[i]);
        const char16_t y = FoldedPlain(b[i]);
        if (x == y)
            continue;
        const auto nearCh = [](char16_t c) { return c == u'c' || c == u'h'; };
        // 'c' or 'h' on either side, or a 'c' just before, could be part of "ch", which sorts
        // after "h"; only the collator can tell.
        if (nearCh(x) || nearCh(y) || (i > 0 && FoldedPlain(a[i - 1]) == u'c'))
            return false;
        order = x < y ? -1 : 1;
        return true;
    }
    if (a.size() == b.size()) {
        order = 0;
        return true;
    }
    // One is the start of the other: the longer is greater when what follows
    // is plain (anything else may weigh nothing).
    const QStringView longer = a.size() > b.size() ? a : b;
    if (!IsPlain(longer[common]) || (common > 0 && FoldedPlain(longer[common - 1]) == u'c'))
        return false;
    // Example: "Pes" against "Pesy": the extra 'y' is plain and follows 's', so the shorter text
    // comes first and order is -1.
    order = a.size() > b.size() ? 1 : -1;
    return true;
}

int CompareText(void* collator, int lengthA, const void* a, int lengthB, const void* b) {
    // SQLite passes lengths in bytes, so they are halved to UTF-16 units. The collation is
    // registered as UTF16_ALIGNED, so the pointers can be read as char16_t.
    const QStringView x(static_cast<const char16_t*>(a), lengthA / 2);
    const QStringView y(static_cast<const char16_t*>(b), lengthB / 2);
    int order = 0;
    if (ComparePlain(x, y, order))
        return order;
    return static_cast<const QCollator*>(collator)->compare(x, y);
}

void RegisterCollation(sqlite3* native) {
    // The collator is owned by SQLite from here on; the destructor callback deletes it when the
    // collation is replaced or the connection closes.
    auto* collator = new QCollator(QLocale(QLocale::Czech, QLocale::CzechRepublic));
    collator->setCaseSensitivity(Qt::CaseInsensitive);
    const int rc =
        sqlite3_create_collation_v2(native, TextCollation, SQLITE_UTF16_ALIGNED, collator, &CompareText,
                                    [](void* p) { delete static_cast<QCollator*>(p); });
    if (rc != SQLITE_OK)
        throw DbError(rc, QStringLiteral("Řazení textu se nepodařilo zaregistrovat: %1")
                              .arg(QString::fromUtf8(sqlite3_errstr(rc))));
}

qint32 DeclaredLength(const QString& declaredType) {
    // Takes the first number after an opening parenthesis: "VARCHAR(40)" gives 40, "NUMERIC(10,2)"
    // gives 10, and a type without one gives 0.
    static const QRegularExpression length(QStringLiteral("\\(\\s*(\\d+)"));
    const QRegularExpressionMatch match = length.match(declaredType);
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

// The column type the Qt driver reports for a declared type, so that a computed
// column gets the same type whichever way its rows were read.
QMetaType DriverTypeOf(const char* declaredType) {
    // Only exact lower-case names count, apart from the numeric prefix, so "varchar(10)" or
    // "datetime" report QString.
    const QString type = QString::fromUtf8(declaredType).toLower();
    if (type == QLatin1String("integer") || type == QLatin1String("int"))
        return QMetaType::fromType<int>();
    if (type == QLatin1String("double") || type == QLatin1String("float") || type == QLatin1String("real") ||
        type.startsWith(QLatin1String("numeric")))
        return QMetaType::fromType<double>();
    if (type == QLatin1String("blob"))
        return QMetaType::fromType<QByteArray>();
    if (type == QLatin1String("boolean") || type == QLatin1String("bool"))
        return QMetaType::fromType<bool>();
    return QMetaType::fromType<QString>();
}

// The same for a column without a declared type, from the first row's value.
QMetaType DriverTypeOf(int storageClass) {
    switch (storageClass) {
    case SQLITE_INTEGER:
        return QMetaType::fromType<int>();
    case SQLITE_FLOAT:
        return QMetaType::fromType<double>();
    case SQLITE_BLOB:
        return QMetaType::fromType<QByteArray>();
    case SQLITE_TEXT:
        return QMetaType::fromType<QString>();
    default:
        // No first row was read (the caller passes -1), or the value is NULL: the type stays
        // invalid, as QueryColumn allows.
        return QMetaType();
    }
}

bool IsNullValue(const QVariant& value) {
    // Invalid date, time and date-time values are bound as NULL, so an empty date matches NULL
    // columns.
    if (value.isNull())
        return true;
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        return !value.toDateTime().isValid();
    case QMetaType::QDate:
        return !value.toDate().isValid();
    case QMetaType::QTime:
        return !value.toTime().isValid();
    default:
        return false;
    }
}

// Binds as the Qt driver binds, so that a value finds the same rows either way.
int BindValue(sqlite3_stmt* statement, int at, const QVariant& value) {
    if (IsNullValue(value))
        return sqlite3_bind_null(statement, at);
    switch (value.typeId()) {
    case QMetaType::QByteArray: {
        const auto* bytes = static_cast<const QByteArray*>(value.constData());
        // SQLITE_STATIC is enough because the QVariantList outlives the step loop, and Select
        // clears the bindings before the values can go away.
        return sqlite3_bind_blob(statement, at, bytes->constData(), int(bytes->size()), SQLITE_STATIC);
    }
    case QMetaType::Int:
    case QMetaType::Bool:
        // A bool is bound as the integer 0 or 1.
        return sqlite3_bind_int(statement, at, value.toInt());
    case QMetaType::Double:
        return sqlite3_bind_double(statement, at, value.toDouble());
    case QMetaType::UInt:
    case QMetaType::LongLong:
        return sqlite3_bind_int64(statement, at, value.toLongLong());
    case QMetaType::QString: {
        // The values outlive the statement's use; bindings are cleared after it.
        const auto* text = static_cast<const QString*>(value.constData());
        return sqlite3_bind_text16(statement, at, text->constData(), int(text->size() * sizeof(QChar)),
                                   SQLITE_STATIC);
    }
    default: {
        QString text;
        if (value.typeId() == QMetaType::QDateTime)
            text = value.toDateTime().toString(Qt::ISODateWithMs);
        else if (value.typeId() == QMetaType::QTime)
            text = value.toTime().toString(QStringLiteral("hh:mm:ss.zzz"));
        else
            text = value.toString();
        // This text is a local, so SQLite must copy it (SQLITE_TRANSIENT).
        return sqlite3_bind_text16(statement, at, text.constData(), int(text.size() * sizeof(QChar)),
                                   SQLITE_TRANSIENT);
    }
    }
}

QVariant ColumnValue(sqlite3_stmt* statement, int column) {
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
        // Integers come back as qlonglong, so values above 32 bits are kept whole.
        return QVariant(qlonglong(sqlite3_column_int64(statement, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(statement, column));
    case SQLITE_NULL:
        return {};
    case SQLITE_BLOB: {
        const auto* data = static_cast<const char*>(sqlite3_column_blob(statement, column));
        const int size = sqlite3_column_bytes(statement, column);
        if (data == nullptr)
            return {}; // an empty blob, which reads as Null
        return QVariant(QByteArray(data, size));
    }
    default: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
        const int size = sqlite3_column_bytes(statement, column);
        // SQLITE_TEXT and any other storage class are read as UTF-8 text of the reported byte
        // length.
        return QVariant(QString::fromUtf8(text, size));
    }
    }
}

} // namespace

namespace {
// Shared by every engine in the process; only connections opened after SetBusyTimeout use the new
// value.
int busyTimeoutMs = SqliteEngine::DefaultBusyTimeoutMs;
}

void SqliteEngine::SetBusyTimeout(int milliseconds) {
    busyTimeoutMs = milliseconds;
}

int SqliteEngine::BusyTimeout() {
    return busyTimeoutMs;
}

SqliteEngine::~SqliteEngine() {
    // Finalizes the cached statements, as closing the native connection requires.
    BeforeClose();
}

void SqliteEngine::BeforeClose() {
    for (const Statement& statement : statements_)
        sqlite3_finalize(statement.Handle);
    statements_.clear();
    // With native_ null, Select goes back to the Qt driver path.
    native_ = nullptr;
}

void SqliteEngine::ThrowSelectError(int code) const {
    // The primary code goes in as the native error code, so ErrorFrom can tell a busy catalogue
    // from a read-only one.
    throw ErrorFrom(QSqlError(QString(), QString::fromUtf8(sqlite3_errmsg(native_)),
                              QSqlError::StatementError, QString::number(code)),
                    QStringLiteral("Dotaz se nepodařilo provést."));
}

// The cache is kept in least-recently-used order: a hit is rotated to the back, and when the cache
// is full the front entry is finalized to make room. A statement still stepping for an outer read
// is not reused; a fresh one is prepared and returned with kept false, so the caller must finalize
// it.
sqlite3_stmt* SqliteEngine::Prepared(const QString& sql, bool& kept) const {
    kept = false;
    bool inUse = false;
    for (auto it = statements_.begin(); it != statements_.end(); ++it) {
        if (it->Sql != sql)
            continue;
        if (sqlite3_stmt_busy(it->Handle)) {
            inUse = true; // read further up the stack: this read gets one of its own
            break;
        }
        std::rotate(it, it + 1, statements_.end());
        kept = true;
        return statements_.back().Handle;
    }
    sqlite3_stmt* statement = nullptr;
    const void* tail = nullptr;
    const int rc = sqlite3_prepare16_v3(native_, sql.constData(), int(sql.size() * sizeof(QChar)),
                                        SQLITE_PREPARE_PERSISTENT, &statement, &tail);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(statement);
        ThrowSelectError(rc);
    }
    const auto* rest = static_cast<const QChar*>(tail);
    // Anything but whitespace after the first statement is refused, so "SELECT 1; DELETE ..."
    // never runs only half.
    if (rest != nullptr && !QStringView(rest, sql.constData() + sql.size()).trimmed().isEmpty()) {
        sqlite3_finalize(statement);
        throw ErrorFrom(QSqlError(QString(),
                                  QStringLiteral("Unable to execute multiple statements at a time"),
                                  QSqlError::StatementError, QString::number(SQLITE_MISUSE)),
                        QStringLiteral("Dotaz se nepodařilo provést."));
    }
    // SQLite gives no statement for text that holds only whitespace or comments.
    if (statement == nullptr)
        throw ErrorFrom(QSqlError(QString(), QStringLiteral("No query"), QSqlError::StatementError),
                        QStringLiteral("Dotaz se nepodařilo provést."));
    if (inUse)
        return statement;
    if (statements_.size() >= MaxStatements) {
        sqlite3_finalize(statements_.front().Handle);
        statements_.erase(statements_.begin());
    }
    statements_.push_back(Statement{sql, statement});
    kept = true;
    return statement;
}

void SqliteEngine::Select(const QSqlDatabase& db, const QString& sql, const QVariantList& values,
                          RowSink& sink) const {
    if (native_ == nullptr) {
        SqlEngine::Select(db, sql, values, sink);
        return;
    }
    bool kept = false;
    sqlite3_stmt* statement = Prepared(sql, kept);
    // A statement left unreset would keep its read transaction open.
    const auto release = qScopeGuard([statement, kept] {
        // A cached statement is reset and unbound for its next use; an uncached one is finalized.
        // This also runs when binding or stepping throws.
        if (kept) {
            sqlite3_reset(statement);
            sqlite3_clear_bindings(statement);
        } else {
            sqlite3_finalize(statement);
        }
    });

    // Example: SQL with two "?" placeholders and one value is refused before anything is bound.
    if (sqlite3_bind_parameter_count(statement) != values.size())
        throw ErrorFrom(
            QSqlError(QStringLiteral("Parameter count mismatch"), QString(), QSqlError::StatementError),
            QStringLiteral("Dotaz se nepodařilo provést."));
    for (int i = 0; i < values.size(); ++i) {
        const int rc = BindValue(statement, i + 1, values[i]);
        if (rc != SQLITE_OK)
            ThrowSelectError(rc);
    }

    int rc = sqlite3_step(statement);
    // Read after the first step: a statement prepared before a change of the
    // schema is prepared again by it, and its columns may have changed.
    const int count = sqlite3_column_count(statement);
    QList<QueryColumn> columns;
    columns.reserve(count);
    for (int i = 0; i < count; ++i) {
        const char* declared = sqlite3_column_decltype(statement, i);
        columns.append(
            QueryColumn{QString::fromUtf8(sqlite3_column_name(statement, i)).remove(QLatin1Char('"')),
                        declared != nullptr && *declared != 0
                            ? DriverTypeOf(declared)
                            : DriverTypeOf(rc == SQLITE_ROW ? sqlite3_column_type(statement, i) : -1)});
    }
    sink.AddColumns(std::move(columns));
    for (; rc == SQLITE_ROW; rc = sqlite3_step(statement)) {
        QList<QVariant> row;
        row.reserve(count);
        for (int i = 0; i < count; ++i)
            row.append(ColumnValue(statement, i));
        sink.AddRow(std::move(row));
    }
    // Anything other than SQLITE_DONE after the last row, such as SQLITE_BUSY, becomes an error
    // through ErrorFrom.
    if (rc != SQLITE_DONE)
        ThrowSelectError(rc);
}

QString SqliteEngine::Name() const {
    return QStringLiteral("SQLite");
}

// The checks run in order and throw on the first that fails: empty path, missing file, folder,
// unreadable file, an Access-format header, empty file, and a header without the 16-byte SQLite
// mark (including its NUL).
void SqliteEngine::CheckCatalogueFile(const QString& path) {
    if (path.trimmed().isEmpty())
        throw DbError(DbError::NotAFile, QStringLiteral("Není zadán soubor katalogu."));
    const QFileInfo info(path);
    if (!info.exists())
        throw DbError(DbError::FileNotFound, QStringLiteral("Soubor katalogu '%1' nebyl nalezen.").arg(path));
    if (info.isDir())
        throw DbError(DbError::NotAFile, QStringLiteral("'%1' je složka, a ne soubor katalogu.").arg(path));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw DbError(DbError::NotAFile,
                      QStringLiteral("Soubor katalogu '%1' nelze číst: %2").arg(path, file.errorString()));
    const QByteArray head = file.read(100);
    // 15 bytes starting at offset 4 hold the mark that identifies Access-format files.
    const QByteArray jetMark = head.mid(4, 15);
    if (jetMark == "Standard Jet DB" || jetMark == "Standard ACE DB")
        throw DbError(DbError::UnrecognizedFormat,
                      QStringLiteral("Soubor '%1' je databáze Microsoft Access. Lumiskop pracuje "
                                     "s katalogem ve formátu SQLite; převeďte data do nového katalogu.")
                          .arg(path));
    if (head.isEmpty())
        throw DbError(DbError::UnrecognizedFormat,
                      QStringLiteral("Soubor '%1' je prázdný, není to katalog Lumiskop.").arg(path));
    if (!head.startsWith(QByteArray("SQLite format 3\0", 16)))
        throw DbError(DbError::UnrecognizedFormat,
                      QStringLiteral("Soubor '%1' není katalog Lumiskop (databáze SQLite).").arg(path));
}

QSqlDatabase SqliteEngine::Open(const QString& connectionName, const QString& dataSource,
                                const QString& password) {
    // SQLite catalogues are opened without a password.
    Q_UNUSED(password);
    CheckCatalogueFile(dataSource);
    if (!QSqlDatabase::isDriverAvailable(DriverName))
        throw DbError(DbError::EngineFailure,
                      QStringLiteral("Ovladač databáze SQLite (QSQLITE) není nainstalován."));

    const QFileInfo file(dataSource);
    const QString path = file.absoluteFilePath();
    // The folder must be writable too, because SQLite creates its journal files next to the
    // catalogue.
    const bool writable = file.isWritable() && QFileInfo(file.absolutePath()).isWritable();
    // Set before opening, so error texts from ErrorFrom can already name the file.
    path_ = path;
    try {
        QSqlDatabase db = QSqlDatabase::addDatabase(DriverName, connectionName);
        // mode=rw opens read-write without create: a file that vanished since
        // the check above fails here instead of being made anew.
        db.setDatabaseName(QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded) +
                           (writable ? QLatin1String("?mode=rw") : QLatin1String("?mode=ro")));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1").arg(BusyTimeout()));
        if (!db.open())
            throw ErrorFrom(db.lastError(), QStringLiteral("Katalog '%1' se nepodařilo otevřít.").arg(path));
        // A damaged file passes the header check; reading the schema finds it.
        QSqlQuery probe(db);
        if (!probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")))
            throw ErrorFrom(probe.lastError(),
                            QStringLiteral("Soubor '%1' není čitelný katalog SQLite.").arg(path));
        // finish() releases the probe's read before the functions are registered on the native
        // handle.
        probe.finish();
        native_ = RegisterFunctions(db);
        RegisterCollation(native_);
        // SQLite may still open the file read-only even when the folder and the file look
        // writable, so its own answer is checked as well.
        readOnly_ = !writable || sqlite3_db_readonly(native_, "main") == 1;
        return db;
    } catch (const DbError&) {
        // Every failure here is a DbError, so the connection is always unregistered before the
        // error goes on.
        ForgetDatabase(connectionName);
        throw;
    }
}

QList<TableColumn> SqliteEngine::TableColumns(const QSqlDatabase& db, const QString& table) const {
    QSqlQuery query(db);
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("SELECT name, type, pk FROM pragma_table_info(?)"));
    query.addBindValue(table);
    if (!query.exec())
        throw ErrorFrom(query.lastError(),
                        QStringLiteral("Popis tabulky '%1' se nepodařilo přečíst.").arg(table));
    QList<TableColumn> columns;
    int keyColumns = 0;
    while (query.next()) {
        TableColumn column = TypeOf(query.value(1).toString());
        column.Name = query.value(0).toString();
        column.KeyOrder = query.value(2).toInt();
        if (column.KeyOrder > 0)
            ++keyColumns;
        columns.append(column);
    }
    // A single INTEGER PRIMARY KEY is the row id: SQLite numbers it on insert.
    if (keyColumns == 1) {
        for (TableColumn& column : columns)
            if (column.KeyOrder > 0)
                column.AutoNumber =
                    column.DeclaredType.trimmed().compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0;
    }
    return columns;
}

bool SqliteEngine::IsWritableTable(const QSqlDatabase& db, const QString& table) const {
    QSqlQuery query(db);
    query.setForwardOnly(true);
    // Names are compared without case, as SQLite resolves table names. A view or a missing name
    // gives false.
    query.prepare(QStringLiteral("SELECT type FROM sqlite_master WHERE name = ? COLLATE NOCASE"));
    query.addBindValue(table);
    if (!query.exec())
        throw ErrorFrom(query.lastError(),
                        QStringLiteral("Popis tabulky '%1' se nepodařilo přečíst.").arg(table));
    return query.next() && query.value(0).toString() == QLatin1String("table");
}

QString SqliteEngine::TextOrder(const QString& expression) const {
    // Example: column "Name" gives COALESCE("Name", '') COLLATE CZECH.
    return SqlEngine::TextOrder(expression) + QStringLiteral(" COLLATE ") + QLatin1String(TextCollation);
}

QString SqliteEngine::RowIdColumn() const {
    return QStringLiteral("rowid");
}

TableColumn SqliteEngine::TypeOf(const QString& declaredType) const {
    TableColumn column;
    column.DeclaredType = declaredType;
    const QString type = declaredType.trimmed().toUpper();
    const qint32 length = DeclaredLength(type);
    const auto has = [&type](const char* part) { return type.contains(QLatin1String(part)); };
    const auto set = [&column](qint32 number, qint32 size) {
        column.Type = number;
        column.DefinedSize = size;
    };
    // The order of the tests matters: "BIGINT", "SMALLINT" and "TINYINT" also contain "INT", so
    // they must be tested before the plain INT test.
    if (has("BOOL") || type == QLatin1String("BIT") || has("YESNO"))
        set(adBoolean, 2);
    else if (has("BIGINT") || has("INT8"))
        set(adBigInt, 8);
    else if (has("SMALLINT") || has("INT2"))
        set(adSmallInt, 2);
    else if (has("TINYINT") || type == QLatin1String("BYTE"))
        set(adUnsignedTinyInt, 1);
    else if (has("INT") || has("COUNTER") || type == QLatin1String("LONG"))
        set(adInteger, 4);
    else if (has("DATE") || has("TIME"))
        set(adDate, 8);
    else if (has("CHAR") || has("TEXT") || has("CLOB") || has("STRING") || has("MEMO")) {
        // Example: "VARCHAR(40)" gives size 40, a bare "CHAR" gives 255, and "TEXT" gives
        // LongTextSize.
        if (length > 0)
            set(adVarWChar, length);
        else if (has("CHAR") && !has("TEXT"))
            set(adVarWChar, 255);
        else
            set(adLongVarWChar, LongTextSize);
    } else if (has("BLOB") || has("BINARY") || has("IMAGE") || has("OLE"))
        set(adLongVarBinary, LongBinarySize);
    else if (has("SINGLE"))
        set(adSingle, 4);
    else if (has("REAL") || has("FLOA") || has("DOUB"))
        set(adDouble, 8);
    else if (has("CURRENCY") || has("MONEY"))
        set(adCurrency, 8);
    else if (has("NUMERIC") || has("DECIMAL"))
        set(adNumeric, length > 0 ? length : 19);
    else
        set(adVarWChar, 0); // no declared type: SQLite keeps what it is given
    return column;
}

QString SqliteEngine::NullSafeEquals(const QString& quotedColumn) const {
    // SQLite's IS is true when both sides are NULL, unlike =.
    return quotedColumn + QLatin1String(" IS ?");
}

void SqliteEngine::Exec(const QSqlDatabase& db, const QString& sql, const QString& whatFailed) const {
    QSqlQuery query(db);
    if (!query.exec(sql))
        throw ErrorFrom(query.lastError(), whatFailed);
}

// IMMEDIATE takes the write lock at once: a transaction that only read first
// could not get it later while another program writes, and would fail
// without waiting.
void SqliteEngine::BeginTransaction(const QSqlDatabase& db) const {
    Exec(db, QStringLiteral("BEGIN IMMEDIATE"), QStringLiteral("Transakci se nepodařilo zahájit."));
}

void SqliteEngine::CommitTransaction(const QSqlDatabase& db) const {
    Exec(db, QStringLiteral("COMMIT"), QStringLiteral("Změny se nepodařilo potvrdit."));
}

void SqliteEngine::RollbackTransaction(const QSqlDatabase& db) const {
    Exec(db, QStringLiteral("ROLLBACK"), QStringLiteral("Změny se nepodařilo vrátit."));
}

bool SqliteEngine::IsStatementError(const DbError& error) const {
    // Only the generic SQLITE_ERROR (such as an unknown column) counts as a statement error; busy,
    // locked and read-only errors carry other numbers.
    return error.Number() == SQLITE_ERROR;
}

DbError SqliteEngine::ErrorFrom(const QSqlError& error, const QString& whatFailed) const {
    bool ok = false;
    // The mask keeps the primary code, so extended codes such as a busy snapshot still count as
    // SQLITE_BUSY.
    const int code = error.nativeErrorCode().toInt(&ok) & 0xff;
    if (!ok)
        return SqlEngine::ErrorFrom(error, whatFailed);
    const QString file = path_.isEmpty() ? QString() : QStringLiteral(" '%1'").arg(path_);
    if (code == SQLITE_BUSY || code == SQLITE_LOCKED)
        return DbError(DbError::CatalogueBusy,
                       whatFailed + QStringLiteral(" Katalog%1 právě používá jiný program. "
                                                   "Zkuste to prosím znovu za chvíli.")
                                        .arg(file));
    if (code == SQLITE_READONLY)
        return DbError(
            DbError::CatalogueReadOnly,
            whatFailed + QStringLiteral(" Katalog%1 je jen pro čtení, změny do něj nelze zapsat.").arg(file));
    return SqlEngine::ErrorFrom(error, whatFailed);
}

// A savepoint nests inside a transaction the caller may have begun and starts
// one of its own otherwise.
void SqliteEngine::BeginRowWrite(const QSqlDatabase& db) const {
    // The savepoint has a fixed name, so nested row writes stack savepoints of the same name;
    // RELEASE and ROLLBACK TO act on the innermost one.
    Exec(db, QStringLiteral("SAVEPOINT lumiskop_row"));
}

void SqliteEngine::CommitRowWrite(const QSqlDatabase& db) const {
    Exec(db, QStringLiteral("RELEASE lumiskop_row"));
}

void SqliteEngine::RollbackRowWrite(const QSqlDatabase& db) const {
    Exec(db, QStringLiteral("ROLLBACK TO lumiskop_row"));
    // ROLLBACK TO undoes the row but leaves the savepoint open. RELEASE removes it, and ends the
    // transaction if the savepoint was the one that began it.
    Exec(db, QStringLiteral("RELEASE lumiskop_row"));
}

bool SqliteEngine::LikeMatch(QStringView pattern, QStringView text, char32_t escape) {
    // Greedy match that remembers the last '%' and retries from one character
    // further on a mismatch: linear for ordinary patterns, no allocation.
    qsizetype p = 0;
    qsizetype t = 0;
    qsizetype starPattern = -1;
    qsizetype starText = 0;
    qsizetype pl = 0;
    qsizetype tl = 0;
    // Example: pattern "a%c" on text "abbc". 'a' matches, and '%' marks pattern index 2 and text
    // index 1. 'c' fails on 'b' twice, and each failure moves the retry one character further. 'c'
    // then matches at text index 3, and the text ends with the pattern used up, so the result is
    // true.
    while (t < text.size()) {
        if (p < pattern.size()) {
            const char32_t pc = CodePointAt(pattern, p, pl);
            // An escape followed by a matching literal consumes both. A mismatch, or an escape at
            // the very end of the pattern, falls through to backtracking.
            if (escape != 0 && pc == escape) {
                const qsizetype literalAt = p + pl;
                if (literalAt < pattern.size()) {
                    qsizetype ll = 0;
                    const char32_t literal = CodePointAt(pattern, literalAt, ll);
                    if (Folded(literal) == Folded(CodePointAt(text, t, tl))) {
                        p = literalAt + ll;
                        t += tl;
                        continue;
                    }
                }
            } else if (pc == U'%') {
                p += pl;
                starPattern = p;
                starText = t;
                continue;
            } else if (pc == U'_') {
                // '_' consumes one whole code point, so a surrogate pair counts as one character.
                CodePointAt(text, t, tl);
                p += pl;
                t += tl;
                continue;
            } else if (Folded(pc) == Folded(CodePointAt(text, t, tl))) {
                p += pl;
                t += tl;
                continue;
            }
        }
        // With no earlier '%', a mismatch ends the match.
        if (starPattern < 0)
            return false;
        CodePointAt(text, starText, tl);
        starText += tl;
        t = starText;
        p = starPattern;
    }
    // Once the text is used up, only '%' may remain in the pattern, so "ab%%" matches "ab" but
    // "ab_" does not.
    while (p < pattern.size()) {
        const char32_t pc = CodePointAt(pattern, p, pl);
        if (pc != U'%' || (escape != 0 && pc == escape))
            return false;
        p += pl;
    }
    return true;
}
