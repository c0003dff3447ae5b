#pragma once

#include <QString>

// A QString from a UTF-8 literal, for the many German texts of the tests.
inline QString u(const char* text)
{
    return QString::fromUtf8(text);
}
