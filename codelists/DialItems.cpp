/*
 * Snapshots a query result into flat, shareable item data and indexes its codes. Read copies the
 * column descriptions and row values, and BuildIndex keys each code once. Find and Criterion serve
 * lookups, and MakeItemList turns the snapshot back into a fresh record set.
 */
#include "codelists/DialItems.h"

#include "db/DbEnums.h"
#include "db/FieldValue.h"
#include "db/Recordset.h"

#include <cmath>

std::shared_ptr<const DialItems> DialItems::Read(Recordset& source) {
    auto items = std::make_shared<DialItems>();
    const FieldCollection& fields = source.Fields();
    const qint32 columnCount = fields.Count();
    for (qint32 k = 0; k < columnCount; ++k) {
        const Field field = fields.Item(k);
        items->columns_.append({field.Name(), field.Type(), field.DefinedSize()});
    }
    items->codeColumn_ = fields.Item(CodeColumn).Index();

    for (source.MoveFirst(); !source.IsEOF(); source.MoveNext()) {
        for (qint32 k = 0; k < columnCount; ++k)
            items->values_.append(source.Value(k));
        // The code is taken from the row just appended. With 3 columns and the code in column 1,
        // after the second row values_ holds 6 values, and 6 - 3 + 1 = 4 picks that row's code.
        items->codes_.append(items->values_.at(items->values_.size() - columnCount + items->codeColumn_));
    }
    items->BuildIndex();
    return items;
}

void DialItems::BuildIndex() {
    // Only the first code decides the mode, and an empty list counts as text. In a numeric list, a
    // later code that is no number gets an empty key and is never found.
    numericCodes_ = !codes_.isEmpty() && IsNumericLooking(codes_.first());
    index_.reserve(codes_.size());
    for (qsizetype i = 0; i < codes_.size(); ++i) {
        const QString key = KeyOf(codes_.at(i));
        // A search runs forward from the first item, so the first of equal codes wins.
        if (!key.isEmpty() && !index_.contains(key))
            index_.insert(key, i);
    }
}

qsizetype DialItems::Find(const QString& code) const {
    const QString key = KeyOf(code);
    return key.isEmpty() ? -1 : index_.value(key, -1);
}

QVariant DialItems::Criterion(qsizetype i) const {
    const QVariant& code = codes_.at(i);
    double number = 0;
    if (!ToNumber(code, number))
        return code.toString();
    // An integral value below 9.0e15 in magnitude becomes a qlonglong, so "12" gives 12. A value
    // such as 2.5, or a larger one, stays a double.
    if (std::trunc(number) == number && std::abs(number) < 9.0e15)
        return QVariant(static_cast<qlonglong>(number));
    return QVariant(number);
}

QString DialItems::KeyOf(const QVariant& code) const {
    if (code.isNull())
        return {};
    if (numericCodes_) {
        double number = 0;
        return ToNumber(code, number) ? NumberKey(number) : QString();
    }
    // Text codes match without regard to case: "ABC" and "abc" share one key.
    return code.toString().toCaseFolded();
}

std::unique_ptr<Recordset> DialItems::MakeItemList(const QList<qint32>* value,
                                                   const QList<qint32>* newValue) const {
    auto list = std::make_unique<Recordset>();
    QStringList names;
    for (const Column& column : columns_) {
        // A computed column without a type of its own is kept as text.
        list->Fields().Append(column.Name, column.Type == adEmpty ? adVarWChar : column.Type,
                              column.DefinedSize);
        names.append(column.Name);
    }
    // Marks need both lists. Each must hold at least one entry per item, since they are read by
    // item position.
    const bool withMarks = value && newValue;
    if (withMarks) {
        list->Fields().Append(ValueColumn, adInteger);
        list->Fields().Append(NewValueColumn, adInteger);
        names << ValueColumn << NewValueColumn;
    }
    list->Open();

    const qsizetype columnCount = columns_.size();
    for (qsizetype i = 0; i < codes_.size(); ++i) {
        QVariantList row = values_.mid(i * columnCount, columnCount);
        if (withMarks)
            row << value->at(i) << newValue->at(i);
        list->AddNew(names, row);
    }
    list->MoveFirst();
    return list;
}

bool DialItems::IsNumericLooking(const QVariant& value) {
    double number = 0;
    return ToNumber(value, number);
}

bool DialItems::ToNumber(const QVariant& value, double& number) {
    // The same reading of numbers as the record set's Find, so that the index
    // finds exactly the items a search would.
    return FieldValue::ToNumber(value, number) && std::isfinite(number);
}

// Seventeen significant digits keep distinct doubles apart, while 5 and "5.0" both give the key
// "5".
QString DialItems::NumberKey(double number) {
    // 0 and -0 are one code.
    return QString::number(number == 0 ? 0.0 : number, 'g', 17);
}
