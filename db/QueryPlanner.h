#pragma once

#include "db/RowStore.h"

class Connection;

// Works out, for a statement a record set opens, which base table and column
// every result column comes from and which key columns address each base row.
// Key columns the statement does not select are added to the statement it
// actually runs, after the caller's columns, as hidden fields.
class QueryPlanner {
public:
    struct Plan {
        QString RunSql;
        QList<FieldInfo> Fields; // names left empty: the query result names them
        QList<BaseTable> Tables;
        bool Known = false; // false: nothing is known about the columns, the set is read-only
    };

    // withKeys: add the hidden key columns (only sets that write need them).
    // Plans are kept per connection until it closes or runs a statement of its
    // own (which may change a table), so a repeated statement is read once.
    static Plan Make(const QString& sql, Connection& connection, bool withKeys);

private:
    static constexpr qsizetype MaxCachedPlans = 256;

    static Plan MakeNew(const QString& sql, Connection& connection, bool withKeys);
};
