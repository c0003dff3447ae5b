/*
 * Builds expression trees and statement records from the token list by recursive descent. The
 * constructor tokenizes the whole text up front. After that a single index walks the tokens
 * through peek and take, with accept/expect helpers for optional and required words or symbols,
 * and fail for the German error message. Expressions go from loose to tight binding: OR, AND, NOT,
 * then at most one comparison, IS [NOT] NULL or [NOT] BETWEEN per predicate, then primaries. Each
 * node records the offset of its first token and, through finish, the end of the last token
 * consumed, so its source text can be recovered. parseFilter and parseStatement are the entry
 * points, and both require all of the text to be used.
 */
#include "platform/dataset/DialectParser.h"

#include "platform/dataset/DialectError.h"

namespace {

// Words that end or join expressions; they are never taken for a field name unless quoted.
const char* const kReserved[] = {"SELECT", "FROM",  "WHERE", "AND",     "OR",     "NOT", "IS",
                                 "NULL",   "TRUE",  "FALSE", "BETWEEN", "IN",     "AS",  "ORDER",
                                 "BY",     "GROUP", "INTO",  "SET",     "VALUES", "ASC", "DESC"};

// A bare word in this list cannot be a field, table or function name; isKeyword only matches
// Identifier tokens, so quoting the word makes it usable as a name.
bool isReserved(const DialectToken& token)
{
    for (const char* word : kReserved) {
        if (token.isKeyword(word))
            return true;
    }
    return false;
}

// Renders the found token for error messages. Strings keep their single quotes, parameters get
// their colon back and everything else is double-quoted; End gets a phrase instead of empty
// quotes.
QString describe(const DialectToken& token)
{
    switch (token.kind) {
    case DialectTokenKind::End:
        return QStringLiteral("Ende des Textes");
    case DialectTokenKind::String:
        return QStringLiteral("'%1'").arg(token.text);
    case DialectTokenKind::QuotedIdentifier:
        return QStringLiteral("\"%1\"").arg(token.text);
    case DialectTokenKind::Parameter:
        return QStringLiteral("\":%1\"").arg(token.text);
    default:
        return QStringLiteral("\"%1\"").arg(token.text);
    }
}

// Table names starting with this prefix, compared case-insensitively and after '/' has become '\',
// name in-memory tables.
const QString kMemoryPrefix = QStringLiteral("\\Memory\\");

} // namespace

// Tokenizing here means lexer errors are thrown by the constructor, before any parse call.
DialectParser::DialectParser(const QString& text) : text_(text), tokens_(tokenizeDialect(text)) {}

const DialectToken& DialectParser::peek(int ahead) const
{
    // The index is clamped to the last token, which tokenizeDialect makes End, so looking past the
    // end keeps returning End.
    const int index = qMin(index_ + ahead, static_cast<int>(tokens_.size()) - 1);
    return tokens_.at(index);
}

const DialectToken& DialectParser::take()
{
    const DialectToken& token = peek();
    // The index never moves past End, so repeated take() at the end does nothing and keeps
    // returning End.
    if (token.kind != DialectTokenKind::End)
        ++index_;
    return token;
}

bool DialectParser::acceptKeyword(const char* keyword)
{
    if (!peek().isKeyword(keyword))
        return false;
    take();
    return true;
}

bool DialectParser::acceptSymbol(const char* symbol)
{
    if (!peek().isSymbol(symbol))
        return false;
    take();
    return true;
}

void DialectParser::expectKeyword(const char* keyword)
{
    if (!acceptKeyword(keyword))
        fail(QString::fromLatin1(keyword));
}

void DialectParser::expectSymbol(const char* symbol)
{
    if (!acceptSymbol(symbol))
        fail(QStringLiteral("\"%1\"").arg(QString::fromLatin1(symbol)));
}

// Always throws. At End the message says the text ended early; otherwise it names the found token
// and its 1-based position.
void DialectParser::fail(const QString& expected) const
{
    const DialectToken& token = peek();
    if (token.kind == DialectTokenKind::End)
        throw DialectError(QStringLiteral("Unerwartetes Ende des Textes: %1 erwartet.").arg(expected),
                           token.position);
    throw DialectError(QStringLiteral("%1 erwartet, aber %2 gefunden (Position %3).")
                           .arg(expected, describe(token), QString::number(token.position + 1)),
                       token.position);
}

void DialectParser::expectEnd()
{
    // One trailing semicolon is allowed, and anything after it is an error.
    acceptSymbol(";");
    if (peek().kind != DialectTokenKind::End)
        fail(QStringLiteral("Das Ende des Textes"));
}

DialectExprPtr DialectParser::parseFilter()
{
    // Empty or blank text gives a null filter rather than an error, so the result may be nullptr.
    if (peek().kind == DialectTokenKind::End)
        return nullptr;
    DialectExprPtr expression = parseExpression();
    if (peek().kind != DialectTokenKind::End)
        fail(QStringLiteral("Das Ende des Filters"));
    return expression;
}

DialectStatementAst DialectParser::parseStatement()
{
    DialectStatementAst statement;
    // Statement keywords are not in kReserved; they act as keywords only in this first position
    // and match case-insensitively.
    if (acceptKeyword("SELECT"))
        statement = parseSelect();
    else if (acceptKeyword("UPDATE"))
        statement = parseUpdate();
    else if (acceptKeyword("DELETE"))
        statement = parseDelete();
    else if (acceptKeyword("INSERT"))
        statement = parseInsert();
    else if (acceptKeyword("DROP"))
        statement = parseDrop();
    else if (acceptKeyword("CREATE"))
        statement = parseCreate();
    else
        fail(QStringLiteral("SELECT, UPDATE, DELETE, INSERT, DROP oder CREATE"));
    expectEnd();
    return statement;
}

DialectStatementAst DialectParser::parseSelect()
{
    DialectStatementAst statement;
    statement.kind = DialectStatement::Select;
    do {
        DialectSelectItem item;
        // A star is its own item without an expression, so 'SELECT *, Name' gives two items.
        if (acceptSymbol("*")) {
            item.star = true;
        } else {
            item.expr = parseExpression();
            if (acceptKeyword("AS"))
                item.alias = parseName("Ein Spaltenname");
        }
        statement.items.push_back(std::move(item));
    } while (acceptSymbol(","));
    // INTO is accepted only between the select list and FROM.
    if (acceptKeyword("INTO"))
        statement.into = parseTableRef();
    expectKeyword("FROM");
    statement.table = parseTableRef();
    if (acceptKeyword("WHERE"))
        statement.where = parseExpression();
    if (acceptKeyword("GROUP")) {
        expectKeyword("BY");
        do
            statement.groupBy.push_back(parseExpression());
        while (acceptSymbol(","));
    }
    if (acceptKeyword("ORDER")) {
        expectKeyword("BY");
        do {
            DialectOrderItem item;
            item.expr = parseExpression();
            // Ascending is the default; ASC is accepted but sets nothing.
            if (acceptKeyword("DESC"))
                item.descending = true;
            else
                acceptKeyword("ASC");
            statement.orderBy.push_back(std::move(item));
        } while (acceptSymbol(","));
    }
    return statement;
}

DialectStatementAst DialectParser::parseUpdate()
{
    DialectStatementAst statement;
    statement.kind = DialectStatement::Update;
    statement.table = parseTableRef();
    expectKeyword("SET");
    do {
        DialectAssignment assignment;
        assignment.column = parseColumnRef();
        expectSymbol("=");
        assignment.value = parseExpression();
        statement.assignments.push_back(std::move(assignment));
    } while (acceptSymbol(","));
    if (acceptKeyword("WHERE"))
        statement.where = parseExpression();
    return statement;
}

DialectStatementAst DialectParser::parseDelete()
{
    DialectStatementAst statement;
    statement.kind = DialectStatement::Delete;
    expectKeyword("FROM");
    statement.table = parseTableRef();
    if (acceptKeyword("WHERE"))
        statement.where = parseExpression();
    return statement;
}

DialectStatementAst DialectParser::parseInsert()
{
    DialectStatementAst statement;
    statement.kind = DialectStatement::Insert;
    expectKeyword("INTO");
    statement.table = parseTableRef();
    std::vector<DialectColumnRef> columns;
    if (acceptSymbol("(")) {
        statement.insertColumnsGiven = true;
        do
            columns.push_back(parseColumnRef());
        while (acceptSymbol(","));
        expectSymbol(")");
    }
    expectKeyword("VALUES");
    // The position is read before '(' is consumed, so a count mismatch points at the value list.
    const int valuesPosition = peek().position;
    expectSymbol("(");
    std::vector<DialectExprPtr> values;
    do
        values.push_back(parseExpression());
    while (acceptSymbol(","));
    expectSymbol(")");
    // Without a column list any number of values is accepted, and the assignments keep a default
    // column ref.
    if (statement.insertColumnsGiven && columns.size() != values.size())
        throw DialectError(QStringLiteral("Die Zahl der Werte (%1) passt nicht zur Zahl der Felder (%2).")
                               .arg(values.size())
                               .arg(columns.size()),
                           valuesPosition);
    // Values pair with columns by position, so '(A, B) VALUES (1, 2)' gives A = 1 and B = 2.
    for (std::size_t i = 0; i < values.size(); ++i) {
        DialectAssignment assignment;
        if (i < columns.size())
            assignment.column = columns[i];
        assignment.value = std::move(values[i]);
        statement.assignments.push_back(std::move(assignment));
    }
    return statement;
}

DialectStatementAst DialectParser::parseDrop()
{
    DialectStatementAst statement;
    statement.kind = DialectStatement::DropTable;
    expectKeyword("TABLE");
    if (acceptKeyword("IF")) {
        expectKeyword("EXISTS");
        statement.ifExists = true;
    }
    statement.table = parseTableRef();
    return statement;
}

DialectTableRef DialectParser::parseTableRef()
{
    const DialectToken& token = peek();
    DialectTableRef ref;
    ref.position = token.position;
    if (token.kind == DialectTokenKind::QuotedIdentifier) {
        QString name = take().text;
        // Slashes and backslashes are treated alike. "zeitbuch.DAT" gives zeitbuch and
        // "/Memory/TMP" gives the memory table TMP, while "data/x.dat" is refused because a
        // separator remains.
        name.replace(u'/', u'\\');
        if (name.startsWith(kMemoryPrefix, Qt::CaseInsensitive)) {
            ref.memory = true;
            name = name.mid(kMemoryPrefix.size());
        } else if (name.endsWith(QStringLiteral(".dat"), Qt::CaseInsensitive)) {
            name.chop(4);
        }
        // In the memory branch the prefix is stripped but a .dat ending is kept, so
        // "\Memory\T.dat" names T.dat.
        if (name.isEmpty() || name.contains(u'\\'))
            throw DialectError(QStringLiteral("Ungültiger Tabellenname \"%1\" an Position %2.")
                                   .arg(token.text, QString::number(token.position + 1)),
                               token.position);
        ref.name = name;
        return ref;
    }
    // Bare table names must not be reserved words; they are kept as written, without the path or
    // .dat handling.
    ref.name = parseName("Ein Tabellenname");
    return ref;
}

DialectColumnRef DialectParser::parseColumnRef()
{
    DialectColumnRef ref;
    ref.position = peek().position;
    ref.name = parseName("Ein Feldname");
    return ref;
}

QString DialectParser::parseName(const char* what)
{
    const DialectToken& token = peek();
    // A reserved word is accepted as a name only when it is quoted.
    const bool bare = token.kind == DialectTokenKind::Identifier && !isReserved(token);
    if (!bare && token.kind != DialectTokenKind::QuotedIdentifier)
        fail(QString::fromUtf8(what));
    return take().text;
}

DialectExprPtr DialectParser::makeNode(DialectExpr::Kind kind, int position)
{
    auto node = std::make_unique<DialectExpr>();
    node->kind = kind;
    node->position = position;
    return node;
}

void DialectParser::finish(DialectExpr& node) const
{
    // Uses the end of the last token taken; if no token has been taken yet, the node ends at its
    // own position.
    node.end = index_ > 0 ? tokens_.at(index_ - 1).end : node.position;
}

DialectExprPtr DialectParser::parseExpression()
{
    return parseOr();
}

DialectExprPtr DialectParser::parseOr()
{
    DialectExprPtr left = parseAnd();
    while (acceptKeyword("OR")) {
        // Left-associative: 'a OR b OR c' becomes Or(Or(a, b), c), each node starting where its
        // leftmost operand starts.
        auto node = makeNode(DialectExpr::Kind::Or, left->position);
        node->args.push_back(std::move(left));
        node->args.push_back(parseAnd());
        finish(*node);
        left = std::move(node);
    }
    return left;
}

DialectExprPtr DialectParser::parseAnd()
{
    DialectExprPtr left = parseNot();
    // AND binds tighter than OR because each OR operand is parsed here, so 'a OR b AND c' is Or(a,
    // And(b, c)).
    while (acceptKeyword("AND")) {
        auto node = makeNode(DialectExpr::Kind::And, left->position);
        node->args.push_back(std::move(left));
        node->args.push_back(parseNot());
        finish(*node);
        left = std::move(node);
    }
    return left;
}

DialectExprPtr DialectParser::parseNot()
{
    const int position = peek().position;
    if (!acceptKeyword("NOT"))
        return parsePredicate();
    auto node = makeNode(DialectExpr::Kind::Not, position);
    // The recursion allows stacked NOTs. NOT binds looser than comparisons, so 'NOT a = 1' is
    // Not(a = 1).
    node->args.push_back(parseNot());
    finish(*node);
    return node;
}

DialectExprPtr DialectParser::parsePredicate()
{
    DialectExprPtr left = parsePrimary();
    // A predicate takes only one operator, and its operands are primaries, so 'a = b = c' leaves
    // '= c' unread and the caller fails on it. '<' and '<=' cannot clash because the lexer already
    // made '<=' one token.
    static const char* const comparisons[] = {"=", "<>", "!=", "<", "<=", ">", ">="};
    for (const char* op : comparisons) {
        if (acceptSymbol(op)) {
            auto node = makeNode(DialectExpr::Kind::Compare, left->position);
            // '!=' is stored as '<>' so that later code sees one spelling for inequality.
            node->name = QString::fromLatin1(op) == QLatin1String("!=") ? QStringLiteral("<>")
                                                                        : QString::fromLatin1(op);
            node->args.push_back(std::move(left));
            node->args.push_back(parsePrimary());
            finish(*node);
            return node;
        }
    }
    if (acceptKeyword("IS")) {
        auto node = makeNode(DialectExpr::Kind::IsNull, left->position);
        node->negated = acceptKeyword("NOT");
        expectKeyword("NULL");
        node->args.push_back(std::move(left));
        finish(*node);
        return node;
    }
    // NOT is consumed here only when BETWEEN follows; a NOT on its own is left unread for the
    // caller to reject.
    const bool notBetween = peek().isKeyword("NOT") && peek(1).isKeyword("BETWEEN");
    if (notBetween)
        take();
    if (acceptKeyword("BETWEEN")) {
        auto node = makeNode(DialectExpr::Kind::Between, left->position);
        node->negated = notBetween;
        node->args.push_back(std::move(left));
        // The bounds are primaries, so the AND between them is the BETWEEN keyword and not a
        // logical AND: 'x BETWEEN 1 AND 5 AND y = 2' is And(Between(x, 1, 5), y = 2).
        node->args.push_back(parsePrimary());
        expectKeyword("AND");
        node->args.push_back(parsePrimary());
        finish(*node);
        return node;
    }
    return left;
}

DialectExprPtr DialectParser::parsePrimary()
{
    const DialectToken& token = peek();
    // Parentheses make no node; the inner expression is returned with its own positions, which
    // exclude the brackets.
    if (acceptSymbol("(")) {
        DialectExprPtr inner = parseExpression();
        expectSymbol(")");
        return inner;
    }
    if (token.kind == DialectTokenKind::Parameter) {
        auto node = makeNode(DialectExpr::Kind::Parameter, token.position);
        node->name = take().text;
        finish(*node);
        return node;
    }
    // A bare, non-reserved word followed by '(' is a function call; a quoted name is always a
    // column, even before '('.
    if (token.kind == DialectTokenKind::Identifier && peek(1).isSymbol("(") && !isReserved(token))
        return parseFunction();
    if (token.kind == DialectTokenKind::QuotedIdentifier ||
        (token.kind == DialectTokenKind::Identifier && !isReserved(token))) {
        auto node = makeNode(DialectExpr::Kind::Column, token.position);
        node->name = take().text;
        finish(*node);
        return node;
    }
    return parseLiteral();
}

DialectExprPtr DialectParser::parseLiteral()
{
    const DialectToken& token = peek();
    auto node = makeNode(DialectExpr::Kind::Literal, token.position);
    // A minus belongs to a literal only directly before a number; '-Name' or '-(1)' falls through
    // to the error below.
    const bool negative = token.isSymbol("-") && (peek(1).kind == DialectTokenKind::Integer ||
                                                  peek(1).kind == DialectTokenKind::Float);
    if (negative)
        take();
    const DialectToken& valueToken = peek();
    switch (valueToken.kind) {
    case DialectTokenKind::String:
        node->literal = DialectExpr::Literal::String;
        node->value = valueToken.text;
        break;
    case DialectTokenKind::Integer: {
        bool ok = false;
        // toLongLong fails on digits beyond the 64-bit range, which gives the error that the
        // number is too large.
        const qlonglong number = valueToken.text.toLongLong(&ok);
        if (!ok)
            throw DialectError(QStringLiteral("Die Zahl %1 ist zu groß (Position %2).")
                                   .arg(valueToken.text, QString::number(valueToken.position + 1)),
                               valueToken.position);
        node->literal = DialectExpr::Literal::Integer;
        // The sign is applied after the digits are parsed.
        node->value = negative ? -number : number;
        break;
    }
    case DialectTokenKind::Float:
        node->literal = DialectExpr::Literal::Float;
        node->value = (negative ? -1.0 : 1.0) * valueToken.text.toDouble();
        break;
    default:
        // TRUE, FALSE and NULL are matched as words here, after parsePrimary has turned them away
        // as reserved.
        if (valueToken.isKeyword("TRUE") || valueToken.isKeyword("FALSE")) {
            node->literal = DialectExpr::Literal::Boolean;
            node->value = valueToken.isKeyword("TRUE");
        } else if (valueToken.isKeyword("NULL")) {
            node->literal = DialectExpr::Literal::Null;
        } else {
            fail(QStringLiteral("Ein Wert oder Feldname"));
        }
    }
    // The token is taken only after the switch, so on failure the bad token is still current and
    // fail reports it.
    take();
    finish(*node);
    return node;
}

DialectExprPtr DialectParser::parseFunction()
{
    // The name is matched case-insensitively by upper-casing it, and the node's position is where
    // the name starts.
    const DialectToken nameToken = take();
    const QString name = nameToken.text.toUpper();
    expectSymbol("(");
    DialectExprPtr node;
    if (name == QLatin1String("LOWER") || name == QLatin1String("UPPER") || name == QLatin1String("UPPER_AZ") ||
        name == QLatin1String("MIN") || name == QLatin1String("MAX") || name == QLatin1String("COUNT")) {
        node = makeNode(DialectExpr::Kind::Function, nameToken.position);
        node->name = name;
        // COUNT(*) gets no argument; every other function in this branch takes exactly one
        // expression.
        if (!(name == QLatin1String("COUNT") && acceptSymbol("*")))
            node->args.push_back(parseExpression());
    } else if (name == QLatin1String("POS")) {
        node = makeNode(DialectExpr::Kind::Pos, nameToken.position);
        // POS(a IN b) stores a as the first argument and b as the second.
        node->args.push_back(parseExpression());
        expectKeyword("IN");
        node->args.push_back(parseExpression());
    } else if (name == QLatin1String("EXTRACT")) {
        node = makeNode(DialectExpr::Kind::Extract, nameToken.position);
        const DialectToken& part = peek();
        if (!part.isKeyword("YEAR") && !part.isKeyword("DAYOFWEEK"))
            throw DialectError(QStringLiteral("EXTRACT kennt nur YEAR und DAYOFWEEK, nicht %1 (Position %2).")
                                   .arg(describe(part), QString::number(part.position + 1)),
                               part.position);
        // The part is stored upper-cased, so 'year' and 'YEAR' give the same node.
        node->name = take().text.toUpper();
        expectKeyword("FROM");
        node->args.push_back(parseExpression());
    } else {
        throw DialectError(QStringLiteral("Unbekannte Funktion \"%1\" an Position %2.")
                               .arg(nameToken.text, QString::number(nameToken.position + 1)),
                           nameToken.position);
    }
    expectSymbol(")");
    finish(*node);
    return node;
}
