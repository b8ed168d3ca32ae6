/*
 * Opens an Access file in the Jet 4 format and serves its tables through TableSource, with libmdb
 * doing the page reading and value conversion. The constructor checks the header itself (engine,
 * password, page-aligned length) before libmdb opens the file, then reads the table catalogue
 * once; the table methods rely on that catalogue and on the handle kept in Private. Columns and
 * ReadRows each open a fresh table definition by name. Columns reads the definition pages a second
 * time to get nullability, and ReadRows cracks each fetched row again to tell Null from empty
 * before Value converts each field.
 */
#include "jet/JetFile.h"

#include "jet/JetHeader.h"
#include "jet/SourceError.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>
#include <QUuid>
#include <mdbtools.h>

#include <cmath>
#include <vector>

namespace {

// Column entry flags of a table definition.
constexpr quint8 NullableFlag = 0x02;
// Row offsets on a data page carry flags in their top bits.
constexpr int RowOffsetMask = 0x1fff;
// A memo's first four bytes: two flag bits and the length in bytes.
constexpr quint32 MemoLengthMask = 0x3fffffff;
// The conversion buffer for text and memo values; memos that need more get it.
constexpr size_t DefaultBindSize = 64 * 1024;

QString Damaged(const QString& path, const QString& why) {
    return QStringLiteral("Soubor '%1' je poškozený: %2").arg(QFileInfo(path).fileName(), why);
}

// Frees what libmdb hands over with g_malloc.
struct GFree {
    void operator()(void* p) const { g_free(p); }
};
using OwnedChars = std::unique_ptr<char, GFree>;

// Any libmdb type not listed becomes Other, and Value then hands such a field back as its raw
// bytes.
SourceColumnType TypeOf(int mdbType) {
    switch (mdbType) {
    case MDB_BOOL:
        return SourceColumnType::Boolean;
    case MDB_BYTE:
        return SourceColumnType::Byte;
    case MDB_INT:
        return SourceColumnType::Integer;
    case MDB_LONGINT:
        return SourceColumnType::Long;
    case MDB_MONEY:
        return SourceColumnType::Currency;
    case MDB_FLOAT:
        return SourceColumnType::Single;
    case MDB_DOUBLE:
        return SourceColumnType::Double;
    case MDB_DATETIME:
        return SourceColumnType::DateTime;
    case MDB_BINARY:
        return SourceColumnType::Binary;
    case MDB_TEXT:
        return SourceColumnType::Text;
    case MDB_OLE:
        return SourceColumnType::Ole;
    case MDB_MEMO:
        return SourceColumnType::Memo;
    case MDB_REPID:
        return SourceColumnType::ReplicationId;
    case MDB_NUMERIC:
        return SourceColumnType::Numeric;
    default:
        return SourceColumnType::Other;
    }
}

// Jet keeps a moment as days since 30.12.1899, the time of day as the
// fraction; before that day the fraction still counts forwards from midnight
// (-1.25 is 29.12.1899 6:00). Milliseconds are as exact as the double allows.
QDateTime JetMoment(double days) {
    // Values that are not finite or lie beyond three million days either way give an invalid
    // QDateTime, which Value reports as a damaged date. Example: -1.25 gives whole = -1 and
    // |(-1.25) - (-1)| = 0.25, which is 21600000 ms, so the result is 29.12.1899 06:00 UTC; 2.5
    // gives 1.1.1900 12:00.
    if (!std::isfinite(days) || std::fabs(days) > 3e6)
        return {};
    const double whole = std::trunc(days);
    const auto ms = static_cast<qint64>(std::llround(std::fabs(days - whole) * 86400000.0));
    const QDate day = QDate(1899, 12, 30).addDays(static_cast<qint64>(whole));
    return QDateTime(day, QTime(0, 0), Qt::UTC).addMSecs(ms);
}

} // namespace

// State shared by every method: the path for messages, the file size for the memo length check,
// and the libmdb handle, which the destructor closes. The decoder is set only when libmdb's target
// character set is not UTF-8.
struct JetFile::Private {
    QString path;
    qint64 fileSize = 0;
    MdbHandle* mdb = nullptr;
    // Text comes out of libmdb in the character set it was told to use.
    std::optional<QStringDecoder> decoder;

    ~Private() {
        if (mdb)
            mdb_close(mdb);
    }

    QString Text(const char* text) {
        if (!decoder)
            return QString::fromUtf8(text);
        return decoder->decode(QByteArrayView(text));
    }

    // This is a linear, case-sensitive search over user tables, and the first match wins. It
    // throws instead of returning null, so Open never passes a missing entry to mdb_read_table.
    MdbCatalogEntry* Entry(const QString& table) const {
        for (unsigned i = 0; i < mdb->num_catalog; ++i) {
            auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
            if (entry->object_type == MDB_TABLE && mdb_is_user_table(entry) &&
                QString::fromUtf8(entry->object_name) == table)
                return entry;
        }
        throw SourceError(
            QStringLiteral("Soubor '%1' nemá tabulku '%2'.").arg(QFileInfo(path).fileName(), table));
    }

    struct TableDeleter {
        void operator()(MdbTableDef* table) const { mdb_free_tabledef(table); }
    };
    using Table = std::unique_ptr<MdbTableDef, TableDeleter>;

    // A definition whose column list length differs from num_cols counts as damaged. This keeps
    // Column(i) in range for every i below num_cols.
    Table Open(const QString& name) const {
        Table table(mdb_read_table(Entry(name)));
        if (!table || !mdb_read_columns(table.get()) || table->columns->len != table->num_cols)
            throw SourceError(
                Damaged(path, QStringLiteral("definici tabulky '%1' nelze přečíst.").arg(name)));
        return table;
    }

    MdbColumn* Column(const Table& table, unsigned i) const {
        return static_cast<MdbColumn*>(g_ptr_array_index(table->columns, i));
    }

    // libmdb keeps no nullability, so the column entries of the table
    // definition are read once more for their flags, by column number. The
    // definition may run over several pages; each further page starts with a
    // header of its own.
    QHash<int, bool> Nullability(const Table& table) const {
        const MdbFormatConstants* fmt = mdb->fmt;
        const auto pageSize = static_cast<qsizetype>(fmt->pg_size);
        constexpr qsizetype ContinuationHeader = 8;
        QByteArray definition;
        auto page = static_cast<quint32>(table->entry->table_pg);
        // Each page's next-page number sits at offset 4. The walk stops at page 0, after 256
        // pages, or on a short read. The first page keeps its header because the offsets in fmt
        // count from its start; later pages drop their 8-byte header so the entries join up across
        // pages.
        for (int pages = 0; page != 0 && pages < 256; ++pages) {
            if (mdb_read_pg(mdb, page) != fmt->pg_size)
                break;
            const auto* bytes = reinterpret_cast<const char*>(mdb->pg_buf);
            definition += definition.isEmpty()
                              ? QByteArray(bytes, pageSize)
                              : QByteArray(bytes + ContinuationHeader, pageSize - ContinuationHeader);
            page = static_cast<quint32>(mdb_get_int32(mdb->pg_buf, 4));
        }
        QHash<int, bool> nullable;
        // Column entries follow the real-index entries. For example, with two real indexes they
        // start at tab_cols_start_offset + 2 × tab_ridx_entry_size.
        qsizetype position =
            fmt->tab_cols_start_offset + qsizetype(table->num_real_idxs) * fmt->tab_ridx_entry_size;
        // Entries that would run past the bytes read are skipped. Columns then treats such a
        // column as nullable.
        for (unsigned i = 0; i < table->num_cols && position + fmt->tab_col_entry_size <= definition.size();
             ++i) {
            const auto* entry = reinterpret_cast<const quint8*>(definition.constData() + position);
            // The map is keyed by the stored column number, not by position, because that is how
            // Columns looks it up.
            nullable.insert(entry[fmt->col_num_offset], (entry[fmt->col_flags_offset] & NullableFlag) != 0);
            position += fmt->tab_col_entry_size;
        }
        return nullable;
    }

    // Every field is read from mdb->pg_buf at field.start, which is the page the current row was
    // cracked from.
    QVariant Value(MdbColumn* column, const MdbField& field) {
        // Yes/No values live in the row's null mask: a set bit is Yes, and
        // they are never Null.
        if (column->col_type == MDB_BOOL)
            return QVariant(!field.is_null);
        if (field.is_null)
            return {};
        void* page = mdb->pg_buf;
        const int start = field.start;
        switch (column->col_type) {
        case MDB_BYTE:
            return QVariant(static_cast<int>(mdb_get_byte(page, start)));
        case MDB_INT:
            // The casts keep the stored sign. A stored 0xFFFF comes back as -1, not 65535.
            return QVariant(static_cast<int>(static_cast<qint16>(mdb_get_int16(page, start))));
        case MDB_LONGINT:
            return QVariant(static_cast<int>(static_cast<qint32>(mdb_get_int32(page, start))));
        case MDB_FLOAT:
            return QVariant(mdb_get_single(page, start));
        case MDB_DOUBLE:
            return QVariant(mdb_get_double(page, start));
        case MDB_DATETIME: {
            const QDateTime moment = JetMoment(mdb_get_double(page, start));
            if (!moment.isValid())
                throw SourceError(Damaged(path, QStringLiteral("sloupec '%1' obsahuje neplatné datum.")
                                                    .arg(QString::fromUtf8(column->name))));
            return moment;
        }
        case MDB_MONEY:
            // Currency and decimal values are returned as text so that they stay exact. The string
            // libmdb allocates is freed once it has been copied.
            return QString::fromLatin1(OwnedChars(mdb_money_to_string(mdb, start)).get());
        case MDB_NUMERIC:
            // libmdb reads a decimal's precision into col_scale and its scale
            // into col_prec, and its conversion takes the precision first.
            return QString::fromLatin1(
                OwnedChars(mdb_numeric_to_string(mdb, start, column->col_scale, column->col_prec)).get());
        case MDB_TEXT:
            return Text(OwnedChars(mdb_col_to_string(mdb, page, start, MDB_TEXT, field.siz)).get());
        case MDB_MEMO:
            return Memo(column, field);
        case MDB_REPID:
            // A replication id reaches QUuid through its text form.
            return QUuid(QString::fromLatin1(OwnedChars(mdb_uuid_to_string(page, start)).get()));
        case MDB_BINARY:
            return QByteArray(static_cast<const char*>(page) + start, field.siz);
        // libmdb assembles the whole OLE value, which may span further pages, and its buffer is
        // freed after the copy.
        case MDB_OLE: {
            size_t size = 0;
            OwnedChars data(static_cast<char*>(mdb_ole_read_full(mdb, column, &size)));
            return QByteArray(data.get(), static_cast<qsizetype>(size));
        }
        default:
            return QByteArray(static_cast<const char*>(page) + start, field.siz);
        }
    }

    // libmdb converts a memo into a buffer of its bind size and cuts what
    // does not fit, so the buffer is made large enough for the memo first.
    QVariant Memo(MdbColumn* column, const MdbField& field) {
        // A memo field shorter than four bytes has no length prefix to read, so it converts with
        // the bind size already set.
        if (field.siz >= 4) {
            const quint32 bytes =
                static_cast<quint32>(mdb_get_int32(mdb->pg_buf, field.start)) & MemoLengthMask;
            // A length beyond the file size cannot be real, so it is refused before it can size a
            // buffer.
            if (bytes > static_cast<quint64>(fileSize))
                throw SourceError(
                    Damaged(path, QStringLiteral("poznámka ve sloupci '%1' je delší než soubor.")
                                      .arg(QString::fromUtf8(column->name))));
            // A stored byte becomes at most two bytes of UTF-8, a stored
            // character of two bytes at most three.
            mdb_set_bind_size(mdb, std::max(DefaultBindSize, static_cast<size_t>(bytes) * 2 + 16));
        }
        return Text(OwnedChars(mdb_col_to_string(mdb, mdb->pg_buf, field.start, MDB_MEMO, field.siz)).get());
    }
};

JetFile::JetFile(const QString& path, const QString& password) : d_(std::make_unique<Private>()) {
    d_->path = path;
    const QString name = QFileInfo(path).fileName();
    QFile file(path);
    // A path that is not a regular file is refused even if QFile could open it.
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        throw SourceError(QStringLiteral("Soubor '%1' nelze otevřít: %2").arg(path, file.errorString()));
    d_->fileSize = file.size();
    // Only the first page is read. A shorter file gives JetHeader less than a page, which it takes
    // as not Access.
    const JetHeader header(file.read(JetHeader::PageSize));
    file.close();
    switch (header.FileKind()) {
    case JetHeader::Kind::NotAccess:
        throw SourceError(QStringLiteral("Soubor '%1' není databáze MS Access.").arg(name));
    case JetHeader::Kind::Jet3:
        throw SourceError(QStringLiteral("Soubor '%1' je databáze MS Access 97 (Jet 3). Převést lze jen "
                                         "databáze MS Access 2000 až 2003 (Jet 4).")
                              .arg(name));
    case JetHeader::Kind::Ace:
        throw SourceError(
            QStringLiteral("Soubor '%1' je databáze MS Access 2007 nebo novější. Převést lze jen "
                           "databáze MS Access 2000 až 2003 (Jet 4).")
                .arg(name));
    case JetHeader::Kind::Jet4:
        break;
    }
    // The message depends on whether a password was given, and the Password kind lets the caller
    // ask for another one.
    if (!header.Accepts(password)) {
        throw SourceError(
            password.isEmpty()
                ? QStringLiteral("Databáze '%1' je chráněna heslem; zadejte heslo databáze.").arg(name)
                : QStringLiteral("Heslo databáze '%1' není správné.").arg(name),
            SourceError::Kind::Password);
    }
    // A length that is not a whole number of 4096-byte pages is treated as damage before libmdb
    // reads anything.
    if (d_->fileSize % JetHeader::PageSize != 0)
        throw SourceError(Damaged(path, QStringLiteral("jeho délka neodpovídá stránkám databáze.")));

    d_->mdb = mdb_open(QFile::encodeName(path).constData(), MDB_NOFLAGS);
    if (!d_->mdb)
        throw SourceError(Damaged(path, QStringLiteral("záhlaví databáze nelze přečíst.")));
    mdb_set_bind_size(d_->mdb, DefaultBindSize);
    const QByteArray charset = mdb_target_charset(d_->mdb);
    // libmdb returns text in its target character set. Any set other than UTF-8 needs a decoder,
    // and a name QStringDecoder does not know ends the opening.
    if (charset.compare("UTF-8", Qt::CaseInsensitive) != 0) {
        d_->decoder.emplace(charset.constData());
        if (!d_->decoder->isValid())
            throw SourceError(QStringLiteral("Znakovou sadu '%1' (MDB_ICONV) program nezná.")
                                  .arg(QString::fromLatin1(charset)));
    }
    if (!mdb_read_catalog(d_->mdb, MDB_TABLE))
        throw SourceError(Damaged(path, QStringLiteral("seznam tabulek nelze přečíst.")));
}

JetFile::~JetFile() = default;

bool JetFile::IsAccessFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // This compares bytes 4 to 18. A file shorter than that yields a shorter mark and fails.
    // Unlike the constructor, it accepts Jet 3 and ACE files as well.
    const QByteArray mark = file.read(19).mid(4);
    return mark == "Standard Jet DB" || mark == "Standard ACE DB";
}

QStringList JetFile::TableNames() const {
    QStringList names;
    for (unsigned i = 0; i < d_->mdb->num_catalog; ++i) {
        auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(d_->mdb->catalog, i));
        // This is the same filter Entry applies, so every name listed here can be opened by name.
        if (entry->object_type == MDB_TABLE && mdb_is_user_table(entry))
            names << QString::fromUtf8(entry->object_name);
    }
    return names;
}

QList<SourceColumn> JetFile::Columns(const QString& table) const {
    const Private::Table definition = d_->Open(table);
    const QHash<int, bool> nullable = d_->Nullability(definition);
    QList<SourceColumn> columns;
    for (unsigned i = 0; i < definition->num_cols; ++i) {
        const MdbColumn* column = d_->Column(definition, i);
        const SourceColumnType type = TypeOf(column->col_type);
        const bool longValue = type == SourceColumnType::Memo || type == SourceColumnType::Ole;
        // Memo and OLE columns report size 0. A column missing from the nullability map is taken
        // as nullable.
        columns.append({QString::fromUtf8(column->name), type, longValue ? 0 : column->col_size,
                        nullable.value(column->col_num, true)});
    }
    return columns;
}

qint64 JetFile::RowCount(const QString& table) const {
    // This is the count stored in the definition, not the number of rows actually readable.
    return d_->Open(table)->num_rows;
}

void JetFile::ReadRows(const QString& table, const std::function<bool(const QVariantList&)>& row) const {
    const Private::Table definition = d_->Open(table);
    MdbHandle* mdb = d_->mdb;
    // Positions the scan before the first row of the definition just opened.
    mdb_rewind_table(definition.get());
    std::vector<MdbField> fields(definition->num_cols);
    qint64 count = 0;
    while (mdb_fetch_row(definition.get())) {
        // The row just fetched is cracked once more: libmdb tells Null
        // from an empty value only in the fields it keeps to itself.
        int start = 0;
        size_t length = 0;
        // mdb_fetch_row has already advanced cur_row, so cur_row - 1 is the row just returned. The
        // top bits of the row offset are flags and are masked off before cracking. A crack that
        // yields anything other than num_cols fields is damage.
        if (mdb_find_row(mdb, static_cast<int>(definition->cur_row) - 1, &start, &length) != 0 ||
            mdb_crack_row(definition.get(), start & RowOffsetMask, length, fields.data()) !=
                static_cast<int>(definition->num_cols))
            throw SourceError(
                Damaged(d_->path, QStringLiteral("řádek tabulky '%1' nelze přečíst.").arg(table)));
        QVariantList values;
        values.reserve(definition->num_cols);
        for (unsigned i = 0; i < definition->num_cols; ++i)
            values.append(d_->Value(d_->Column(definition, i), fields[i]));
        ++count;
        // Stopping early also skips the row-count check below.
        if (!row(values))
            return;
    }
    // libmdb passes over rows it cannot read; the table's own count shows
    // whether any were lost.
    if (count != definition->num_rows)
        throw SourceError(
            Damaged(d_->path, QStringLiteral("z tabulky '%1' se podařilo přečíst %2 z %3 řádků.")
                                  .arg(table)
                                  .arg(count)
                                  .arg(definition->num_rows)));
}
