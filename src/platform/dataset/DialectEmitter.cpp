/*
 * Turns a parsed dialect expression tree into SQL text. Each literal and parameter value is
 * appended to result.params and written as a "?" placeholder, so values must be bound in the order
 * their placeholders appear in the text. render dispatches on the node kind. compare and between
 * use typeOf of the opposite operand as the target type, so a string literal is converted to the
 * stored form of the field it meets. Field names resolve against the table first, then the
 * aliases. In filter mode, parameters are refused, and = or <> against a string ending in '*'
 * becomes a prefix test.
 */
#include "platform/dataset/DialectEmitter.h"

using Kind = DialectExpr::Kind;

namespace {

// Unknown counts as text here; typeOf gives Unknown for string literals and parameters.
bool isTextType(FieldType type)
{
    return type == FieldType::String || type == FieldType::Memo || type == FieldType::Unknown;
}

bool isNullLiteral(const DialectExpr& e)
{
    return e.kind == Kind::Literal && e.literal == DialectExpr::Literal::Null;
}

// A filter's 'Text*' compared with = or <> matches every value that begins with Text.
bool isPrefixPattern(const DialectExpr& e)
{
    return e.kind == Kind::Literal && e.literal == DialectExpr::Literal::String &&
           e.value.toString().endsWith(u'*');
}

// Builds the error text for a string literal that dialectStoredLiteral could not convert. The
// default wording names a date; Time and DateTime replace it. The position is stored 0-based and
// shown 1-based.
QString badLiteralMessage(FieldType target, const QString& text, int position)
{
    QString kind = QStringLiteral("Datum (JJJJ-MM-TT)");
    if (target == FieldType::Time)
        kind = QStringLiteral("Uhrzeit (hh:mm)");
    else if (target == FieldType::DateTime)
        kind = QStringLiteral("Datum (JJJJ-MM-TT) oder Zeitpunkt (JJJJ-MM-TT hh:mm)");
    return QStringLiteral("'") + text + QStringLiteral("' ist kein gültiges ") + kind +
           QStringLiteral(" (Position %1).").arg(position + 1);
}

} // namespace

// Doubles each embedded double quote, so a"b becomes "a""b".
QString DialectEmitter::quoteName(const QString& name)
{
    QString escaped = name;
    escaped.replace(u'"', QStringLiteral("\"\""));
    return u'"' + escaped + u'"';
}

QString DialectEmitter::tableSql(const DialectTable& table)
{
    return table.schema.isEmpty() ? quoteName(table.name)
                                  : quoteName(table.schema) + u'.' + quoteName(table.name);
}

// The placeholder's number is its index in params, so a caller must call bind in the same order
// its placeholders end up in the text.
QString DialectEmitter::bind(const QVariant& value, FieldType target, const QString& name)
{
    result.params.append({value, name, target});
    return QStringLiteral("?");
}

QString DialectEmitter::render(const DialectExpr& e, FieldType target)
{
    switch (e.kind) {
    case Kind::Literal:
        return literal(e, target);
    case Kind::Column:
        return quoteName(field(e).name);
    case Kind::Parameter:
        return parameter(e, target);
    case Kind::Not:
        return QStringLiteral("NOT (%1)").arg(render(*e.args[0]));
    case Kind::And:
    case Kind::Or:
        return logical(e);
    case Kind::Compare:
        return compare(e);
    case Kind::IsNull:
        return QStringLiteral("%1 IS %2NULL")
            .arg(render(*e.args[0]), e.negated ? QStringLiteral("NOT ") : QString());
    case Kind::Between:
        return between(e);
    case Kind::Function:
        return function(e);
    case Kind::Extract:
        return extract(e);
    case Kind::Pos: {
        // Placeholders are numbered in text order, so render strictly left to right.
        const QString haystack = render(*e.args[1]);
        return QStringLiteral("instr(%1, %2)").arg(haystack, render(*e.args[0]));
    }
    }
    // Reached only for a kind value outside the enum.
    return QString();
}

// The result is the target type for the other operand of a comparison. Compare, Not, And, Or,
// IsNull and Between fall to Boolean. MIN and MAX take their argument's type, and LOWER and UPPER
// give String.
FieldType DialectEmitter::typeOf(const DialectExpr& e)
{
    switch (e.kind) {
    case Kind::Literal:
        if (e.literal == DialectExpr::Literal::Integer)
            return FieldType::Integer;
        if (e.literal == DialectExpr::Literal::Float)
            return FieldType::Float;
        if (e.literal == DialectExpr::Literal::Boolean)
            return FieldType::Boolean;
        return FieldType::Unknown;
    case Kind::Column:
        return field(e).type;
    case Kind::Function:
        if (e.name == QLatin1String("COUNT"))
            return FieldType::Integer;
        if (e.name == QLatin1String("MIN") || e.name == QLatin1String("MAX"))
            return typeOf(*e.args[0]);
        return FieldType::String;
    case Kind::Extract:
    case Kind::Pos:
        return FieldType::Integer;
    case Kind::Parameter:
        return FieldType::Unknown;
    default:
        return FieldType::Boolean;
    }
}

// The message must hold %1, which receives the 1-based position.
void DialectEmitter::failAt(const DialectExpr& e, const QString& message) const
{
    throw DialectError(message.arg(e.position + 1), e.position);
}

// The table lookup runs first; aliases match regardless of case. The returned reference points
// into the table or into aliases.
const FieldDef& DialectEmitter::field(const DialectExpr& e)
{
    if (table) {
        if (const FieldDef* found = table->field(e.name))
            return *found;
    }
    for (const FieldDef& alias : aliases) {
        if (alias.name.compare(e.name, Qt::CaseInsensitive) == 0)
            return alias;
    }
    throw DialectError(QStringLiteral("Unbekanntes Feld \"%1\" an Position %2.")
                           .arg(e.name, QString::number(e.position + 1)),
                       e.position);
}

QString DialectEmitter::literal(const DialectExpr& e, FieldType target)
{
    if (e.literal == DialectExpr::Literal::Null)
        return QStringLiteral("NULL");
    // Booleans are bound as 1 or 0, with the target type passed along.
    if (e.literal == DialectExpr::Literal::Boolean)
        return bind(e.value.toBool() ? 1 : 0, target);
    if (e.literal != DialectExpr::Literal::String)
        return bind(e.value, target);
    const QString text = e.value.toString();
    // The text is converted for the target type. An invalid result means it does not read as that
    // type, which throws with the position.
    const QVariant stored = dialectStoredLiteral(text, target);
    if (!stored.isValid())
        throw DialectError(badLiteralMessage(target, text, e.position), e.position);
    return bind(stored, target);
}

QString DialectEmitter::parameter(const DialectExpr& e, FieldType target)
{
    if (filterMode_)
        failAt(e, QStringLiteral("Ein Filter kann keine Parameter enthalten (Position %1)."));
    // The value is left empty, and only the parameter's name and target type are recorded with it.
    return bind(QVariant(), target, e.name);
}

QString DialectEmitter::logical(const DialectExpr& e)
{
    const QString op = e.kind == Kind::And ? QStringLiteral(" AND ") : QStringLiteral(" OR ");
    // Stored before the right side is rendered because the two operands of + may be evaluated in
    // either order, which would swap the placeholders.
    const QString left = operand(e, *e.args[0]);
    return left + op + operand(e, *e.args[1]);
}

QString DialectEmitter::operand(const DialectExpr& parent, const DialectExpr& child)
{
    const QString text = render(child);
    // Only an Or under an And needs parentheses: "a OR b AND c" would bind as "a OR (b AND c)".
    const bool needsParens = child.kind == Kind::Or && parent.kind == Kind::And;
    return needsParens ? u'(' + text + u')' : text;
}

QString DialectEmitter::compare(const DialectExpr& e)
{
    const DialectExpr& left = *e.args[0];
    const DialectExpr& right = *e.args[1];
    // = NULL never holds in SQL, so NULL on either side becomes IS NULL or IS NOT NULL; any other
    // operator throws.
    if (isNullLiteral(left) || isNullLiteral(right))
        return compareWithNull(e, isNullLiteral(left) ? right : left);
    const FieldType leftType = typeOf(left);
    const FieldType rightType = typeOf(right);
    const bool equality = e.name == QLatin1String("=") || e.name == QLatin1String("<>");
    // Example: Name = 'Mü*' becomes instr("Name", ?) = 1 with 'Mü' bound. Outside filter mode, the
    // '*' stays part of the compared text.
    if (filterMode_ && equality) {
        if (isPrefixPattern(right) && isTextType(leftType))
            return prefix(e, left, right);
        if (isPrefixPattern(left) && isTextType(rightType))
            return prefix(e, right, left);
    }
    // Each side is rendered with the other side's type, so a string compared with a date field is
    // converted. Left is rendered first to keep placeholder order.
    const QString leftSql = render(left, rightType);
    return QStringLiteral("%1 %2 %3").arg(leftSql, e.name, render(right, leftType));
}

QString DialectEmitter::compareWithNull(const DialectExpr& e, const DialectExpr& other)
{
    if (e.name == QLatin1String("="))
        return QStringLiteral("%1 IS NULL").arg(render(other));
    if (e.name == QLatin1String("<>"))
        return QStringLiteral("%1 IS NOT NULL").arg(render(other));
    // failAt always throws, so control never leaves the function past this line.
    failAt(e, QStringLiteral("Mit NULL kann nur mit = oder <> verglichen werden (Position %1)."));
}

QString DialectEmitter::prefix(const DialectExpr& e, const DialectExpr& value, const DialectExpr& pattern)
{
    QString start = pattern.value.toString();
    // Drops the trailing '*'.
    start.chop(1);
    // Rendered before bind(start) because the value comes first in the emitted text.
    const QString valueSql = render(value);
    const QString op = e.name == QLatin1String("=") ? QStringLiteral("=") : QStringLiteral("<>");
    // instr returns 1 only when the text begins with start; <> 1 matches both absence (0) and a
    // later position.
    return QStringLiteral("instr(%1, %2) %3 1").arg(valueSql, bind(start), op);
}

QString DialectEmitter::between(const DialectExpr& e)
{
    // Both bounds take the tested value's type. The render order value, low, high matches their
    // order in the text.
    const FieldType type = typeOf(*e.args[0]);
    const QString value = render(*e.args[0]);
    const QString low = render(*e.args[1], type);
    const QString high = render(*e.args[2], type);
    return QStringLiteral("%1 %2BETWEEN %3 AND %4")
        .arg(value, e.negated ? QStringLiteral("NOT ") : QString(), low, high);
}

QString DialectEmitter::function(const DialectExpr& e)
{
    if (e.name == QLatin1String("LOWER"))
        return QStringLiteral("zb_lower(%1)").arg(render(*e.args[0]));
    if (e.name == QLatin1String("UPPER"))
        return QStringLiteral("zb_upper(%1)").arg(render(*e.args[0]));
    if (e.name == QLatin1String("UPPER_AZ"))
        return QStringLiteral("zb_upper_az(%1)").arg(render(*e.args[0]));
    // An argument-less call can only be COUNT(*); with an argument, the name is emitted as is, as
    // in MIN("Preis").
    if (e.args.empty())
        return QStringLiteral("COUNT(*)");
    return QStringLiteral("%1(%2)").arg(e.name, render(*e.args[0]));
}

QString DialectEmitter::extract(const DialectExpr& e)
{
    const QString value = render(*e.args[0]);
    // Worked numbers for the day of week: Sunday has %w 0, giving (0+6)%7+1 = 7; Monday has 1,
    // giving 7%7+1 = 1. Any name other than YEAR takes the day-of-week branch.
    if (e.name == QLatin1String("YEAR"))
        return QStringLiteral("CAST(strftime('%Y', %1) AS INTEGER)").arg(value);
    // strftime counts Sunday as 0; the dialect counts Monday as 1 and Sunday as 7.
    return QStringLiteral("((CAST(strftime('%w', %1) AS INTEGER) + 6) % 7 + 1)").arg(value);
}
