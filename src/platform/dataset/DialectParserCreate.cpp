// CREATE TABLE and CREATE INDEX of the dialect.
#include "platform/dataset/DialectError.h"
#include "platform/dataset/DialectParser.h"

namespace {

// Upper bound for a declared String size; parseFieldDef only accepts sizes 1 to 65535, so
// VARCHAR(70000) throws.
constexpr int kMaxStringSize = 65535;

// A type name as a script writes it; AUTOINC is an integer the primary key numbers.
FieldType fieldTypeOf(const QString& name, bool* autoInc)
{
    // Matching is done on the upper-cased name, so "varchar" and "VarChar" give the same type.
    const QString upper = name.toUpper();
    *autoInc = upper == u"AUTOINC";
    if (*autoInc)
        return FieldType::Integer;
    if (upper == u"MEMO" || upper == u"TEXT" || upper == u"CLOB")
        return FieldType::Memo;
    if (upper == u"FLOAT" || upper == u"DOUBLE" || upper == u"REAL" || upper == u"NUMERIC")
        return FieldType::Float;
    if (upper == u"INT")
        return FieldType::Integer;
    // This mapping is only returned for names in the list below; any other name gives Unknown,
    // which parseFieldDef turns into an error.
    const FieldType type = FieldTypes::fromDeclaredType(upper);
    // The affinity guesses of SQLite are no types of the dialect.
    static const char* const known[] = {"VARCHAR", "CHAR",     "NVARCHAR", "BOOLEAN", "BOOL",  "SMALLINT",
                                        "INTEGER", "WORD",     "BIGINT",   "LARGEINT", "DATE", "TIME",
                                        "TIMESTAMP", "DATETIME", "BLOB"};
    // The whole name must match one entry exactly; a name outside the list gives Unknown.
    for (const char* word : known)
        if (upper == QLatin1String(word))
            return type;
    return FieldType::Unknown;
}

} // namespace

DialectStatementAst DialectParser::parseCreate()
{
    DialectStatementAst statement;
    // Once UNIQUE is read, TABLE is no longer tried, so "CREATE UNIQUE TABLE" fails at
    // expectKeyword("INDEX").
    const bool unique = acceptKeyword("UNIQUE");
    const bool table = !unique && acceptKeyword("TABLE");
    if (!table)
        expectKeyword("INDEX");
    statement.kind = table ? DialectStatement::CreateTable : DialectStatement::CreateIndex;
    // IF must be followed by NOT EXISTS; "IF EXISTS" fails at expectKeyword("NOT").
    if (acceptKeyword("IF")) {
        expectKeyword("NOT");
        expectKeyword("EXISTS");
        statement.ifNotExists = true;
    }
    if (!table) {
        statement.index.name = parseName("Ein Indexname");
        statement.index.unique = unique;
        expectKeyword("ON");
        statement.table = parseTableRef();
        expectSymbol("(");
        do {
            statement.indexColumns.push_back(parseColumnRef());
            // Names are kept as written; translateCreateIndex later replaces them with the table's
            // spelling.
            statement.index.fields.append(statement.indexColumns.back().name);
            // One DESC on any column marks the whole index descending; ASC is accepted and has no
            // effect.
            if (acceptKeyword("DESC"))
                statement.index.descending = true;
            else
                acceptKeyword("ASC");
        } while (acceptSymbol(","));
        expectSymbol(")");
        return statement;
    }
    statement.table = parseTableRef();
    expectSymbol("(");
    do {
        // These keywords start the table options, so the field list stops there; they may follow a
        // comma or, because the loop also ends without one, directly follow the last field.
        if (peek().isKeyword("PRIMARY") || peek().isKeyword("DESCRIPTION") || peek().isKeyword("LOCALE") ||
            peek().isKeyword("USER"))
            break;
        parseFieldDef(statement);
    } while (acceptSymbol(","));
    parseTableOptions(statement.tableDef);
    expectSymbol(")");
    return statement;
}

void DialectParser::parseFieldDef(DialectStatementAst& statement)
{
    FieldDef field;
    // Position of the field name, used in the size and duplicate errors and reported one-based.
    const int position = peek().position;
    field.name = parseName("Ein Feldname");
    const DialectToken typeToken = peek();
    // The type must be a bare identifier; a quoted or numeric token fails here.
    if (typeToken.kind != DialectTokenKind::Identifier)
        fail(QStringLiteral("Ein Feldtyp"));
    take();
    bool autoInc = false;
    field.type = fieldTypeOf(typeToken.text, &autoInc);
    if (field.type == FieldType::Unknown)
        throw DialectError(QStringLiteral("Unbekannter Feldtyp \"%1\" an Position %2.")
                               .arg(typeToken.text, QString::number(typeToken.position + 1)),
                           typeToken.position);
    // A size in parentheses is read for every type but only kept for String fields; e.g.
    // INTEGER(10) is accepted and the 10 dropped.
    if (acceptSymbol("(")) {
        const int size = parseCount("Eine Feldgröße");
        expectSymbol(")");
        if (field.type == FieldType::String) {
            if (size < 1 || size > kMaxStringSize)
                throw DialectError(QStringLiteral("Die Feldgröße %1 an Position %2 ist ungültig.")
                                       .arg(size)
                                       .arg(typeToken.position + 1),
                                   typeToken.position);
            field.size = size;
        }
    }
    // A String field must have a size, so "Name VARCHAR" without "(n)" throws.
    if (field.type == FieldType::String && field.size == 0)
        throw DialectError(QStringLiteral("Das Textfeld \"%1\" an Position %2 hat keine Größe.")
                               .arg(field.name, QString::number(position + 1)),
                           position);
    if (acceptKeyword("NOT")) {
        expectKeyword("NULL");
        field.required = true;
    }
    // The check runs after the whole definition is read, so the error names the second definition
    // of the field.
    if (statement.tableDef.findField(field.name))
        throw DialectError(QStringLiteral("Das Feld \"%1\" ist doppelt angegeben (Position %2).")
                               .arg(field.name, QString::number(position + 1)),
                           position);
    // An AUTOINC field adds a primary unique index on itself; parseTableOptions then requires any
    // PRIMARY KEY clause to list exactly this field.
    if (autoInc) {
        IndexDef primary;
        primary.primary = primary.unique = true;
        primary.fields = {field.name};
        statement.tableDef.indexes.append(primary);
    }
    statement.tableDef.fields.append(field);
}

void DialectParser::parseTableOptions(TableDef& def)
{
    TableProperties& properties = def.properties;
    // PRIMARY KEY must come before the other options; those may follow in any order and repeat,
    // and the last value wins.
    if (acceptKeyword("PRIMARY")) {
        expectKeyword("KEY");
        expectSymbol("(");
        QStringList fields;
        do
            fields.append(parseColumnRef().name);
        while (acceptSymbol(","));
        expectSymbol(")");
        // Key fields must already be defined in the field list.
        for (const QString& name : std::as_const(fields))
            if (!def.findField(name))
                fail(QStringLiteral("Ein Feld der Tabelle im Primärschlüssel"));
        // Before this point only an AUTOINC field adds indexes, so a leading primary index means
        // such a field exists.
        const bool autoIncKey = !def.indexes.isEmpty() && def.indexes.first().primary;
        // The lists are compared exactly, with case: for AUTOINC field Id, PRIMARY KEY (Id, Name)
        // fails, and so does PRIMARY KEY (id).
        if (autoIncKey && def.indexes.first().fields != fields)
            fail(QStringLiteral("Der AUTOINC-Schlüssel als Primärschlüssel"));
        if (!autoIncKey) {
            IndexDef primary;
            primary.primary = primary.unique = true;
            primary.fields = fields;
            // The key index is put in front, so the primary index always comes first in indexes.
            def.indexes.prepend(primary);
        }
        if (acceptKeyword("COMPRESS"))
            expectKeyword("NONE");
    }
    while (true) {
        if (acceptKeyword("DESCRIPTION")) {
            // The description must be a string token; its text is taken as the lexer delivered it.
            if (peek().kind != DialectTokenKind::String)
                fail(QStringLiteral("Eine Beschreibung in '...'"));
            properties.description = take().text;
        } else if (acceptKeyword("LOCALE")) {
            expectKeyword("CODE");
            properties.locale = parseCount("Ein Gebietsschema");
        } else if (acceptKeyword("USER")) {
            // USER must go on with MAJOR or MINOR, and the number lands in the matching version
            // field.
            const bool major = acceptKeyword("MAJOR");
            if (!major)
                expectKeyword("MINOR");
            expectKeyword("VERSION");
            (major ? properties.userMajorVersion : properties.userMinorVersion) = parseCount("Eine Versionsnummer");
        } else {
            // Any other token ends the options; the caller then expects ")".
            return;
        }
    }
}

int DialectParser::parseCount(const char* what)
{
    const DialectToken& token = peek();
    bool ok = false;
    // The token must be an Integer and fit in an int; a digit string too large for int gives ok
    // false and fails like a non-number.
    const int value = token.text.toInt(&ok);
    if (token.kind != DialectTokenKind::Integer || !ok)
        fail(QString::fromUtf8(what));
    // The token is consumed only after the checks, so fail reports the offending token.
    take();
    return value;
}
