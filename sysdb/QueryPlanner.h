#pragma once

#include "sysdb/RowStore.h"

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
    static Plan Make(const QString& sql, Connection& connection, bool withKeys);
};
