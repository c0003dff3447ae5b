/*
 * GoogleTest picks up these PrintTo overloads for QString and QStringList values in its failure
 * messages.
 */
#pragma once

#include <QString>
#include <QStringList>

#include <ostream>

// Readable texts in failed expectations.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

// A list prints its quoted items inside braces, each followed by a space, for example {"a" "b" }.
inline void PrintTo(const QStringList& texts, std::ostream* out)
{
    *out << '{';
    for (const QString& text : texts) {
        PrintTo(text, out);
        *out << ' ';
    }
    *out << '}';
}
