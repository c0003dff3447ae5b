/*
 * Joins an introduction and up to MaxLines problem lines into one text, and states how many more
 * there are.
 */
#include "library/TextModuleProblemList.h"

namespace TextModuleProblemList {

QString text(const QString& introduction, const QStringList& problems)
{
    QString result = introduction;
    for (qsizetype i = 0; i < problems.size() && i < MaxLines; ++i)
        result += QLatin1Char('\n') + problems.at(i);
    // With 25 problems, 20 lines are listed, followed by "… und 5 weitere".
    if (problems.size() > MaxLines)
        result += QStringLiteral("\n… und %1 weitere").arg(problems.size() - MaxLines);
    return result;
}

} // namespace TextModuleProblemList
