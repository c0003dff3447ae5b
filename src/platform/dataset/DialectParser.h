#pragma once

#include "platform/dataset/DialectAst.h"
#include "platform/dataset/DialectLexer.h"

// Recursive-descent parser of the dialect. Keywords and function names are case-insensitive.
// Throws DialectError with a German message.
class DialectParser {
  public:
    explicit DialectParser(const QString& text);

    // A whole filter expression; nullptr for blank text.
    DialectExprPtr parseFilter();
    // One statement, optionally ended by ";".
    DialectStatementAst parseStatement();

  private:
    const DialectToken& peek(int ahead = 0) const;
    const DialectToken& take();
    bool acceptKeyword(const char* keyword);
    bool acceptSymbol(const char* symbol);
    void expectKeyword(const char* keyword);
    void expectSymbol(const char* symbol);
    [[noreturn]] void fail(const QString& expected) const;
    void expectEnd();

    DialectStatementAst parseSelect();
    DialectStatementAst parseUpdate();
    DialectStatementAst parseDelete();
    DialectStatementAst parseInsert();
    DialectStatementAst parseDrop();
    // CREATE TABLE [IF NOT EXISTS] name (field type [(size)] [NOT NULL], ...,
    //     PRIMARY KEY (field, ...) [COMPRESS NONE] [DESCRIPTION 'text'] [LOCALE CODE n]
    //     [USER MAJOR VERSION n] [USER MINOR VERSION n])
    // CREATE [UNIQUE] INDEX [IF NOT EXISTS] name ON table (field [DESC], ...)
    // A field of type AUTOINC numbers new rows itself; it must be the primary key.
    DialectStatementAst parseCreate();
    void parseFieldDef(DialectStatementAst& statement);
    void parseTableOptions(TableDef& def);
    int parseCount(const char* what);
    DialectTableRef parseTableRef();
    DialectColumnRef parseColumnRef();
    QString parseName(const char* what);

    DialectExprPtr parseExpression();
    DialectExprPtr parseOr();
    DialectExprPtr parseAnd();
    DialectExprPtr parseNot();
    DialectExprPtr parsePredicate();
    DialectExprPtr parsePrimary();
    DialectExprPtr parseFunction();
    DialectExprPtr parseLiteral();
    DialectExprPtr makeNode(DialectExpr::Kind kind, int position);
    void finish(DialectExpr& node) const;

    QString text_;
    QList<DialectToken> tokens_;
    int index_ = 0;
};
