#pragma once

#include <QList>
#include <QString>

#include <functional>

// A text with [Variable] placeholders, split into literal parts and variable names.
// A "[" without a closing "]" (or an empty "[]") stays literal text; a value is never
// searched for placeholders itself.
class PlaceholderText {
public:
    struct Part {
        QString text; // literal text or the variable's name
        bool variable = false;
    };

    static QList<Part> parse(const QString& text);
    static QString join(const QList<Part>& parts, const std::function<QString(const QString&)>& value);
};
