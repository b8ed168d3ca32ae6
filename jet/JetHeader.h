#pragma once

#include <QByteArray>
#include <QString>

// The first page of an Access database file: which engine wrote it and the
// database password. The reading library opens any file whatever password it
// is given, so the password is checked here against the header.
class JetHeader {
public:
    enum class Kind { NotAccess, Jet3, Jet4, Ace };

    // The size of the header page that Parse needs.
    static constexpr qsizetype PageSize = 4096;

    // Reads the header from the first page of a file (shorter data is taken
    // as not an Access file).
    explicit JetHeader(const QByteArray& firstPage);

    Kind FileKind() const { return kind_; }
    // Whether the file is protected by a database password.
    bool HasPassword() const { return !password_.isEmpty(); }
    // Whether password opens the file; any password opens a file without one.
    bool Accepts(const QString& password) const;

private:
    Kind kind_ = Kind::NotAccess;
    QString password_;
};
