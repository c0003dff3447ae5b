#include "platform/dataset/DialectTranslator.h"

#include "platform/dataset/DialectEmitter.h"
#include "platform/dataset/DialectFunctions.h"
#include "platform/dataset/DialectParser.h"
#include "platform/dataset/DialectValues.h"
#include "platform/dataset/TableFile.h"

#include <QSet>

namespace {

using Kind = DialectExpr::Kind;

// A number in GROUP BY or ORDER BY names a result column, so it stays in the text.
QString groupingTerm(DialectEmitter& emitter, const DialectExpr& e)
{
    // Only a bare integer literal stays as text, e.g. ORDER BY 2 gives "2"; rendering it would
    // give a placeholder instead of a column number.
    if (e.kind == Kind::Literal && e.literal == DialectExpr::Literal::Integer)
        return QString::number(e.value.toLongLong());
    return emitter.render(e);
}

QString translateSelect(DialectEmitter& emitter, const DialectStatementAst& statement)
{
    QStringList items;
    for (const DialectSelectItem& item : statement.items) {
        if (item.star) {
            // A star expands to every field of the table in its stored order, and each is recorded
            // as a result column with its own type.
            for (const FieldDef& field : emitter.table->fields) {
                items.append(DialectEmitter::quoteName(field.name));
                emitter.result.columns.append(field);
            }
            continue;
        }
        QString text = emitter.render(*item.expr);
        FieldDef column{item.alias, emitter.typeOf(*item.expr)};
        // Without an alias, a plain column takes the field's name as stored in the table, and any
        // other expression takes whatever emitter.sourceOf gives for it.
        if (column.name.isEmpty())
            column.name = item.expr->kind == Kind::Column ? emitter.field(*item.expr).name
                                                          : emitter.sourceOf(*item.expr);
        // Every item gets an explicit AS, so the names SQLite reports match the names recorded in
        // result.columns.
        text += QStringLiteral(" AS ") + DialectEmitter::quoteName(column.name);
        items.append(text);
        emitter.result.columns.append(column);
        // Only explicit aliases are registered, and this happens before WHERE, GROUP BY and ORDER
        // BY are rendered below.
        if (!item.alias.isEmpty())
            emitter.aliases.append(column);
    }
    QString sql = QStringLiteral("SELECT ") + items.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") +
                  DialectEmitter::tableSql(*emitter.table);
    if (statement.where)
        sql += QStringLiteral(" WHERE ") + emitter.render(*statement.where);
    if (!statement.groupBy.empty()) {
        QStringList groups;
        for (const DialectExprPtr& group : statement.groupBy)
            groups.append(groupingTerm(emitter, *group));
        sql += QStringLiteral(" GROUP BY ") + groups.join(QStringLiteral(", "));
    }
    if (!statement.orderBy.empty()) {
        QStringList orders;
        for (const DialectOrderItem& order : statement.orderBy) {
            QString text = groupingTerm(emitter, *order.expr);
            // Text and memo sort keys get the German collation; other types keep SQLite's default
            // ordering.
            if (emitter.typeOf(*order.expr) == FieldType::String ||
                emitter.typeOf(*order.expr) == FieldType::Memo)
                text += QStringLiteral(" COLLATE ") + QString::fromLatin1(kDialectGermanCollation);
            if (order.descending)
                text += QStringLiteral(" DESC");
            orders.append(text);
        }
        sql += QStringLiteral(" ORDER BY ") + orders.join(QStringLiteral(", "));
    }
    return sql;
}

const FieldDef& assignedField(DialectEmitter& emitter, const DialectColumnRef& column)
{
    // The look-up ignores case, and the returned field's own spelling is what goes into the SQL.
    if (const FieldDef* found = emitter.table->field(column.name))
        return *found;
    throw DialectError(QStringLiteral("Unbekanntes Feld \"%1\" an Position %2.")
                           .arg(column.name, QString::number(column.position + 1)),
                       column.position);
}

QString translateUpdate(DialectEmitter& emitter, const DialectStatementAst& statement)
{
    QStringList assignments;
    for (const DialectAssignment& assignment : statement.assignments) {
        const FieldDef& field = assignedField(emitter, assignment.column);
        // The value is rendered against the field's type, so a literal takes the stored form of
        // that field.
        assignments.append(DialectEmitter::quoteName(field.name) + QStringLiteral(" = ") +
                           emitter.render(*assignment.value, field.type));
    }
    QString sql = QStringLiteral("UPDATE ") + DialectEmitter::tableSql(*emitter.table) +
                  QStringLiteral(" SET ") + assignments.join(QStringLiteral(", "));
    if (statement.where)
        sql += QStringLiteral(" WHERE ") + emitter.render(*statement.where);
    return sql;
}

QString translateInsert(DialectEmitter& emitter, const DialectStatementAst& statement)
{
    const QList<FieldDef>& fields = emitter.table->fields;
    // Without a column list the values map by position onto all fields, so the counts must match;
    // e.g. 3 values for a 4-field table throw. With a list, fewer fields are allowed.
    if (!statement.insertColumnsGiven &&
        statement.assignments.size() != static_cast<std::size_t>(fields.size()))
        throw DialectError(QStringLiteral("Die Zahl der Werte (%1) passt nicht zur Zahl der Felder (%2).")
                               .arg(statement.assignments.size())
                               .arg(fields.size()));
    QStringList names;
    QStringList values;
    QSet<QString> seen;
    for (std::size_t i = 0; i < statement.assignments.size(); ++i) {
        const DialectAssignment& assignment = statement.assignments[i];
        const FieldDef& field = statement.insertColumnsGiven ? assignedField(emitter, assignment.column)
                                                             : fields.at(static_cast<int>(i));
        // Names are compared lower-cased, so "Name" and "NAME" in one column list count as the
        // same field.
        if (seen.contains(field.name.toLower()))
            throw DialectError(QStringLiteral("Das Feld \"%1\" ist doppelt angegeben.").arg(field.name),
                               assignment.column.position);
        seen.insert(field.name.toLower());
        names.append(DialectEmitter::quoteName(field.name));
        values.append(emitter.render(*assignment.value, field.type));
    }
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(DialectEmitter::tableSql(*emitter.table), names.join(QStringLiteral(", ")),
             values.join(QStringLiteral(", ")));
}

DialectTable resolveTable(const DialectTableRef& ref, const DialectTableResolver& tables)
{
    std::optional<DialectTable> table;
    // A memory table reference, or an empty resolver, never resolves, so it always ends in the
    // unknown-table error.
    if (!ref.memory && tables)
        table = tables(ref.name);
    if (!table)
        throw DialectError(QStringLiteral("Unbekannte Tabelle \"%1\" an Position %2.")
                               .arg(ref.name, QString::number(ref.position + 1)),
                           ref.position);
    return *table;
}

TranslatedSql translateCreateIndex(DialectEmitter& emitter, const DialectStatementAst& statement,
                                   const DialectTableResolver& tables)
{
    const DialectTable table = resolveTable(statement.table, tables);
    TableDef def;
    // Only the fields are copied; def carries no indexes, and it is used just to build the index
    // text.
    def.fields = table.fields;
    IndexDef index = statement.index;
    // The parsed names are replaced by the table's own spelling, and an unknown column throws here
    // before any SQL is built.
    index.fields.clear();
    for (const DialectColumnRef& column : statement.indexColumns) {
        const FieldDef* field = table.field(column.name);
        if (!field)
            throw DialectError(QStringLiteral("Unbekanntes Feld \"%1\" an Position %2.")
                                   .arg(column.name, QString::number(column.position + 1)),
                               column.position);
        index.fields.append(field->name);
    }
    emitter.result.table = table.name;
    emitter.result.index = index;
    emitter.result.ifNotExists = statement.ifNotExists;
    emitter.result.sql = TableFile::indexSql(table.schema, table.name, def, index, statement.ifNotExists);
    return emitter.result;
}

} // namespace

QStringList TranslatedSql::parameterNames() const
{
    QStringList names;
    for (const DialectParam& param : params) {
        // Literal placeholders have empty names and are skipped; a parameter used twice, in any
        // letter case, is listed once with its first spelling.
        if (!param.name.isEmpty() && !names.contains(param.name, Qt::CaseInsensitive))
            names.append(param.name);
    }
    return names;
}

QStringList splitDialectStatements(const QString& script)
{
    QStringList statements;
    QString current;
    QString closer; // what ends the open quote or comment
    // Start of the open quote or comment, kept for the error position.
    int openedAt = 0;
    for (int i = 0; i < script.size(); ++i) {
        const QChar c = script.at(i);
        if (!closer.isEmpty()) {
            const bool closes = QStringView(script).mid(i).startsWith(closer);
            // Inside a comment nothing is copied, while inside a quote every character, including
            // the closing one, is copied.
            if (closer.size() == 1) // a doubled quote closes and reopens at once
                current.append(c);
            if (closes) {
                i += static_cast<int>(closer.size()) - 1;
                closer.clear();
            }
        } else if (c == u'/' && i + 1 < script.size() && script.at(i + 1) == u'*') {
            closer = QStringLiteral("*/");
            openedAt = i++;
            current.append(u' ');
        } else if (c == u';') {
            // Statements are trimmed; the empty ones left by ";;" are removed at the end.
            statements.append(current.trimmed());
            current.clear();
        } else {
            if (c == u'\'' || c == u'"') {
                closer = c;
                openedAt = i;
            }
            current.append(c);
        }
    }
    if (!closer.isEmpty()) {
        const QString what =
            closer.size() == 1 ? QStringLiteral("Zeichenkette") : QStringLiteral("Kommentar");
        throw DialectError(QStringLiteral("%1 ab Position %2 ist nicht abgeschlossen.")
                               .arg(what, QString::number(openedAt + 1)),
                           openedAt);
    }
    // Text after the last ";" forms a statement too, so a final ";" is optional.
    statements.append(current.trimmed());
    // Removes the blank entries, since a QString compares equal to an empty one whether or not it
    // is null.
    statements.removeAll(QString());
    return statements;
}

TranslatedSql translateFilter(const QString& filterText, const DialectTable& table)
{
    DialectParser parser(filterText);
    const DialectExprPtr expression = parser.parseFilter();
    DialectEmitter emitter(filterText, true);
    emitter.table = &table;
    emitter.result.table = table.name;
    // Blank text gives a null expression, so sql stays empty. Otherwise the condition is
    // parenthesised so its operators keep their grouping when it is combined with others.
    if (expression)
        emitter.result.sql = u'(' + emitter.render(*expression) + u')';
    return emitter.result;
}

TranslatedSql translateSql(const QString& sqlText, const DialectTableResolver& tables)
{
    DialectParser parser(sqlText);
    const DialectStatementAst statement = parser.parseStatement();
    DialectEmitter emitter(sqlText, false);
    emitter.result.kind = statement.kind;
    // DROP TABLE only accepts memory tables and drops them from the temp schema; the resolver is
    // not called.
    if (statement.kind == DialectStatement::DropTable) {
        if (!statement.table.memory)
            throw DialectError(
                QStringLiteral("DROP TABLE ist nur für Tabellen im Speicher möglich (Position %1).")
                    .arg(statement.table.position + 1),
                statement.table.position);
        emitter.result.table = statement.table.name;
        emitter.result.sql = QStringLiteral("DROP TABLE %1temp.%2")
                                 .arg(statement.ifExists ? QStringLiteral("IF EXISTS ") : QString(),
                                      DialectEmitter::quoteName(statement.table.name));
        return emitter.result;
    }
    // CREATE TABLE yields no sql; the caller builds the table from tableDef.
    if (statement.kind == DialectStatement::CreateTable) {
        if (statement.table.memory)
            throw DialectError(QStringLiteral("CREATE TABLE legt keine Tabellen im Speicher an (Position %1).")
                                   .arg(statement.table.position + 1),
                               statement.table.position);
        emitter.result.table = statement.table.name;
        emitter.result.tableDef = statement.tableDef;
        emitter.result.ifNotExists = statement.ifNotExists;
        return emitter.result;
    }
    if (statement.kind == DialectStatement::CreateIndex)
        return translateCreateIndex(emitter, statement, tables);
    // An INTO target must be a memory table, otherwise the statement is rejected before any table
    // look-up.
    if (statement.into && !statement.into->memory)
        throw DialectError(
            QStringLiteral("SELECT INTO ist nur für Tabellen im Speicher möglich (Position %1).")
                .arg(statement.into->position + 1),
            statement.into->position);
    const DialectTable table = resolveTable(statement.table, tables);
    // emitter.table points to this local, so the emitter is valid only until this function
    // returns; result is returned by value.
    emitter.table = &table;
    emitter.result.table = table.name;
    switch (statement.kind) {
    case DialectStatement::Select:
        emitter.result.sql = translateSelect(emitter, statement);
        break;
    case DialectStatement::Update:
        emitter.result.sql = translateUpdate(emitter, statement);
        break;
    case DialectStatement::Delete:
        emitter.result.sql = QStringLiteral("DELETE FROM ") + DialectEmitter::tableSql(table);
        if (statement.where)
            emitter.result.sql += QStringLiteral(" WHERE ") + emitter.render(*statement.where);
        break;
    case DialectStatement::Insert:
        emitter.result.sql = translateInsert(emitter, statement);
        break;
    // These kinds have already returned above; they are listed so the switch names every
    // enumerator.
    case DialectStatement::DropTable:
    case DialectStatement::CreateTable:
    case DialectStatement::CreateIndex:
        break;
    }
    return emitter.result;
}
