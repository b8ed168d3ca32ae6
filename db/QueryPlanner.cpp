/*
 * Works out, for a record set's statement, which fields and base tables make its rows addressable,
 * and caches each plan per connection. Make looks the statement text up in one of two caches, one
 * for plans with keys and one without, and otherwise builds the plan with MakeNew. MakeNew parses
 * the select list, fetches every table's columns through the connection, and maps each item to a
 * base column or to an unknown field. When keys are wanted, it appends the missing primary-key (or
 * row-id) columns to the statement as hidden fields. A plan that cannot be worked out carries only
 * the statement text, with Known false.
 */
#include "db/QueryPlanner.h"

#include "db/Connection.h"
#include "db/FieldValue.h"
#include "db/SelectListParser.h"

#include <algorithm>

namespace {

// Name is left empty; callers fill it in or let the query result name it.
FieldInfo BaseField(const TableColumn& column, qint32 table) {
    FieldInfo field;
    field.Type = column.Type;
    field.DefinedSize = column.DefinedSize;
    field.Table = table;
    field.BaseColumn = column.Name;
    field.AutoNumber = column.AutoNumber;
    return field;
}

// Compared case-insensitively because the server may fold unquoted names.
qsizetype ColumnIndex(const QList<TableColumn>& columns, const QString& name) {
    for (qsizetype i = 0; i < columns.size(); ++i)
        if (columns[i].Name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

} // namespace

QueryPlanner::Plan QueryPlanner::Make(const QString& sql, Connection& connection, bool withKeys) {
    // The same text planned with and without hidden keys gives different plans, so each kind has
    // its own cache.
    QHash<QString, Plan>& plans = connection.plans_[withKeys ? 1 : 0];
    const auto found = plans.constFind(sql);
    if (found != plans.cend())
        return found.value();
    Plan plan = MakeNew(sql, connection, withKeys);
    // Statements with values pasted in are many; the ones repeated are few.
    if (plans.size() >= MaxCachedPlans)
        plans.clear();
    plans.insert(sql, plan);
    return plan;
}

QueryPlanner::Plan QueryPlanner::MakeNew(const QString& sql, Connection& connection, bool withKeys) {
    Plan plan;
    plan.RunSql = sql;
    const SelectListParser::Result parsed = SelectListParser::Parse(sql);
    // An unparseable statement still runs, as is, with nothing known about its columns.
    if (!parsed.Ok)
        return plan;

    QList<QList<TableColumn>> columns;
    for (const SelectListParser::Table& table : parsed.Tables) {
        columns.append(connection.TableColumns(table.Name));
        if (columns.last().isEmpty())
            return plan; // not a table we can see (a CTE name, a table function)
    }
    const auto findTable = [&parsed](const QString& qualifier) -> qint32 {
        for (qsizetype t = 0; t < parsed.Tables.size(); ++t)
            if (parsed.Tables[t].Qualifier().compare(qualifier, Qt::CaseInsensitive) == 0)
                return qint32(t);
        return -1;
    };
    // Appends every column of table t in catalogue order, each tied to t by index.
    const auto appendTable = [&](qint32 t) {
        for (const TableColumn& column : columns[t])
            plan.Fields.append(BaseField(column, t));
    };

    for (const SelectListParser::Item& item : parsed.Items) {
        switch (item.ItemKind) {
        case SelectListParser::Item::AllColumns:
            // "*" expands every table in FROM order.
            for (qint32 t = 0; t < columns.size(); ++t)
                appendTable(t);
            break;
        case SelectListParser::Item::TableAllColumns: {
            const qint32 t = findTable(item.Table);
            if (t < 0)
                return Plan{sql, {}, {}, false};
            appendTable(t);
            break;
        }
        case SelectListParser::Item::ColumnRef: {
            qint32 table = item.Table.isEmpty() ? -1 : findTable(item.Table);
            qsizetype column = table >= 0 ? ColumnIndex(columns[table], item.Column) : -1;
            if (item.Table.isEmpty()) {
                // An unqualified column belongs to the one table that has it.
                for (qint32 t = 0; t < columns.size(); ++t) {
                    const qsizetype c = ColumnIndex(columns[t], item.Column);
                    if (c < 0)
                        continue;
                    // A second table with the same column name makes it ambiguous: with tables A
                    // and B both having Kod, "SELECT Kod FROM A, B" gives an unknown field.
                    if (table >= 0) {
                        table = -1;
                        break;
                    }
                    table = t;
                    column = c;
                }
            }
            if (table >= 0 && column >= 0)
                plan.Fields.append(BaseField(columns[table][column], table));
            else
                plan.Fields.append(FieldInfo{});
            // Named as the statement names it: a server that folds unquoted
            // names to lower case still gives the field the caller wrote.
            plan.Fields.last().Name = item.Alias.isEmpty() ? item.Column : item.Alias;
            break;
        }
        // An expression has no base column; it is named by its alias only, empty when it has none.
        case SelectListParser::Item::Expression:
            plan.Fields.append(FieldInfo{});
            plan.Fields.last().Name = item.Alias;
            break;
        }
    }

    for (const SelectListParser::Table& table : parsed.Tables)
        plan.Tables.append(BaseTable{table.Name, table.Qualifier(), {}});

    // A grouped result has no single base row per result row, so no keys are added.
    if (withKeys && !parsed.Grouped) {
        const SqlEngine& engine = connection.Engine();
        QStringList hiddenColumns;
        for (qint32 t = 0; t < columns.size(); ++t) {
            if (!connection.IsWritableTable(parsed.Tables[t].Name))
                continue; // a view: its rows are read-only
            QList<TableColumn> keys;
            for (const TableColumn& column : columns[t])
                if (column.KeyOrder > 0)
                    keys.append(column);
            std::sort(keys.begin(), keys.end(),
                      [](const TableColumn& a, const TableColumn& b) { return a.KeyOrder < b.KeyOrder; });
            // The engine's row id stands in only for a table with no primary key and only when the
            // engine has one.
            if (keys.isEmpty() && !engine.RowIdColumn().isEmpty()) {
                TableColumn rowId;
                rowId.Name = engine.RowIdColumn();
                rowId.Type = adBigInt;
                rowId.DefinedSize = FieldValue::FixedSizeOf(adBigInt);
                rowId.KeyOrder = 1;
                rowId.AutoNumber = true;
                keys.append(rowId);
            }
            for (const TableColumn& key : keys) {
                qint32 found = -1;
                // A key column the caller already selected is reused rather than selected twice.
                for (qint32 f = 0; f < plan.Fields.size() && found < 0; ++f)
                    if (plan.Fields[f].Table == t &&
                        plan.Fields[f].BaseColumn.compare(key.Name, Qt::CaseInsensitive) == 0)
                        found = f;
                if (found < 0) {
                    FieldInfo hidden = BaseField(key, t);
                    hidden.Hidden = true;
                    // Named "qualifier.column", the form Recordset::FieldIndex resolves through
                    // base columns.
                    hidden.Name = plan.Tables[t].Qualifier + QLatin1Char('.') + key.Name;
                    found = qint32(plan.Fields.size());
                    plan.Fields.append(hidden);
                    hiddenColumns.append(engine.QuoteName(plan.Tables[t].Qualifier) + QLatin1Char('.') +
                                         engine.QuoteName(key.Name));
                }
                plan.Tables[t].KeyFields.append(found);
            }
        }
        // The hidden columns go just before FROM: "SELECT Nazev FROM Obce o" with key Id becomes
        // "SELECT Nazev, o.Id FROM Obce o", each name quoted by the engine. Whitespace before FROM
        // is trimmed and one space put back.
        if (!hiddenColumns.isEmpty()) {
            const QString head = sql.left(parsed.FromPosition);
            plan.RunSql = head.trimmed() + QLatin1String(", ") + hiddenColumns.join(QLatin1String(", ")) +
                          QLatin1Char(' ') + sql.mid(parsed.FromPosition);
        }
    }
    plan.Known = true;
    return plan;
}
