#pragma once

#include "platform/dataset/DialectError.h"
#include "platform/dataset/DialectSchema.h"
#include "platform/dataset/DialectValues.h"
#include "platform/dataset/TableDef.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// One placeholder of a translated text. Placeholders are positional: params[i] binds to index i + 1.
struct DialectParam {
    // A literal of the text, already in its stored form ('yyyy-mm-dd', 'hh:mm:ss', Booleans 0/1, ...).
    QVariant value;
    // Non-empty: the placeholder stands for the query parameter :name (without the colon, spelled as
    // in the text) and value is unset. Bind dialectStoredValue(<the parameter's stored value>, target).
    QString name;
    // The type of the field the value is compared with or assigned to; Unknown when none. A date
    // parameter against a DateTime field must become that day's midnight 'yyyy-mm-dd 00:00:00'.
    FieldType target = FieldType::Unknown;
};

enum class DialectStatement { Select, Update, Delete, Insert, DropTable, CreateTable, CreateIndex };

struct TranslatedSql {
    QString sql;                // SQLite text; every value is a ? placeholder
    QList<DialectParam> params; // in placeholder order
    DialectStatement kind = DialectStatement::Select;
    QString table;           // the statement's table as resolved
    QList<FieldDef> columns; // result columns of a SELECT in order; type Unknown where not derivable

    // CREATE TABLE: the new table file's layout (sql stays empty: the caller writes the file).
    // CREATE INDEX: sql creates the index on the resolved table; index names it and its fields.
    TableDef tableDef;
    IndexDef index;
    bool ifNotExists = false;

    // The query parameters used, each once, in order of first use.
    QStringList parameterNames() const;
};

// A filter expression of one table, e.g. "(TStart>='2024-03-03') AND (Kategorie='Sport*')", as a
// parenthesised SQLite condition for a WHERE clause. Blank text gives an empty sql (no filter).
// 'Text*' compared with = or <> matches the values that begin with Text. Throws DialectError.
TranslatedSql translateFilter(const QString& filterText, const DialectTable& table);

// One statement: SELECT [INTO "\Memory\Name", which is ignored], UPDATE, DELETE, INSERT,
// DROP TABLE [IF EXISTS] "\Memory\Name", CREATE TABLE [IF NOT EXISTS] and CREATE INDEX [IF NOT
// EXISTS] (see DialectParser::parseCreate for their forms). Query parameters :Name stay for the caller to bind.
// The SQL uses zb_lower/zb_upper and the collation zb_german (registerDialectFunctions).
// Throws DialectError.
TranslatedSql translateSql(const QString& sqlText, const DialectTableResolver& tables);

// Splits a script at the ";" that stand outside quotes; blank statements are dropped.
// Throws DialectError for an unterminated quote.
QStringList splitDialectStatements(const QString& script);
