#pragma once

#include <QString>

// A private, throw-away PostgreSQL server for one benchmark run, started with
// the tests' script: a cluster in a temporary folder, run by an unprivileged
// user, listening on a Unix socket in that folder only. It writes durably
// (fsync on), as a real server does. The server is stopped and its folder
// removed when the object goes, and also when the benchmark is interrupted or
// crashes (a signal handler runs the script's stop).
class PrivateServer {
public:
    PrivateServer() = default;
    ~PrivateServer();
    PrivateServer(const PrivateServer&) = delete;
    PrivateServer& operator=(const PrivateServer&) = delete;

    // Starts the server; false (and why in error) when it could not.
    bool Start(QString& error);
    bool IsRunning() const { return !folder_.isEmpty(); }

    // The location of a database on it (which may not exist yet).
    QString Location(const QString& database) const;

    // Runs a statement on the server's own database (as its superuser);
    // false when it fails, with the server's message in error.
    bool Execute(const QString& sql, QString& error) const;
    // Drops a database, also while sessions are still connected to it.
    void Drop(const QString& database) const;
    // Sets a server setting for every session (ALTER SYSTEM and a reload);
    // an empty value resets it.
    bool Set(const QString& name, const QString& value, QString& error) const;

    void Stop();

private:
    QString folder_;
};
