/*
 * Builds random names of letters and digits from QRandomGenerator::system().
 */
#include "platform/system/RandomName.h"

#include <QRandomGenerator>

namespace RandomName {

QByteArray letters(int count)
{
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray s;
    for (int i = 0; i < count; ++i)
        s += alphabet[QRandomGenerator::system()->bounded(int(sizeof alphabet) - 1)];
    return s;
}

} // namespace RandomName
