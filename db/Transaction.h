#pragma once

class Connection;

// One transaction around the writes of one user action (a save, a removal), so
// that the catalogue keeps all of it or none of it, even when the program is
// killed half-way. Joins a transaction already running on the connection
// instead of starting its own; one left without Commit rolls back.
class Transaction {
public:
    // Throws DbError when the transaction cannot begin (CatalogueBusy when
    // another program holds the catalogue too long).
    explicit Transaction(Connection& connection);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // Throws DbError when the engine refuses; the transaction is then rolled
    // back.
    void Commit();
    // Rolls back now (no-op once committed or when joined).
    void Rollback() noexcept;

private:
    Connection& connection_;
    bool owned_ = false;
    bool finished_ = false;
};
