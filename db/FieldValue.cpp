/*
 * Converts values between the form a caller gives, the form a column stores and the form a read
 * returns, and compares them. ToStored checks a value against a column type: integers are
 * range-checked, booleans become -1 or 0, dates become text and text is length-checked. ToRead
 * turns stored date text back into a QDateTime. Same decides whether an edit alters a row, Matches
 * tests a value against a criterion, and Compare orders values using a collator.
 */
#include "db/FieldValue.h"

#include "db/DbEnums.h"
#include "db/DbError.h"

#include <QCollator>
#include <QDateTime>
#include <QLocale>
#include <cmath>
#include <limits>
#include <utility>

namespace {

bool IsIntegerType(qint32 type) {
    return type == adSmallInt || type == adInteger || type == adTinyInt || type == adUnsignedTinyInt ||
           type == adBigInt;
}

bool IsFloatType(qint32 type) {
    return type == adSingle || type == adDouble || type == adCurrency || type == adDecimal ||
           type == adNumeric;
}

bool IsDateType(qint32 type) {
    return type == adDate || type == adDBDate || type == adDBTimeStamp;
}

bool IsTextType(qint32 type) {
    return type == adVarWChar || type == adLongVarWChar;
}

// Parses in the C locale first; only when that fails and the text has one comma and no dot is the
// comma retried as a decimal point. Blank text and non-finite results are refused.
bool ParseNumberText(QString text, double& number) {
    text = text.trimmed();
    if (text.isEmpty())
        return false;
    bool ok = false;
    number = QLocale::c().toDouble(text, &ok);
    if (!ok && text.count(QLatin1Char(',')) == 1 && !text.contains(QLatin1Char('.')))
        number = QLocale::c().toDouble(QString(text).replace(QLatin1Char(','), QLatin1Char('.')), &ok);
    return ok && std::isfinite(number);
}

// Milliseconds are written only when nonzero, so whole-second moments store without a fraction;
// ParseDateTime reads both forms back by putting 'T' in place of the space.
QString StoredDateText(const QDateTime& moment) {
    const QString format = moment.time().msec() != 0 ? QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")
                                                     : QStringLiteral("yyyy-MM-dd HH:mm:ss");
    return moment.toString(format);
}

// Always throws TypeConversion, naming the value, the field and the reason.
[[noreturn]] void ThrowConversion(const QVariant& value, const QString& fieldName, const char* what) {
    throw DbError(DbError::TypeConversion, QStringLiteral("Hodnotu '%1' nelze uložit do pole '%2' (%3).")
                                               .arg(value.toString(), fieldName, QString::fromUtf8(what)));
}

// The range an integer column of the type holds.
std::pair<qlonglong, qlonglong> IntegerRange(qint32 type) {
    // Types not listed, adBigInt among them, get the full 64-bit range.
    switch (type) {
    case adTinyInt:
        return {-128, 127};
    case adUnsignedTinyInt:
        return {0, 255};
    case adSmallInt:
        return {-32768, 32767};
    case adInteger:
        return {std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()};
    default:
        return {std::numeric_limits<qlonglong>::min(), std::numeric_limits<qlonglong>::max()};
    }
}

} // namespace

// Integer variants are taken through toLongLong, which is exact for 64-bit values. Doubles,
// floats, bools and parsed text go through number instead, which must be whole and within 9.2e18.
// The column's range is then applied, so 300 for an adTinyInt column throws TypeConversion.
qlonglong FieldValue::StoredInteger(const QVariant& value, double number, qint32 type,
                                    const QString& fieldName) {
    qlonglong whole = 0;
    const int typeId = value.metaType().id();
    if (IsNumber(value) && typeId != QMetaType::Double && typeId != QMetaType::Float &&
        typeId != QMetaType::Bool) {
        // Exact for every 64-bit value, which a double is not.
        whole = value.toLongLong();
        // A ULongLong above the qint64 maximum wraps to a negative whole; comparing it back as
        // unsigned catches this.
        if (typeId == QMetaType::ULongLong && value.toULongLong() > qulonglong(whole))
            ThrowConversion(value, fieldName, "číslo je mimo rozsah pole");
    } else {
        if (number != std::trunc(number))
            ThrowConversion(value, fieldName, "očekává se celé číslo");
        // 9.2e18 lies below 2^63 (about 9.22e18), so the cast to qlonglong below cannot overflow.
        if (std::abs(number) > 9.2e18)
            ThrowConversion(value, fieldName, "číslo je mimo rozsah pole");
        whole = qlonglong(number);
    }
    const auto [low, high] = IntegerRange(type);
    if (whole < low || whole > high)
        ThrowConversion(value, fieldName, "číslo je mimo rozsah pole");
    return whole;
}

// Bool and the char types count as numbers, so Same, Matches and Compare treat them numerically.
bool FieldValue::IsNumber(const QVariant& v) {
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

// true becomes -1, matching the stored boolean, and false becomes 0; text is parsed, and any other
// type fails.
bool FieldValue::ToNumber(const QVariant& v, double& number) {
    if (v.metaType().id() == QMetaType::Bool) {
        number = v.toBool() ? -1 : 0;
        return true;
    }
    if (IsNumber(v)) {
        number = v.toDouble();
        return true;
    }
    if (v.metaType().id() == QMetaType::QString)
        return ParseNumberText(v.toString(), number);
    return false;
}

// Tries ISO with milliseconds, then ISO with the space replaced by 'T' (the stored form), then a
// bare ISO date at the start of the day, then the day.month.year forms; the first valid result
// wins.
bool FieldValue::ParseDateTime(const QString& text, QDateTime& result) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    result = QDateTime::fromString(t, Qt::ISODateWithMs);
    if (!result.isValid())
        result =
            QDateTime::fromString(QString(t).replace(QLatin1Char(' '), QLatin1Char('T')), Qt::ISODateWithMs);
    if (!result.isValid()) {
        const QDate date = QDate::fromString(t, Qt::ISODate);
        if (date.isValid())
            result = date.startOfDay();
    }
    // Runs only if the ISO attempts all failed; each attempt overwrites result and the loop stops
    // at the first valid one.
    for (const char* format : {"d.M.yyyy H:mm:ss", "d.M.yyyy H:mm", "d.M.yyyy"}) {
        if (result.isValid())
            break;
        result = QDateTime::fromString(t, QString::fromLatin1(format));
    }
    return result.isValid();
}

QVariant FieldValue::ToStored(const QVariant& value, qint32 type, qint32 definedSize,
                              const QString& fieldName) {
    // Invalid, null and whitespace-only text become Null whatever the column type, so blank text
    // clears a field instead of failing conversion.
    if (!value.isValid() || value.isNull())
        return {};
    const bool isText = value.metaType().id() == QMetaType::QString;
    // Broken UTF-16 (a lone surrogate half) would be mangled on its way into
    // the catalogue and take the next character with it.
    if (isText && !QStringView(*static_cast<const QString*>(value.constData())).isValidUtf16())
        throw DbError(DbError::TypeConversion,
                      QStringLiteral("Text pro pole '%1' obsahuje neplatný znak.").arg(fieldName));
    if (isText && value.toString().trimmed().isEmpty())
        return {};
    // Integer and boolean columns share the numeric check: text that is not a number throws, and
    // infinities are refused before any range check.
    if (IsIntegerType(type) || type == adBoolean) {
        double number = 0;
        if (!ToNumber(value, number))
            ThrowConversion(value, fieldName, "očekává se číslo");
        if (!std::isfinite(number))
            ThrowConversion(value, fieldName, "očekává se konečné číslo");
        // Any nonzero number is stored as -1 and zero as 0, so 5 gives -1.
        if (type == adBoolean)
            return QVariant(qlonglong(number != 0 ? -1 : 0));
        return QVariant(StoredInteger(value, number, type, fieldName));
    }
    if (IsFloatType(type)) {
        double number = 0;
        if (!ToNumber(value, number))
            ThrowConversion(value, fieldName, "očekává se číslo");
        if (!std::isfinite(number))
            ThrowConversion(value, fieldName, "očekává se konečné číslo");
        return QVariant(number);
    }
    // Accepts a QDateTime, a QDate (taken at the start of its day) or text that ParseDateTime
    // reads; anything else, or an invalid moment, throws TypeConversion.
    if (IsDateType(type)) {
        QDateTime moment;
        if (value.metaType().id() == QMetaType::QDateTime)
            moment = value.toDateTime();
        else if (value.metaType().id() == QMetaType::QDate)
            moment = value.toDate().startOfDay();
        else if (!isText || !ParseDateTime(value.toString(), moment))
            ThrowConversion(value, fieldName, "očekává se datum");
        if (!moment.isValid())
            ThrowConversion(value, fieldName, "očekává se datum");
        return QVariant(StoredDateText(moment));
    }
    if (IsTextType(type)) {
        // A bool becomes "-1" or "0", the numbers a boolean column stores, rather than QVariant's
        // "true" or "false".
        QString text = value.metaType().id() == QMetaType::Bool ? QString::number(value.toBool() ? -1 : 0)
                                                                : value.toString();
        // The limit applies only to adVarWChar with a declared size; adLongVarWChar, or a size of
        // 0, takes any length. For example, 11 characters for a size-10 field throw FieldTooSmall.
        if (type == adVarWChar && definedSize > 0 && text.size() > definedSize)
            throw DbError(DbError::FieldTooSmall,
                          QStringLiteral("Text je pro pole '%1' příliš dlouhý (nejvýše %2 znaků).")
                              .arg(fieldName)
                              .arg(definedSize));
        return QVariant(text);
    }
    // Other column types, binary ones among them, keep the value unchanged.
    return value;
}

// Only text in a date column is converted; text that does not parse is returned as it was stored,
// with no error.
QVariant FieldValue::ToRead(const QVariant& stored, qint32 type) {
    if (IsDateType(type) && stored.metaType().id() == QMetaType::QString) {
        QDateTime moment;
        if (ParseDateTime(stored.toString(), moment))
            return QVariant(moment);
    }
    return stored;
}

// A null query result of any type becomes an invalid QVariant, so Null has one form in the rows.
QVariant FieldValue::FromQuery(const QVariant& value) {
    if (value.isNull())
        return {};
    return value;
}

// Null equals only Null. Numbers must agree both as double and as qlonglong: 1 and 1.5 agree as
// integers but not as doubles, and large 64-bit values that round to the same double still differ
// as integers. Non-numbers of different types never match, so the text "5" is not the same as 5.
bool FieldValue::Same(const QVariant& a, const QVariant& b) {
    const bool aNull = !a.isValid() || a.isNull();
    const bool bNull = !b.isValid() || b.isNull();
    if (aNull || bNull)
        return aNull == bNull;
    if (IsNumber(a) && IsNumber(b))
        return a.toDouble() == b.toDouble() && a.toLongLong() == b.toLongLong();
    if (a.metaType() == b.metaType())
        return a == b;
    return false;
}

// Looser than Same: when either side is a number, both sides go through ToNumber, so the text "5"
// matches 5 and true matches -1. Date criteria may be text, and anything else compares as
// case-insensitive text. Null matches only Null.
bool FieldValue::Matches(const QVariant& read, const QVariant& criterion) {
    const bool readNull = !read.isValid() || read.isNull();
    const bool criterionNull = !criterion.isValid() || criterion.isNull();
    if (readNull || criterionNull)
        return readNull && criterionNull;
    if (IsNumber(read) || IsNumber(criterion)) {
        double a = 0;
        double b = 0;
        return ToNumber(read, a) && ToNumber(criterion, b) && a == b;
    }
    if (read.metaType().id() == QMetaType::QDateTime) {
        QDateTime wanted;
        if (criterion.metaType().id() == QMetaType::QDateTime)
            wanted = criterion.toDateTime();
        else if (criterion.metaType().id() == QMetaType::QDate)
            wanted = criterion.toDate().startOfDay();
        else if (!ParseDateTime(criterion.toString(), wanted))
            return false;
        return read.toDateTime() == wanted;
    }
    return QString::compare(read.toString(), criterion.toString(), Qt::CaseInsensitive) == 0;
}

// Ranks Null first, then numbers, then dates, then everything else, so mixed types keep a fixed
// order. Numbers within a rank compare as doubles and the rest by the collator.
int FieldValue::Compare(const QVariant& a, const QVariant& b, const QCollator& collator) {
    const auto rank = [](const QVariant& v) {
        if (!v.isValid() || v.isNull())
            return 0;
        if (IsNumber(v))
            return 1;
        if (v.metaType().id() == QMetaType::QDateTime)
            return 2;
        return 3;
    };
    const int ra = rank(a);
    const int rb = rank(b);
    if (ra != rb)
        return ra < rb ? -1 : 1;
    switch (ra) {
    case 0:
        return 0;
    case 1: {
        const double x = a.toDouble();
        const double y = b.toDouble();
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    case 2: {
        const QDateTime x = a.toDateTime();
        const QDateTime y = b.toDateTime();
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    default:
        return collator.compare(a.toString(), b.toString());
    }
}

// Maps a value's Qt type to a field type; QTime maps to adDate, and any type not listed, QString
// among them, maps to adVarWChar.
qint32 FieldValue::TypeOfMetaType(const QMetaType& type) {
    switch (type.id()) {
    case QMetaType::Bool:
        return adBoolean;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
        return adInteger;
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
        return adBigInt;
    case QMetaType::Double:
    case QMetaType::Float:
        return adDouble;
    case QMetaType::QDate:
    case QMetaType::QDateTime:
    case QMetaType::QTime:
        return adDate;
    case QMetaType::QByteArray:
        return adLongVarBinary;
    default:
        return adVarWChar;
    }
}

// Byte size of a fixed-size type, with booleans at 2 and numeric or decimal at 19; text, binary
// and unknown types give 0.
qint32 FieldValue::FixedSizeOf(qint32 type) {
    switch (type) {
    case adSmallInt:
    case adBoolean:
        return 2;
    case adInteger:
    case adSingle:
        return 4;
    case adTinyInt:
    case adUnsignedTinyInt:
        return 1;
    case adBigInt:
    case adDouble:
    case adCurrency:
    case adDate:
    case adDBDate:
    case adDBTimeStamp:
        return 8;
    case adNumeric:
    case adDecimal:
        return 19;
    default:
        return 0;
    }
}
