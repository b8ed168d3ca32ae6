/*
 * Reads an old catalogue's tables into memory and serves them to an import through the TableSource
 * interface, so a test can change rows or columns before importing. FromCatalogue takes the table
 * and column list from a SQLite file, while FromServer reuses such a source's shape to read a
 * server catalogue with the same columns, so the two can be compared. The helpers below turn each
 * stored type into the kind of value an Access file gives, and ReadRows can be told to throw
 * partway through one table.
 */
#include "support/MemorySource.h"

#include "db/Connection.h"
#include "jet/SourceError.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimeZone>
#include <QUuid>

namespace {

// The catalogue's own keys of keyless tables ("KLASIF" -> "KlasifID").
bool IsSurrogateKey(const QString& table, const QString& column, bool autoNumber) {
    // The table name is turned into its catalogue key name, and a column is skipped only when the
    // table also autoincrements: "PROSTOR_SCHEMA" becomes "ProstorSchema", so its skipped column
    // is "ProstorSchemaID".
    QString name;
    for (const QString& part : table.split(u'_'))
        name += part.left(1).toUpper() + part.mid(1).toLower();
    return autoNumber && column == name + QStringLiteral("ID");
}

SourceColumn ColumnOf(const QString& name, const QString& declared) {
    const QString type = declared.toUpper();
    // These three columns are Yes/No by name, whatever type they were declared with, and they are
    // the only columns returned with the last field false.
    const bool yesNo = name == u"EDITING" || name == u"Erased" || name == u"ToOrder";
    if (yesNo)
        return {name, SourceColumnType::Boolean, 0, false};
    if (type.contains(u"DATE"))
        return {name, SourceColumnType::DateTime, 8, true};
    if (type.startsWith(u"INTEGER"))
        return {name, SourceColumnType::Long, 4, true};
    if (type.startsWith(u"DOUBLE"))
        return {name, SourceColumnType::Double, 8, true};
    // Assumes a declared type of the form "VARCHAR(n)": "VARCHAR(50)" gives mid(8) = "50)",
    // chopped to "50", and a size of 100.
    if (type.startsWith(u"VARCHAR"))
        return {name, SourceColumnType::Text, type.mid(8).chopped(1).toInt() * 2, true};
    return {name, SourceColumnType::Memo, 0, true};
}

QVariant ValueOf(const SourceColumn& column, const QVariant& stored) {
    // A missing Yes/No value reads as false, as in Access; a missing value of any other type stays
    // null.
    if (stored.isNull())
        return column.Type == SourceColumnType::Boolean ? QVariant(false) : QVariant();
    switch (column.Type) {
    case SourceColumnType::Boolean:
        return stored.toInt() != 0;
    case SourceColumnType::DateTime: {
        // A space between date and time becomes 'T' so that ISO parsing accepts it; setTimeZone
        // then marks the same wall-clock time as UTC without shifting it.
        QDateTime moment = QDateTime::fromString(stored.toString().replace(u' ', u'T'), Qt::ISODate);
        moment.setTimeZone(QTimeZone::utc());
        return moment;
    }
    case SourceColumnType::Long:
        return stored.toInt();
    case SourceColumnType::Double:
        return stored.toDouble();
    default:
        return stored.toString();
    }
}

} // namespace

MemorySource MemorySource::FromCatalogue(const QString& path) {
    MemorySource source;
    // Each call gets its own connection name, so that two sources read at once never share a
    // connection.
    const QString connection = QStringLiteral("MemorySource-") + QUuid::createUuid().toString();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path);
        // The handle lives only inside this block, so none is left open when removeDatabase runs
        // after it.
        db.open();
        // The search index is no table of an old catalogue: the import makes it.
        QSqlQuery tables(db);
        tables.exec(
            QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'table' AND name NOT LIKE "
                           "'sqlite%' AND name NOT LIKE 'OBJECT_STANDARD_FTS%' ORDER BY rowid"));
        // Tables come in rowid order of sqlite_master, that is, the order they were created.
        while (tables.next()) {
            const QString name = tables.value(0).toString();
            const bool autoNumber = tables.value(1).toString().contains(QStringLiteral("AUTOINCREMENT"));
            Table table;
            QStringList selected;
            QSqlQuery info(db);
            info.exec(
                QStringLiteral("SELECT name, type FROM pragma_table_info('%1') ORDER BY cid").arg(name));
            while (info.next()) {
                const QString column = info.value(0).toString();
                // A skipped key is left out of both Columns and selected, so that value index i
                // always matches column i.
                if (IsSurrogateKey(name, column, autoNumber))
                    continue;
                table.Columns << ColumnOf(column, info.value(1).toString());
                selected << column;
            }
            QSqlQuery rows(db);
            rows.exec(QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid").arg(selected.join(u','), name));
            while (rows.next()) {
                QVariantList values;
                for (qsizetype i = 0; i < table.Columns.size(); ++i)
                    values << ValueOf(table.Columns[i], rows.value(static_cast<int>(i)));
                table.Rows << values;
            }
            source.Tables.insert(name, table);
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return source;
}

MemorySource MemorySource::FromServer(const QString& location, const MemorySource& shape) {
    MemorySource source;
    Connection connection;
    connection.Open(QStringLiteral("Data Source=%1;").arg(Connection::QuotedValue(location)));
    // Only the shape's tables and columns are read, so surrogate keys are left out here exactly as
    // they were from the file.
    for (auto table = shape.Tables.cbegin(); table != shape.Tables.cend(); ++table) {
        QStringList selected;
        for (const SourceColumn& column : table->Columns)
            selected << column.Name;
        Table read;
        read.Columns = table->Columns;
        // A table that has only been written to keeps its rows in the order
        // they came.
        QSqlQuery rows(connection.Database());
        rows.exec(QStringLiteral("SELECT %1 FROM %2 ORDER BY ctid").arg(selected.join(u','), table.key()));
        while (rows.next()) {
            QVariantList values;
            for (qsizetype i = 0; i < read.Columns.size(); ++i)
                values << ValueOf(read.Columns[i],
                                  connection.Engine().FromDriver(rows.value(static_cast<int>(i))));
            read.Rows << values;
        }
        source.Tables.insert(table.key(), read);
    }
    return source;
}

qsizetype MemorySource::ColumnIndex(const QString& table, const QString& column) const {
    // A table that is absent gives an empty column list, so it also yields -1.
    const QList<SourceColumn> columns = Tables.value(table).Columns;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        if (columns[i].Name == column)
            return i;
    }
    return -1;
}

void MemorySource::RemoveColumn(const QString& table, const QString& column) {
    const qsizetype index = ColumnIndex(table, column);
    Table& data = Tables[table];
    // The same index comes out of every row as well, so that values stay lined up with their
    // columns.
    data.Columns.removeAt(index);
    for (QVariantList& row : data.Rows)
        row.removeAt(index);
}

QStringList MemorySource::TableNames() const {
    // QMap keys come sorted by name, not in the order the tables were read.
    return Tables.keys();
}

QList<SourceColumn> MemorySource::Columns(const QString& table) const {
    return Tables.value(table).Columns;
}

qint64 MemorySource::RowCount(const QString& table) const {
    return Tables.value(table).Rows.size();
}

void MemorySource::ReadRows(const QString& table, const std::function<bool(const QVariantList&)>& row) const {
    qint64 count = 0;
    for (const QVariantList& values : Tables.value(table).Rows) {
        // The check comes before the row is handed on: with FailAfter 3 the callback gets three
        // rows and the fourth read throws; with 0 nothing is delivered. A table no longer than
        // FailAfter never throws.
        if (table == FailingTable && count == FailAfter)
            throw SourceError(
                QStringLiteral("Soubor 'stary.mdb' je poškozený: řádek tabulky '%1' nelze přečíst.")
                    .arg(table));
        ++count;
        // A callback that returns false ends the read early, and no error is raised.
        if (!row(values))
            return;
    }
}
