// Field types, value conversions and the field object.
#include "MyClientDataSet.h"

#include "unRoutine.h"

#include <QCollator>
#include <QLocale>
#include <cmath>

namespace {
// One row of the lookup table that pairs a field type with the name written to and read from the
// fields table of a table file.
struct TTypeName {
    TFieldType Type;
    const char* Name;
};
// FieldTypeName writes these spellings into the files and FieldTypeFromName reads them back with
// an exact, case-sensitive match, so changing a spelling makes existing files fail to load: their
// type comes back as ftUnknown and TDataSetFile::Read rejects the fields table.
const TTypeName KTypeNames[] = {
    {TFieldType::ftAutoInc, "AutoInc"},   {TFieldType::ftInteger, "Integer"},
    {TFieldType::ftString, "String"},     {TFieldType::ftDate, "Date"},
    {TFieldType::ftBoolean, "Boolean"},   {TFieldType::ftFloat, "Float"},
    {TFieldType::ftMemo, "Memo"},         {TFieldType::ftSmallint, "Smallint"},
    {TFieldType::ftWord, "Word"},         {TFieldType::ftTime, "Time"},
    {TFieldType::ftDateTime, "DateTime"}, {TFieldType::ftBlob, "Blob"},
    {TFieldType::ftGraphic, "Graphic"},   {TFieldType::ftShortint, "Shortint"},
    {TFieldType::ftByte, "Byte"},         {TFieldType::ftWideString, "WideString"},
};

// Both collators are function-local statics built once, on the first call, with French rules.
// Every caller shares the same two objects, and the flag only picks which one is returned.
QCollator& Collator(bool caseInsensitive)
{
    static QCollator sensitive = [] {
        QCollator c(QLocale(QLocale::French, QLocale::France));
        c.setCaseSensitivity(Qt::CaseSensitive);
        return c;
    }();
    static QCollator insensitive = [] {
        QCollator c(QLocale(QLocale::French, QLocale::France));
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return caseInsensitive ? insensitive : sensitive;
}

// Tries the forms in order and keeps the first valid result: two-digit day/month, then one- or
// two-digit day/month, then ISO, then a full "dd/MM/yyyy HH:mm:ss" date-time whose time is
// dropped. Surrounding blanks are trimmed first. An invalid QDate means no form matched.
QDate ParseDate(const QString& s)
{
    const QString t = s.trimmed();
    QDate d = QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid())
        d = QDate::fromString(t, QStringLiteral("d/M/yyyy"));
    if (!d.isValid())
        d = QDate::fromString(t, Qt::ISODate);
    if (!d.isValid())
        d = QDateTime::fromString(t, QStringLiteral("dd/MM/yyyy HH:mm:ss")).date();
    return d;
}

// Tries seconds precision, then minutes, then ISO with milliseconds. Text holding only a date (in
// any form ParseDate accepts) becomes that day at midnight. The result is invalid when nothing
// matched.
QDateTime ParseDateTime(const QString& s)
{
    const QString t = s.trimmed();
    QDateTime d = QDateTime::fromString(t, QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    if (!d.isValid())
        d = QDateTime::fromString(t, QStringLiteral("dd/MM/yyyy HH:mm"));
    if (!d.isValid())
        d = QDateTime::fromString(t, Qt::ISODateWithMs);
    if (!d.isValid()) {
        const QDate day = ParseDate(t);
        if (day.isValid())
            d = QDateTime(day, QTime(0, 0));
    }
    return d;
}
} // namespace

// Linear search of KTypeNames. A type missing from the table gives "Unknown", which
// FieldTypeFromName does not map back to any type.
QString FieldTypeName(TFieldType type)
{
    for (const auto& t : KTypeNames)
        if (t.Type == type)
            return QString::fromLatin1(t.Name);
    return QStringLiteral("Unknown");
}

// The match is exact and case-sensitive, so "integer" or a name with blanks gives ftUnknown.
TFieldType FieldTypeFromName(const QString& name)
{
    for (const auto& t : KTypeNames)
        if (name == QLatin1String(t.Name))
            return t.Type;
    return TFieldType::ftUnknown;
}

// These types are coerced, read and compared as plain integers by CoerceValue, TField::AsInteger
// and CompareFieldValues.
bool IsIntegerType(TFieldType t)
{
    switch (t) {
    case TFieldType::ftAutoInc:
    case TFieldType::ftInteger:
    case TFieldType::ftSmallint:
    case TFieldType::ftWord:
    case TFieldType::ftShortint:
    case TFieldType::ftByte:
        return true;
    default:
        return false;
    }
}

// Memo counts as text here, but CoerceValue does not truncate memos to Size the way it does for
// ftString and ftWideString.
bool IsStringType(TFieldType t)
{
    return t == TFieldType::ftString || t == TFieldType::ftWideString || t == TFieldType::ftMemo;
}

// Brings a value to the storage form of def.DataType, or throws EDataSetError for text that cannot
// be read as that type. A null or invalid input always gives a null QVariant, whatever the type.
QVariant CoerceValue(const QVariant& v, const TFieldDef& def)
{
    if (v.isNull() || !v.isValid())
        return {};
    const TFieldType t = def.DataType;
    // Integer text is trimmed: blank text becomes null and anything toInt rejects throws. A double
    // is rounded half away from zero by llround (2.5 gives 3, -2.5 gives -3) before narrowing to
    // int. Any other type goes through toInt.
    if (IsIntegerType(t)) {
        if (v.typeId() == QMetaType::QString) {
            const QString s = v.toString().trimmed();
            if (s.isEmpty())
                return {};
            bool ok = false;
            const int i = s.toInt(&ok);
            if (!ok)
                throw EDataSetError(QStringLiteral("'%1' n'est pas une valeur entière correcte").arg(s));
            return i;
        }
        if (v.typeId() == QMetaType::Double)
            return int(std::llround(v.toDouble()));
        return v.toInt();
    }
    switch (t) {
    case TFieldType::ftString:
    case TFieldType::ftWideString: {
        // A double becomes text in the current locale with 15 significant digits, the same form
        // ValueToString uses for floats. The text is then cut to def.Size characters when Size is
        // positive: with Size 3, "abcdef" is stored as "abc".
        QString s = v.typeId() == QMetaType::Double ? QLocale().toString(v.toDouble(), 'g', 15) : v.toString();
        if (def.Size > 0 && s.size() > def.Size)
            s.truncate(def.Size);
        if (s.isEmpty())
            return {}; // one form of "empty" for strings
        return s;
    }
    // Memo text is never truncated. As with strings, empty text is stored as null.
    case TFieldType::ftMemo: {
        const QString s = v.toString();
        return s.isEmpty() ? QVariant() : QVariant(s);
    }
    case TFieldType::ftFloat: {
        if (v.typeId() == QMetaType::QString) {
            const QString s = v.toString().trimmed();
            return s.isEmpty() ? QVariant() : QVariant(StrToFloatSafe(s));
        }
        return v.toDouble();
    }
    // Only "true" and "vrai" (any case) or "1" give true. Any other non-blank text, such as "yes"
    // or "0", gives false without an error.
    case TFieldType::ftBoolean:
        if (v.typeId() == QMetaType::QString) {
            const QString s = v.toString().trimmed();
            if (s.isEmpty())
                return {};
            return s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || s == QLatin1String("1")
                || s.compare(QLatin1String("vrai"), Qt::CaseInsensitive) == 0;
        }
        return v.toBool();
    // Accepts a QDate, the date part of a QDateTime, or text read by ParseDate. A value of any
    // other type leaves d invalid and throws.
    case TFieldType::ftDate: {
        QDate d;
        if (v.typeId() == QMetaType::QDate)
            d = v.toDate();
        else if (v.typeId() == QMetaType::QDateTime)
            d = v.toDateTime().date();
        else if (v.typeId() == QMetaType::QString)
            d = ParseDate(v.toString());
        // Blank or whitespace-only text is the one invalid case that becomes null instead of an
        // error.
        if (!d.isValid()) {
            if (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty())
                return {};
            throw EDataSetError(QStringLiteral("'%1' n'est pas une date correcte").arg(v.toString()));
        }
        return d;
    }
    // A QDate becomes midnight of that day. Every other type is turned into text and parsed by
    // ParseDateTime, and text that no form accepts throws.
    case TFieldType::ftDateTime: {
        QDateTime d;
        if (v.typeId() == QMetaType::QDateTime)
            d = v.toDateTime();
        else if (v.typeId() == QMetaType::QDate)
            d = QDateTime(v.toDate(), QTime(0, 0));
        else
            d = ParseDateTime(v.toString());
        if (!d.isValid())
            throw EDataSetError(QStringLiteral("'%1' n'est pas une date correcte").arg(v.toString()));
        return d;
    }
    // Text is accepted only as "HH:mm:ss", so "9:05" or "09:05" throws.
    case TFieldType::ftTime: {
        QTime tm = v.typeId() == QMetaType::QTime ? v.toTime()
            : v.typeId() == QMetaType::QDateTime  ? v.toDateTime().time()
                                                  : QTime::fromString(v.toString().trimmed(), QStringLiteral("HH:mm:ss"));
        if (!tm.isValid())
            throw EDataSetError(QStringLiteral("'%1' n'est pas une heure correcte").arg(v.toString()));
        return tm;
    }
    case TFieldType::ftBlob:
    case TFieldType::ftGraphic:
        return v.toByteArray();
    // Any type not handled above is stored unchanged.
    default:
        return v;
    }
}

// Gives the text form used by TField::AsString. A null value always gives empty text, so null and
// empty cannot be told apart here.
QString ValueToString(const QVariant& v, TFieldType type)
{
    if (v.isNull())
        return {};
    switch (type) {
    case TFieldType::ftFloat:
        // Same locale and 15-digit form as CoerceValue, so the text reads back to the same stored
        // value under the same locale.
        return QLocale().toString(v.toDouble(), 'g', 15);
    case TFieldType::ftDate:
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    // A date-time at exactly midnight prints as the date alone. ParseDateTime accepts that form
    // back through ParseDate.
    case TFieldType::ftDateTime: {
        const QDateTime d = v.toDateTime();
        return d.time() == QTime(0, 0) ? d.date().toString(QStringLiteral("dd/MM/yyyy"))
                                       : d.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    }
    case TFieldType::ftTime:
        return v.toTime().toString(QStringLiteral("HH:mm:ss"));
    case TFieldType::ftBoolean:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case TFieldType::ftBlob:
    case TFieldType::ftGraphic:
        // Bytes are shown one character per byte (Latin-1), with no decoding.
        return QString::fromLatin1(v.toByteArray());
    default:
        return v.toString();
    }
}

// Floats are shown through TMoney::FromDouble and FormatFloat2 rather than the 15-digit form.
// Blobs and graphics show a fixed placeholder, or nothing when null. Every other type uses
// ValueToString.
QString ValueDisplayText(const QVariant& v, TFieldType type)
{
    if (type == TFieldType::ftFloat && !v.isNull())
        return FormatFloat2(TMoney::FromDouble(v.toDouble()));
    if (type == TFieldType::ftBlob || type == TFieldType::ftGraphic)
        return v.isNull() ? QString() : QStringLiteral("(BLOB)");
    return ValueToString(v, type);
}

// Returns below, at or above zero as a sorts before, with or after b. Invalid values sort before
// every valid one, and two invalid values compare equal. Only the text case can return magnitudes
// other than 1, because it passes the collator's result through.
int CompareFieldValues(const QVariant& a, const QVariant& b, TFieldType type, bool caseInsensitive)
{
    const bool na = !a.isValid(), nb = !b.isValid();
    if (na || nb)
        return na == nb ? 0 : (na ? -1 : 1);
    // Three-way comparison built only on operator<.
    auto cmp = [](auto x, auto y) { return x < y ? -1 : (y < x ? 1 : 0); };
    if (IsIntegerType(type))
        return cmp(a.toLongLong(), b.toLongLong());
    switch (type) {
    case TFieldType::ftFloat:
        return cmp(a.toDouble(), b.toDouble());
    case TFieldType::ftDate:
        // Dates compare by Julian day number and date-times by milliseconds since the epoch.
        return cmp(a.toDate().toJulianDay(), b.toDate().toJulianDay());
    case TFieldType::ftDateTime:
        return cmp(a.toDateTime().toMSecsSinceEpoch(), b.toDateTime().toMSecsSinceEpoch());
    case TFieldType::ftTime:
        return cmp(a.toTime().msecsSinceStartOfDay(), b.toTime().msecsSinceStartOfDay());
    case TFieldType::ftBoolean:
        // false sorts before true.
        return cmp(int(a.toBool()), int(b.toBool()));
    case TFieldType::ftBlob:
    case TFieldType::ftGraphic:
        return cmp(a.toByteArray(), b.toByteArray());
    default: {
        const QString sa = a.toString(), sb = b.toString();
        // Locale-aware order first. In case-sensitive mode, texts the collator calls equal but
        // that differ in their code units are then ordered by QString's operator<, so the index
        // order stays total.
        const int c = Collator(caseInsensitive).compare(sa, sb);
        if (c != 0 || caseInsensitive)
            return c;
        return cmp(sa, sb); // distinct texts never compare equal
    }
    }
}

// Wraps the text in single quotes and doubles any quote inside it, so it's becomes 'it''s'.
QString QuoteFilterValue(const QString& value)
{
    QString s = value;
    s.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + s + QLatin1Char('\'');
}

// The date is written as "dd/MM/yyyy", the first form ParseDate tries.
QString QuoteFilterDate(const QDate& date) { return QuoteFilterValue(date.toString(QStringLiteral("dd/MM/yyyy"))); }

// --- TField ---

QVariant TField::Value() const { return FOwner->GetFieldValue(FIndex); }
// True only for a null value. CoerceValue stores empty text, blank numbers and blank dates as
// null, so those count as null too.
bool TField::IsNull() const { return Value().isNull(); }
QString TField::AsString() const { return ValueToString(Value(), FDef.DataType); }
// Blank or non-numeric text gives 0 here without an error, unlike CoerceValue, which throws. A
// double is rounded with llround.
int TField::AsInteger() const
{
    const QVariant v = Value();
    if (v.typeId() == QMetaType::QString)
        return v.toString().trimmed().toInt();
    if (v.typeId() == QMetaType::Double)
        return int(std::llround(v.toDouble()));
    return v.toInt();
}
double TField::AsFloat() const
{
    const QVariant v = Value();
    if (v.typeId() == QMetaType::QString)
        return StrToFloatSafe(v.toString());
    return v.toDouble();
}
// A text value is true only for "true" in any case; "1" and "vrai" give false here.
bool TField::AsBoolean() const
{
    const QVariant v = Value();
    if (v.typeId() == QMetaType::QString)
        return v.toString().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    return v.toBool();
}
// Text is read with ParseDate, and the result is invalid when no form matches.
QDate TField::AsDate() const
{
    const QVariant v = Value();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    if (v.typeId() == QMetaType::QString)
        return ParseDate(v.toString());
    return v.toDate();
}
// A date becomes midnight of that day, and text is read with ParseDateTime.
QDateTime TField::AsDateTime() const
{
    const QVariant v = Value();
    if (v.typeId() == QMetaType::QDate)
        return QDateTime(v.toDate(), QTime(0, 0));
    if (v.typeId() == QMetaType::QString)
        return ParseDateTime(v.toString());
    return v.toDateTime();
}
QString TField::DisplayText() const { return ValueDisplayText(Value(), FDef.DataType); }
// Goes through the owning table's SetFieldValue for this field's index.
void TField::SetValue(const QVariant& v) { FOwner->SetFieldValue(FIndex, v); }

// --- Index definitions ---

static QString NormFields(const QString& f)
{
    // Drops empty parts and blanks around names, so " A ; B;;" becomes "A;B". This lets SameAs
    // ignore spacing and stray separators.
    QStringList l = f.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (QString& s : l)
        s = s.trimmed();
    return l.join(QLatin1Char(';'));
}

// The index name compares case-insensitively, but field names compare case-sensitively after
// NormFields. The options must match exactly.
bool TIndexDef::SameAs(const TIndexDef& o) const
{
    return Name.compare(o.Name, Qt::CaseInsensitive) == 0 && NormFields(Fields) == NormFields(o.Fields)
        && NormFields(DescFields) == NormFields(o.DescFields) && Options == o.Options;
}

// One-line description for display: the name, the field list as written, then a marker for each
// option and for DescFields.
QString TIndexDef::ToText() const
{
    QString s = Name + QStringLiteral(": ") + Fields;
    if (Options & ixCaseInsensitive)
        s += QStringLiteral(" [insensible à la casse]");
    if (Options & ixDescending)
        s += QStringLiteral(" [décroissant]");
    if (!DescFields.isEmpty())
        s += QStringLiteral(" [décroissant: %1]").arg(DescFields);
    return s;
}
