/*
 * Maps field types to declared SQLite column types and back, and groups types into text, integer
 * and date-time families. Each name that declaredType writes is read back to the same type by
 * fromDeclaredType: most are matched by exact name, INTEGER by the INT rule, DOUBLE by DOUB and
 * BLOB by BLOB. Declarations made by other tools fall back on SQLite-style affinity rules that
 * look for substrings.
 */
#include "platform/dataset/FieldType.h"

#include <QRegularExpression>

namespace FieldTypes {

QString declaredType(FieldType type, int size)
{
    switch (type) {
    case FieldType::String:
        // The size is written as given, so a size of 0 gives VARCHAR(0).
        return QStringLiteral("VARCHAR(%1)").arg(size);
    case FieldType::Memo:
        return QStringLiteral("TEXT");
    case FieldType::Boolean:
        return QStringLiteral("BOOLEAN");
    case FieldType::SmallInt:
        return QStringLiteral("SMALLINT");
    case FieldType::Integer:
        return QStringLiteral("INTEGER");
    case FieldType::Word:
        return QStringLiteral("WORD");
    case FieldType::LargeInt:
        return QStringLiteral("BIGINT");
    case FieldType::Float:
        return QStringLiteral("DOUBLE");
    case FieldType::Date:
        return QStringLiteral("DATE");
    case FieldType::Time:
        return QStringLiteral("TIME");
    case FieldType::DateTime:
        return QStringLiteral("TIMESTAMP");
    case FieldType::Blob:
        return QStringLiteral("BLOB");
    case FieldType::Unknown:
        break;
    }
    // Unknown has no declaration and gives an empty text.
    return {};
}

FieldType fromDeclaredType(const QString& declared, int* size)
{
    // Splits a size in parentheses off the name, so "varchar( 40 )" gives VARCHAR and 40; a
    // declaration with two numbers, such as DECIMAL(10,2), does not match and keeps its whole
    // text.
    static const QRegularExpression withSize(QStringLiteral("^\\s*(\\w+)\\s*\\(\\s*(\\d+)\\s*\\)\\s*$"));
    QString base = declared.trimmed().toUpper();
    // The size is reset to 0 first, so a declaration without a size reports none.
    if (size)
        *size = 0;
    const auto match = withSize.match(base);
    if (match.hasMatch()) {
        base = match.captured(1);
        if (size)
            *size = match.captured(2).toInt();
    }
    if (base == u"VARCHAR" || base == u"CHAR" || base == u"NVARCHAR")
        return FieldType::String;
    if (base == u"TEXT" || base == u"CLOB" || base == u"MEMO")
        return FieldType::Memo;
    if (base == u"BOOLEAN" || base == u"BOOL")
        return FieldType::Boolean;
    if (base == u"SMALLINT")
        return FieldType::SmallInt;
    if (base == u"WORD")
        return FieldType::Word;
    if (base == u"BIGINT" || base == u"LARGEINT")
        return FieldType::LargeInt;
    if (base == u"DATE")
        return FieldType::Date;
    if (base == u"TIME")
        return FieldType::Time;
    if (base == u"TIMESTAMP" || base == u"DATETIME")
        return FieldType::DateTime;
    // SQLite's affinity rules for everything else.
    if (base.contains(u"INT"))
        return FieldType::Integer;
    // Text types not named above, such as NCHAR(10), become Memo even when a size was read.
    if (base.contains(u"CHAR") || base.contains(u"CLOB") || base.contains(u"TEXT"))
        return FieldType::Memo;
    if (base.contains(u"BLOB"))
        return FieldType::Blob;
    if (base.contains(u"REAL") || base.contains(u"FLOA") || base.contains(u"DOUB"))
        return FieldType::Float;
    // Reached when no rule matches, as with NUMERIC or an empty declaration.
    return FieldType::Unknown;
}

bool isText(FieldType type)
{
    return type == FieldType::String || type == FieldType::Memo;
}

bool isInteger(FieldType type)
{
    return type == FieldType::SmallInt || type == FieldType::Integer || type == FieldType::Word ||
           type == FieldType::LargeInt;
}

bool isDateTime(FieldType type)
{
    return type == FieldType::Date || type == FieldType::Time || type == FieldType::DateTime;
}

} // namespace FieldTypes
