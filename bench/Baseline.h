#pragma once

#include <QString>
#include <QVariantList>
#include <memory>

class Connection;

// The same statements as the program sends, run straight through the engine's
// own client library (the SQLite C API, libpq) on the same catalogue: every
// row stepped and every column read, nothing else. A baseline keeps a
// statement prepared across runs exactly where the program does, so that
// neither side has an advantage the other lacks.
class Baseline {
public:
    virtual ~Baseline() = default;

    // The baseline on the handle of an open connection of the program (same
    // file or server session, same registered functions and settings).
    static std::unique_ptr<Baseline> On(Connection& connection);

    // "SQLite C API", "libpq".
    virtual QString Name() const = 0;

    // Runs a statement of the program's (its "?" placeholders bound to the
    // values in order) and returns the number of rows read; throws
    // std::runtime_error on failure. Kept prepared when the program keeps it.
    virtual qint64 Run(const QString& sql, const QVariantList& values = {}) = 0;

    // A handle of its own on the same catalogue, opened now.
    virtual std::unique_ptr<Baseline> OpenAnother() const = 0;

    // What begins a transaction that may write, as the program begins one.
    virtual QString BeginWrite() const = 0;
};
