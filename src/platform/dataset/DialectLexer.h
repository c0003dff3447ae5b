#pragma once

#include <QList>
#include <QString>

enum class DialectTokenKind {
    End,
    Identifier,       // bare word; keywords are words too and are told apart by the parser
    QuotedIdentifier, // "zeitbuch.dat", "\Memory\TMP", "Pos"
    String,           // 'text' with '' for a quote
    Integer,
    Float,
    Parameter, // :Name, text without the colon
    Symbol,    // ( ) , ; * . = <> != < <= > >= -
};

struct DialectToken {
    DialectTokenKind kind = DialectTokenKind::End;
    QString text;
    int position = 0; // offset of the first character
    int end = 0;      // offset after the last character

    bool isKeyword(const char* keyword) const;
    bool isSymbol(const char* symbol) const;
};

// Splits filter or SQL text into tokens, ending with one End token. Throws DialectError.
QList<DialectToken> tokenizeDialect(const QString& text);
