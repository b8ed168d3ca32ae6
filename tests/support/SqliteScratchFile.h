#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A small SQLite file in a temporary folder of its own, made with the given
// statements straight through SQLite (not through the layer under test), and
// removed with the object.
class SqliteScratchFile {
public:
    explicit SqliteScratchFile(const QStringList& statements);

    bool IsValid() const { return error_.isEmpty(); }
    QString ErrorText() const { return error_; }
    QString Path() const { return path_; }
    QString Folder() const { return dir_.path(); }
    // The connection string the settings build for a catalogue at this path.
    QString ConnectionString() const { return ConnectionStringFor(path_); }
    static QString ConnectionStringFor(const QString& path);

    // Runs one statement directly on the file (as another program would) and
    // returns the first column of its rows joined by '|' ("NULL" for Null).
    QString Run(const QString& sql) const;

private:
    QTemporaryDir dir_;
    QString path_;
    mutable QString error_;
};
