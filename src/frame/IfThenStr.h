#pragma once

#include <QString>

// A when Flag is set, else B.
inline QString IfThenStr(bool Flag, const QString& A, const QString& B)
{
    return Flag ? A : B;
}
