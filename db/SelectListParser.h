#pragma once

#include <QList>
#include <QString>

// Reads the parts of a SELECT statement that say where each result column comes
// from, so that a record set can write its rows back to the base tables.
//
// Understood: the select list items "*", "T.*", "col", "T.col", each optionally
// followed by "[AS] alias", and any other expression (not writable); the FROM
// tables, comma-separated or joined with [INNER|LEFT|...] JOIN ... ON/USING,
// with optional aliases, and Access-style brackets around joins. A statement
// with DISTINCT, GROUP BY or an aggregate is marked Grouped: its rows do not
// stand for single base rows. Anything else (WITH, subqueries in FROM, UNION)
// makes Ok false and the caller treats the whole result as read-only.
class SelectListParser {
public:
    struct Item {
        enum Kind { ColumnRef, AllColumns, TableAllColumns, Expression };
        Kind ItemKind = Expression;
        QString Table;  // qualifier as written (a table name or alias), may be empty
        QString Column; // base column for Column items
        QString Alias;  // "AS" name, may be empty
    };

    struct Table {
        QString Name;  // table name as written
        QString Alias; // alias, empty when none
        // The name that qualifies its columns in the statement.
        QString Qualifier() const { return Alias.isEmpty() ? Name : Alias; }
    };

    struct Result {
        bool Ok = false;
        bool Grouped = false;
        QList<Item> Items;
        QList<Table> Tables;
        qsizetype FromPosition = -1; // offset of the FROM keyword in the statement
    };

    static Result Parse(const QString& sql);
};
