#pragma once

#include "Baseline.h"

#include <QHash>

struct pg_conn;
typedef struct pg_conn PGconn;

// The baseline through libpq on a PostgreSQL server. A statement with values
// goes as one PQexecParams (parsed, bound and run in one round trip), one
// without as a simple query. The program sends its queries the same way and
// keeps nothing prepared on a server, so neither does the baseline;
// KeepStatements makes it keep each query prepared by its text (PQprepare,
// PQexecPrepared) for the day the program does.
class PostgresBaseline : public Baseline {
public:
    // On a session that stays the owner's.
    explicit PostgresBaseline(PGconn* connection);
    ~PostgresBaseline() override;
    PostgresBaseline(const PostgresBaseline&) = delete;
    PostgresBaseline& operator=(const PostgresBaseline&) = delete;

    static constexpr bool KeepStatements = false;

    // The libpq session behind an open connection of the program, or null.
    static PGconn* HandleOf(Connection& connection);
    // A session of its own, opened with the given one's parameters (the
    // program's lock timeout set at connection, costing no round trip).
    static PGconn* Connect(PGconn* like);

    QString Name() const override { return QStringLiteral("libpq"); }
    qint64 Run(const QString& sql, const QVariantList& values = {}) override;
    std::unique_ptr<Baseline> OpenAnother() const override;
    QString BeginWrite() const override { return QStringLiteral("BEGIN"); }

private:
    struct Statement {
        QByteArray Text; // as sent: "$n" placeholders, LIKE as the program's engine sends it
        QByteArray Name; // when kept prepared
        bool Query = false;
    };
    const Statement& StatementFor(const QString& sql);

    PGconn* connection_ = nullptr;
    bool ownsConnection_ = false;
    QHash<QString, Statement> statements_;
};
