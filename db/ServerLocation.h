#pragma once

#include <QString>

// Where a server catalogue lives, read from a location such as
//   postgresql://user@host:5432/database
//   postgresql://user@/database?host=/run/postgresql      (a Unix-socket folder)
//   postgres://host/database?user=jan&port=5433
// (the forms libpq accepts for these parts). A password in the location is
// taken apart from the rest, so that the location can be stored and shown
// without it.
struct ServerLocation {
    QString Host; // a name, an address or a socket folder (starts with '/'); empty: the default socket
    int Port = -1;
    QString Database;
    QString User;
    QString Password;

    // Whether the text names a server catalogue rather than a file.
    static bool IsServerLocation(const QString& location);
    // Throws DbError (NotAFile) when the text is not a usable location.
    static ServerLocation Parse(const QString& location);
    // The location as text, without the password.
    QString ToString() const;
    // "host/database" (or the socket folder) for messages.
    QString Describe() const;
    // A catalogue location as the user is shown it: a file path as it is, a
    // server location readably and never with a password, even one typed in
    // by hand.
    static QString Shown(const QString& location);
    // A catalogue location for a message: as it stands, unless it carries a
    // password; then as Shown.
    static QString WithoutPassword(const QString& location);
};
