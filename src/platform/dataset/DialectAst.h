#pragma once

#include "platform/dataset/DialectTranslator.h"

#include <QString>
#include <QVariant>

#include <memory>
#include <optional>
#include <vector>

struct DialectExpr;
using DialectExprPtr = std::unique_ptr<DialectExpr>;

// One node of a parsed condition or value.
struct DialectExpr {
    enum class Kind {
        Literal,   // literal, value
        Column,    // name as written
        Parameter, // name without the colon
        Not,       // args[0]
        And,       // args[0], args[1]
        Or,
        Compare,  // name is the operator (= <> < <= > >=), args[0], args[1]
        IsNull,   // negated for IS NOT NULL, args[0]
        Between,  // negated for NOT BETWEEN, args[0] BETWEEN args[1] AND args[2]
        Function, // name upper-case: LOWER, UPPER, COUNT, MIN, MAX; args (none for COUNT(*))
        Extract,  // name upper-case: YEAR, DAYOFWEEK; args[0]
        Pos,      // Pos(args[0] IN args[1])
    };
    enum class Literal { String, Integer, Float, Boolean, Null };

    Kind kind = Kind::Literal;
    Literal literal = Literal::Null;
    QVariant value;
    QString name;
    bool negated = false;
    std::vector<DialectExprPtr> args;
    int position = 0; // source slice, for messages and default column names
    int end = 0;
};

struct DialectTableRef {
    QString name;        // without quotes and without ".dat"
    bool memory = false; // "\Memory\Name": an in-memory scratch table
    int position = 0;
};

struct DialectColumnRef {
    QString name;
    int position = 0;
};

struct DialectSelectItem {
    bool star = false;
    DialectExprPtr expr;
    QString alias;
};

struct DialectOrderItem {
    DialectExprPtr expr;
    bool descending = false;
};

struct DialectAssignment {
    DialectColumnRef column;
    DialectExprPtr value;
};

struct DialectStatementAst {
    DialectStatement kind = DialectStatement::Select;
    DialectTableRef table; // FROM / UPDATE / DELETE FROM / INSERT INTO / DROP TABLE
    std::optional<DialectTableRef> into;
    std::vector<DialectSelectItem> items;
    std::vector<DialectAssignment> assignments; // UPDATE SET; INSERT columns with their values
    bool insertColumnsGiven = false;
    DialectExprPtr where;
    std::vector<DialectExprPtr> groupBy;
    std::vector<DialectOrderItem> orderBy;
    bool ifExists = false;
    // CREATE TABLE / CREATE INDEX
    bool ifNotExists = false;
    TableDef tableDef;
    IndexDef index;
    std::vector<DialectColumnRef> indexColumns;
};
