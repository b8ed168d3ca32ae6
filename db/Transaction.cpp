/*
 * Begins a transaction on the connection only when none is running, and only that owned
 * transaction is ever committed or rolled back here; a joined one is left to its owner, and the
 * destructor rolls back whatever was not committed.
 */
#include "db/Transaction.h"

#include "db/Connection.h"
#include "db/DbError.h"

Transaction::Transaction(Connection& connection) : connection_(connection) {
    if (connection_.InTransaction())
        return;
    connection_.BeginTrans();
    owned_ = true;
}

Transaction::~Transaction() {
    Rollback();
}

void Transaction::Commit() {
    if (!owned_ || finished_)
        return;
    try {
        connection_.CommitTrans();
    } catch (const DbError&) {
        Rollback();
        throw;
    }
    finished_ = true;
}

void Transaction::Rollback() noexcept {
    if (!owned_ || finished_)
        return;
    // Set before the engine call, so a rollback that throws is not tried a second time by the
    // destructor.
    finished_ = true;
    try {
        if (connection_.InTransaction())
            connection_.RollbackTrans();
    } catch (const DbError&) {
        // The engine ends the transaction with the handle; nothing is committed.
    }
}
