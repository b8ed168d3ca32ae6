#pragma once

#include "jet/TableSource.h"

#include <memory>

// An Access database file in the Jet 4 format (Access 2000 to 2003), read with
// libmdb. Opening refuses, with a Czech SourceError, a file that is not Jet 4,
// that is damaged, or whose database password is not the one given.
class JetFile : public TableSource {
public:
    JetFile(const QString& path, const QString& password);
    ~JetFile() override;
    JetFile(const JetFile&) = delete;
    JetFile& operator=(const JetFile&) = delete;

    // Whether the file starts like an Access database of any version, so that
    // callers can offer to convert it.
    static bool IsAccessFile(const QString& path);

    QStringList TableNames() const override;
    QList<SourceColumn> Columns(const QString& table) const override;
    qint64 RowCount(const QString& table) const override;
    void ReadRows(const QString& table, const std::function<bool(const QVariantList&)>& row) const override;

private:
    struct Private;
    std::unique_ptr<Private> d_;
};
