/*
 * Orders the candidates so the password as given is tried first. The head is skipped when empty or
 * already listed, so "abc" gives only "abc" and "abc_j".
 */
#include "database/DBPasswordCandidates.h"

QStringList DBPasswordCandidates(const QString& password)
{
    if (password.isEmpty())
        return {};
    QStringList list{password, password + QStringLiteral("_j")};
    const QString head = password.section(QLatin1Char('_'), 0, 0);
    if (!list.contains(head) && !head.isEmpty())
        list.append(head);
    return list;
}
