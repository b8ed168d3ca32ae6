#pragma once

#include <QString>
#include <QVariant>

class QCollator;

// How the record-set layer turns values into what a column stores, back into
// what callers read, and how it compares them for Find and Sort.
//
// Stored forms (what a record set keeps and writes):
// - integer types: qlonglong; text is trimmed and parsed ("3" -> 3); a Boolean
//   gives -1/0; a fraction, or a number outside the column's range (32 bits
//   for INTEGER), fails (TypeConversion) instead of being changed;
// - floating and decimal types: double; text may use '.' or ',' as the point;
//   NaN and infinity fail;
// - adBoolean: -1 or 0 (the catalogue's Boolean numbers);
// - date types: text "yyyy-MM-dd HH:mm:ss" (".zzz" appended only for
//   milliseconds), which SQLite's date functions read and which sorts right;
//   accepted input: QDateTime, QDate, ISO text or Czech "d.M.yyyy[ H:mm[:ss]]";
// - text types: the text; longer than a declared length fails (FieldTooSmall);
// - binary types: unchanged.
// An empty or blank text, like a null QVariant, is Null for every type: a
// cleared entry has one form in the catalogue. Text that is not valid UTF-16
// fails for every type.
//
// Read forms: date columns read as QDateTime (stored text that is no date is
// returned as it is); everything else reads as stored; Null reads as a null
// QVariant without a type.
class FieldValue {
public:
    // The stored form of a value written to a field; throws DbError
    // (TypeConversion, FieldTooSmall) naming the field.
    static QVariant ToStored(const QVariant& value, qint32 type, qint32 definedSize,
                             const QString& fieldName);

    // The form callers read.
    static QVariant ToRead(const QVariant& stored, qint32 type);

    // The value a query returned, with Null made typeless.
    static QVariant FromQuery(const QVariant& value);

    // Whether two stored values are the same (a change from one to the other
    // is no change).
    static bool Same(const QVariant& a, const QVariant& b);

    // Find's equality: Null matches only Null; numbers compare as numbers when
    // either side is a number (a numeric text against a number column, or a
    // number against a text column holding a number); dates as dates; text
    // case-insensitively for every letter.
    static bool Matches(const QVariant& read, const QVariant& criterion);

    // Sort order: Null first, then numbers, dates, then text by the collator.
    static int Compare(const QVariant& a, const QVariant& b, const QCollator& collator);

    // The type number for a computed column that has no declared type.
    static qint32 TypeOfMetaType(const QMetaType& type);

    // The fixed defined size of a type (0 for variable-length types).
    static qint32 FixedSizeOf(qint32 type);

    // A number, or a text that reads as one (a decimal comma included): how
    // Find decides that a value is numeric.
    static bool ToNumber(const QVariant& v, double& number);

private:
    static bool IsNumber(const QVariant& v);
    // The whole number a value stores in an integer column of the type.
    static qlonglong StoredInteger(const QVariant& value, double number, qint32 type,
                                   const QString& fieldName);
    static bool ParseDateTime(const QString& text, QDateTime& result);
};
