#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <memory>

class Recordset;

// The items of one code list as its item query returned them: the query's
// columns (with their types and sizes) and its rows in query order. A master
// list reads them once and every record's copy shares them read-only, so that
// opening a record does not copy a thesaurus of thousands of terms fourteen
// times over; the marks of each copy live in the copy.
//
// Items are looked up by code through an index built once with the rows, with
// the same equality as the record set's Find: when the first item's code is
// numeric-looking the code is compared as a number, otherwise as text without
// regard to case. That keeps the binding of a record to a long list linear in
// the record's choices instead of in the list's length.
class DialItems {
public:
    struct Column {
        QString Name;
        qint32 Type = 0;
        qint32 DefinedSize = 0;
    };

    static inline const QString CodeColumn = QStringLiteral("ID");
    static inline const QString ValueColumn = QStringLiteral("VALUE");
    static inline const QString NewValueColumn = QStringLiteral("NEWVALUE");

    // Copies every row of an open query result, from its first row on. Throws
    // DbError when the result has no column "ID" or cannot be read.
    static std::shared_ptr<const DialItems> Read(Recordset& source);

    qsizetype Count() const { return codes_.size(); }
    const QList<Column>& Columns() const { return columns_; }
    // The code of item i (0-based) as the query returned it.
    QVariant Code(qsizetype i) const { return codes_.at(i); }
    QString CodeText(qsizetype i) const { return codes_.at(i).toString(); }

    // The first item whose code equals the given code, or -1.
    qsizetype Find(const QString& code) const;

    // What the association rows are searched for to find item i's row: the
    // code as a number when it is numeric-looking, otherwise as text.
    QVariant Criterion(qsizetype i) const;

    // A new in-memory record set with the item columns and one row per item,
    // on its first row. With marks given (one per item) it also has the
    // integer columns VALUE and NEWVALUE holding them.
    std::unique_ptr<Recordset> MakeItemList(const QList<qint32>* value = nullptr,
                                            const QList<qint32>* newValue = nullptr) const;

    // Whether a value reads as a number: a number of any kind, or text that
    // parses as one (a '.' or a lone ',' as the decimal point).
    static bool IsNumericLooking(const QVariant& value);

private:
    static bool ToNumber(const QVariant& value, double& number);
    static QString NumberKey(double number);
    // The index key of a code, or an empty text when the code cannot match.
    QString KeyOf(const QVariant& code) const;
    void BuildIndex();

    QList<Column> columns_;
    qsizetype codeColumn_ = 0;
    QList<QVariant> values_; // row after row, columns_.size() values each
    QList<QVariant> codes_;
    bool numericCodes_ = false;
    QHash<QString, qsizetype> index_;
};
