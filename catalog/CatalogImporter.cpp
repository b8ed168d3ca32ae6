#include "catalog/CatalogImporter.h"

#include "catalog/CatalogCreator.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include "db/FieldValue.h"
#include "db/PostgresEngine.h"
#include "db/ServerLocation.h"
#include "db/Transaction.h"
#include "jet/SourceError.h"
#include "jet/TableSource.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTextStream>
#include <optional>

namespace {

// Every table of a catalogue, in the order they are copied. Only these names
// ever reach SQL: names read from the old file are matched against them and
// never pasted into a statement.
const QStringList CatalogueTables = {
    QStringLiteral("TProperties"), QStringLiteral("TUsers"),
    // Code tables.
    QStringLiteral("C_JAZYK"), QStringLiteral("C_ZNAKS"), QStringLiteral("C_DUVOD"), QStringLiteral("C_PODM"),
    QStringLiteral("C_FORMATY"), QStringLiteral("C_PSCHEMA"), QStringLiteral("C_PODKLAD"),
    QStringLiteral("C_REF"), QStringLiteral("C_VREF"), QStringLiteral("C_NREF"), QStringLiteral("C_CET"),
    QStringLiteral("C_PRESNH"), QStringLiteral("C_TERM"),
    // Records, their code-list choices, links and history.
    QStringLiteral("OBJECT_STANDARD"), QStringLiteral("DS"), QStringLiteral("JAZYK"), QStringLiteral("DUVOD"),
    QStringLiteral("POUZ"), QStringLiteral("FORMAT"), QStringLiteral("PROSTOR_SCHEMA"),
    QStringLiteral("PODKLAD"), QStringLiteral("REFSYST"), QStringLiteral("VREFSYST"),
    QStringLiteral("NREFSYST"), QStringLiteral("KLASIF"), QStringLiteral("ODKAZ"),
    QStringLiteral("HISTORIE")};

// How often the progress is told within a table.
constexpr qint64 ProgressStep = 500;

[[noreturn]] void Fail(const QString& text) {
    throw CatalogImporter::Failure{text};
}

// The catalogue gives tables without a key of their own an auto-numbered key
// named after the table ("KLASIF" -> "KlasifID"); old files never had one.
bool IsSurrogateKey(const QString& table, const TableColumn& column) {
    if (!column.AutoNumber)
        return false;
    QString name;
    for (const QString& part : table.split(u'_')) {
        name += part.left(1).toUpper();
        name += part.mid(1).toLower();
    }
    return column.Name.compare(name + QStringLiteral("ID"), Qt::CaseInsensitive) == 0;
}

std::optional<QString> Find(const QStringList& names, const QString& name) {
    for (const QString& candidate : names) {
        if (candidate.compare(name, Qt::CaseInsensitive) == 0)
            return candidate;
    }
    return std::nullopt;
}

class TableCopy {
public:
    TableCopy(Connection& connection, const TableSource& source, const QString& table,
              const QString& sourceTable, CatalogImporter::Report& report)
        : connection_(connection), source_(source), table_(table), sourceTable_(sourceTable),
          report_(report) {}

    CatalogImporter::TableCount Run(const CatalogImporter::Progress& progress) {
        MatchColumns();
        CatalogImporter::TableCount count{table_};
        const qint64 total = source_.RowCount(sourceTable_);
        const QString sql = InsertStatement();
        if (progress)
            progress(table_, 0, total);
        source_.ReadRows(sourceTable_, [&](const QVariantList& values) {
            ++count.Read;
            count.Written += Insert(sql, values, count.Read);
            if (progress && count.Read % ProgressStep == 0)
                progress(table_, count.Read, total);
            return true;
        });
        if (progress)
            progress(table_, count.Read, total);
        return count;
    }

private:
    struct Mapping {
        TableColumn Target;
        qsizetype SourceIndex = 0;
        // As the old catalogue spells it: a server keeps names in lower case.
        QString Name;
    };

    void MatchColumns() {
        const QList<SourceColumn> sourceColumns = source_.Columns(sourceTable_);
        QStringList sourceNames;
        for (const SourceColumn& column : sourceColumns)
            sourceNames << column.Name;
        QStringList targetNames;
        for (const TableColumn& column : connection_.TableColumns(table_)) {
            targetNames << column.Name;
            const std::optional<QString> found = Find(sourceNames, column.Name);
            if (found) {
                mappings_.append({column, sourceNames.indexOf(*found), *found});
            } else if (!IsSurrogateKey(table_, column)) {
                report_.Notes << QStringLiteral("Sloupec %1.%2 ve starém katalogu chybí; zůstane prázdný.")
                                     .arg(table_, column.Name);
            }
        }
        for (const QString& name : sourceNames) {
            if (!Find(targetNames, name))
                report_.Notes << QStringLiteral("Sloupec %1.%2 do katalogu nepatří; nepřevádí se.")
                                     .arg(sourceTable_, name);
        }
    }

    QString InsertStatement() const {
        QStringList columns;
        QStringList marks;
        for (const Mapping& mapping : mappings_) {
            columns << connection_.Engine().QuoteName(mapping.Target.Name);
            marks << QStringLiteral("?");
        }
        return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(connection_.Engine().QuoteName(table_), columns.join(QStringLiteral(", ")),
                 marks.join(QStringLiteral(", ")));
    }

    // Values are stored as the program stores what a user enters (Yes/No as
    // -1/0, moments as text, ...), and one the column cannot hold as it is
    // stops the import rather than being changed.
    qint64 Insert(const QString& sql, const QVariantList& values, qint64 row) {
        if (mappings_.isEmpty())
            return 0;
        QVariantList stored;
        stored.reserve(mappings_.size());
        try {
            for (const Mapping& mapping : mappings_) {
                const TableColumn& column = mapping.Target;
                stored << FieldValue::ToStored(values.value(mapping.SourceIndex), column.Type,
                                               column.DefinedSize, table_ + u'.' + mapping.Name);
            }
            return connection_.Execute(sql, stored);
        } catch (const DbError& error) {
            throw DbError(
                error.Number(),
                QStringLiteral("Tabulka %1, řádek %2: %3").arg(table_).arg(row).arg(error.Description()));
        }
    }

    Connection& connection_;
    const TableSource& source_;
    QString table_;
    QString sourceTable_;
    CatalogImporter::Report& report_;
    QList<Mapping> mappings_;
};

QString Property(Connection& connection, const QString& name) {
    return connection
        .ExecuteScalar(QStringLiteral("SELECT PropertyValue FROM TProperties WHERE Name = ?"), {name})
        .toString();
}

// The new catalogue must be one the program opens: an old file that is no
// catalogue of this program, or one of another layout, is refused instead of
// becoming a catalogue nobody can log in to.
void CheckCatalogue(Connection& connection) {
    if (Property(connection, QStringLiteral("AppName")).toUpper() != CatalogCreator::AppName.toUpper())
        Fail(QStringLiteral("Soubor není katalog programu Lumiskop (chybí vlastnost AppName '%1').")
                 .arg(CatalogCreator::AppName));
    const QString version = Property(connection, QStringLiteral("DBVersion"));
    if (version != CatalogCreator::DBVersion)
        Fail(QStringLiteral("Katalog je verze '%1'; převést lze katalogy verze '%2'.")
                 .arg(version, CatalogCreator::DBVersion));
    for (const QString& name : {QStringLiteral("minID"), QStringLiteral("MaxID"), QStringLiteral("LastID")}) {
        bool number = false;
        Property(connection, name).trimmed().toInt(&number);
        if (!number)
            Fail(QStringLiteral("Vlastnost katalogu '%1' chybí nebo není celé číslo.").arg(name));
    }
    if (connection
            .ExecuteScalar(QStringLiteral("SELECT COUNT(*) FROM TUsers WHERE UserName = ?"),
                           {CatalogCreator::AdminName})
            .toLongLong() != 1)
        Fail(QStringLiteral("V katalogu chybí uživatel '%1'.").arg(CatalogCreator::AdminName));
}

// Rows copied with their own keys leave a server's identity sequences where
// they were, so the next row added would be given a key that is taken. (SQLite
// moves its counter past an inserted key by itself.)
void MoveAutoNumbersPastCopiedKeys(Connection& connection, const QString& table) {
    if (!dynamic_cast<const PostgresEngine*>(&connection.Engine()))
        return;
    const SqlEngine& engine = connection.Engine();
    for (const TableColumn& column : connection.TableColumns(table)) {
        if (!column.AutoNumber)
            continue;
        // The next key is one past the highest copied, or 1 in an empty
        // table (a sequence starts at 1, below it setval refuses).
        connection.ExecuteScalar(
            QStringLiteral("SELECT setval(pg_get_serial_sequence(?, ?), GREATEST(COALESCE(MAX(%1), 0), 1), "
                           "COALESCE(MAX(%1), 0) >= 1) FROM %2")
                .arg(engine.QuoteName(column.Name), engine.QuoteName(table)),
            {engine.QuoteName(table), column.Name});
    }
}

} // namespace

void CatalogImporter::CopyInto(Connection& connection, const TableSource& source, Report& report,
                               const Progress& progress) {
    const QStringList sourceTables = source.TableNames();
    for (const QString& table : CatalogueTables) {
        const std::optional<QString> sourceTable = Find(sourceTables, table);
        if (!sourceTable) {
            report.Notes
                << QStringLiteral("Tabulka %1 ve starém katalogu chybí; zůstane prázdná.").arg(table);
            report.Tables.append({table, 0, 0, true});
            continue;
        }
        const TableCount count = TableCopy(connection, source, table, *sourceTable, report).Run(progress);
        const qint64 stored =
            connection
                .ExecuteScalar(
                    QStringLiteral("SELECT COUNT(*) FROM %1").arg(connection.Engine().QuoteName(table)), {})
                .toLongLong();
        if (count.Written != count.Read || stored != count.Read)
            Fail(QStringLiteral("Do tabulky %1 se zapsalo %2 z %3 přečtených řádků.")
                     .arg(table)
                     .arg(stored)
                     .arg(count.Read));
        MoveAutoNumbersPastCopiedKeys(connection, table);
        report.Tables.append(count);
    }
    for (const QString& table : sourceTables) {
        if (!Find(CatalogueTables, table))
            report.Notes << QStringLiteral("Tabulka %1 do katalogu nepatří; nepřevádí se.").arg(table);
    }
    CheckCatalogue(connection);
}

namespace {

// Runs the copy into the catalogue just made at destination, in one
// transaction; returns the reason it failed, or an empty text.
QString CopyIntoNew(const TableSource& source, const QString& destination, CatalogImporter::Report& report,
                    const CatalogImporter::Progress& progress) {
    try {
        Connection connection;
        connection.Open(QStringLiteral("Data Source=%1;").arg(Connection::QuotedValue(destination)));
        Transaction transaction(connection);
        CatalogImporter::CopyInto(connection, source, report, progress);
        transaction.Commit();
        return {};
    } catch (const DbError& failure) {
        return failure.Description();
    } catch (const SourceError& failure) {
        return failure.Text();
    } catch (const CatalogImporter::Failure& failure) {
        return failure.Text;
    }
}

QString FailureText(const QString& reason) {
    return QStringLiteral("Převod starého katalogu se nezdařil; nový katalog nevznikl.\r\n%1").arg(reason);
}

} // namespace

bool CatalogImporter::Import(const TableSource& source, const QString& destination, Report& report,
                             QString& error, const Progress& progress) {
    report = {};
    const bool onServer = IsServerLocation(destination);
    // A server's password comes with the location or from the user's libpq
    // settings (PGPASSWORD, ~/.pgpass), never from here.
    bool madeDatabase = false;
    QStringList notices;
    const auto notice = [&notices](const QString& text) { notices << text; };
    if (onServer ? !CatalogCreator::CreateEmptyOnServer(destination, QString(), error, &madeDatabase, notice)
                 : !CatalogCreator::CreateEmpty(destination, error))
        return false;
    // The connection is gone by the time CopyIntoNew returns, so what was
    // made can go too.
    const QString reason = CopyIntoNew(source, destination, report, progress);
    report.Notes << notices;
    if (reason.isEmpty())
        return true;
    error = FailureText(reason);
    if (!onServer) {
        QFile::remove(destination);
        return false;
    }
    QString removal;
    if (!CatalogCreator::RemoveFromServer(destination, QString(), madeDatabase, removal))
        error = QStringLiteral("Převod starého katalogu se nezdařil a katalog na serveru se nepodařilo "
                               "odstranit.\r\n%1\r\n%2")
                    .arg(reason, removal);
    return false;
}

QString CatalogImporter::DefaultDestination(const QString& oldFile) {
    const QFileInfo info(oldFile);
    return info.dir().filePath(info.completeBaseName() + QStringLiteral(".lumiskop"));
}

bool CatalogImporter::IsServerLocation(const QString& destination) {
    return ServerLocation::IsServerLocation(destination);
}

QString CatalogImporter::ReportText(const Report& report) {
    QString text;
    QTextStream out(&text);
    for (const QString& note : report.Notes)
        out << note << '\n';
    if (!report.Notes.isEmpty())
        out << '\n';
    out << QStringLiteral("%1 %2 %3\n")
               .arg(QStringLiteral("Tabulka"), -16)
               .arg(QStringLiteral("Přečteno"), 10)
               .arg(QStringLiteral("Zapsáno"), 10);
    for (const TableCount& count : report.Tables) {
        out << QStringLiteral("%1 %2 %3%4\n")
                   .arg(count.Table, -16)
                   .arg(count.Read, 10)
                   .arg(count.Written, 10)
                   .arg(count.Missing ? QStringLiteral("  (chybí)") : QString());
    }
    out.flush();
    return text;
}
