#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtGlobal>
#include <functional>

// The types of the columns an old catalogue file can hold.
enum class SourceColumnType {
    Boolean,
    Byte,
    Integer, // 16-bit
    Long,    // 32-bit
    Currency,
    Single,
    Double,
    DateTime,
    Binary,
    Text,
    Ole,
    Memo,
    ReplicationId,
    Numeric, // decimal
    Other,   // anything the catalogue never uses (attachments, multi-value columns)
};

struct SourceColumn {
    QString Name;
    SourceColumnType Type = SourceColumnType::Other;
    qint32 Size = 0; // bytes as stored; 0 for booleans and long values
    bool Nullable = true;
};

// Tables of an old catalogue as the import reads them: their names, their
// columns with types and their rows, so that the import does not depend on
// the library that reads the file.
//
// Values come as: Boolean bool; Byte, Integer, Long int; Single float; Double
// double; Currency and Numeric the exact decimal text ("3.5000"); DateTime a
// QDateTime in Qt::UTC standing for the wall-clock moment stored (old files
// know no time zones, and UTC has no missing hours); Text and Memo QString;
// ReplicationId QUuid; Binary and Ole QByteArray. Null is a null QVariant.
//
// Every operation throws SourceError with a Czech text on failure.
class TableSource {
public:
    virtual ~TableSource() = default;

    // Names of the user tables, system tables left out.
    virtual QStringList TableNames() const = 0;
    // The columns of a table in their stored order.
    virtual QList<SourceColumn> Columns(const QString& table) const = 0;
    // The number of rows the table says it holds (for progress).
    virtual qint64 RowCount(const QString& table) const = 0;
    // Calls row for every row in stored order, the values in the order of
    // Columns(). Stops early when row returns false.
    virtual void ReadRows(const QString& table,
                          const std::function<bool(const QVariantList&)>& row) const = 0;
};
