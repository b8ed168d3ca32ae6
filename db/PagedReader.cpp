#include "db/PagedReader.h"

#include "db/Connection.h"
#include "db/DbError.h"
#include "db/RowCollector.h"

#include <algorithm>

namespace {

// A paged set's pages grow fourfold up to 1024 times its first one: a short
// first page for the first screen, then few statements for a long read. Each
// page's statement runs the search again up to where the last one ended, and
// on a server a search joined to another table reads that table from its
// start for every page: a read of 100,000 rows in pages of at most 25,600 took
// half as long again as in one statement. A page of 102,400 rows takes about
// a third of a second.
constexpr int PageGrowthShift = 2;
constexpr int MaxPageGrowthShift = 10;

bool IsTextType(qint32 type) {
    return type == adVarWChar || type == adLongVarWChar;
}

} // namespace

QList<RowPtr> PagedReader::FirstPage(Connection& connection) {
    return ReadPage(connection, false, false);
}

bool PagedReader::HasRead(qsizetype index) const {
    return store_.Pages.Complete || store_.Rows.size() > index;
}

void PagedReader::ReadUpTo(qsizetype index, Connection& connection) {
    // Going to the end reads all the remaining rows with one statement: every
    // page would run the search again up to where the last one ended.
    const bool rest = index == AllRows;
    while (!HasRead(index))
        store_.Rows.append(ReadPage(connection, !store_.Rows.isEmpty(), rest));
}

qint32 PagedReader::SortableField(qint32 field) const {
    if (field == store_.Pages.KeyIndex)
        return -1;
    if (!IsTextType(store_.Fields[field].Type))
        throw DbError(DbError::NotAllowedInContext,
                      QStringLiteral("Sadu záznamů čtenou po stránkách lze řadit jen podle textového pole "
                                     "nebo podle klíče."));
    return field;
}

QList<RowPtr> PagedReader::Reorder(const QString& sort, qint32 field, bool descending,
                                   Connection& connection) {
    Paging& pages = store_.Pages;
    const Paging before = pages;
    pages.SortField = field;
    pages.Descending = descending;
    pages.Sort = sort;
    try {
        return FirstPage(connection);
    } catch (const DbError&) {
        pages = before;
        throw;
    }
}

// The first page (next false) or the one after the last row read; rest reads
// every row that remains. The key breaks ties of the sort field, so a page
// starts exactly after the row that ended the one before, whatever other
// programs wrote meanwhile.
QList<RowPtr> PagedReader::ReadPage(Connection& connection, bool next, bool rest) {
    const qint32 size = PageSize(next);
    QList<RowPtr> rows = RowCollector::Fetch(
        store_, connection, PageStatement(connection.Engine(), next, rest), PageValues(next, rest, size));
    FindKeyField();
    Paging& pages = store_.Pages;
    pages.PagesRead = next ? pages.PagesRead + 1 : 1;
    pages.Complete = rest || rows.size() < size;
    return rows;
}

qint32 PagedReader::PageSize(bool next) const {
    const Paging& pages = store_.Pages;
    return pages.PageSize << std::min(next ? pages.PagesRead * PageGrowthShift : 0, MaxPageGrowthShift);
}

QVariantList PagedReader::PageValues(bool next, bool rest, qint32 size) const {
    const Paging& pages = store_.Pages;
    QVariantList values = store_.BindValues;
    if (next) {
        const Row& last = *store_.Rows.last();
        if (pages.SortField >= 0) {
            // Null orders as empty text (TextOrder); never bound as a null string.
            const QVariant& text = last.Values[pages.SortField];
            const QVariant bound = text.isNull() ? QVariant(QStringLiteral("")) : text;
            values << bound << bound;
        }
        values << last.Values[pages.KeyIndex];
    }
    if (!rest)
        values << size;
    return values;
}

QString PagedReader::PageStatement(const SqlEngine& engine, bool next, bool rest) const {
    const Paging& pages = store_.Pages;
    const QString alias = QStringLiteral("paged.");
    const QString direction = pages.Descending ? QStringLiteral(" DESC") : QStringLiteral(" ASC");
    const QString comparison = pages.Descending ? QStringLiteral(" < ") : QStringLiteral(" > ");
    const QString key = alias + engine.QuoteName(pages.KeyField);
    QString order = key + direction;
    QString condition = key + comparison + QLatin1Char('?');
    if (pages.SortField >= 0) {
        // The column's name as the statement gave it, quoted: never outside text.
        // The last row's value takes the same form as the column's (folded
        // and collated), so that the page goes on exactly where the order does.
        const QString text = engine.TextOrder(alias + engine.QuoteName(store_.Fields[pages.SortField].Name));
        const QString last = engine.TextOrder(QStringLiteral("?"));
        order = text + direction + QStringLiteral(", ") + order;
        condition = QStringLiteral("(%1%2%3 OR (%1 = %3 AND %4))").arg(text, comparison, last, condition);
    }
    QString sql = QStringLiteral("SELECT * FROM (") + store_.RunSql + QStringLiteral(") paged");
    if (next)
        sql += QStringLiteral(" WHERE ") + condition;
    return sql + QStringLiteral(" ORDER BY ") + order + (rest ? QString() : QStringLiteral(" LIMIT ?"));
}

// The key field is found among the columns the first page brought.
void PagedReader::FindKeyField() {
    Paging& pages = store_.Pages;
    for (qint32 i = 0; i < store_.VisibleCount && pages.KeyIndex < 0; ++i)
        if (store_.Fields[i].Name.compare(pages.KeyField, Qt::CaseInsensitive) == 0)
            pages.KeyIndex = i;
    if (pages.KeyIndex < 0)
        throw DbError(DbError::NoSuchField,
                      QStringLiteral("Pole '%1' v sadě záznamů není.").arg(pages.KeyField));
}
