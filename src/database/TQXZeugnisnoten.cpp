/*
 * Formats an average grade with a German decimal comma, either rounding or cutting the decimal
 * places. It can also spell a grade string out digit by digit in German words.
 */
#include "database/TQXZeugnisnoten.h"

#include <QStringList>

TQXZeugnisnoten* QXZeugnisnotenObj = nullptr;

QString TQXZeugnisnoten::QXFormatDNote(float aDNote, int AStellen, int ABerechnungsmethode) const
{
    // -1 or any other negative value falls back to the object's fields, for both arguments.
    if (AStellen < 0)
        AStellen = DNotenFormat;
    if (ABerechnungsmethode < 0)
        ABerechnungsmethode = DNotenBerechnungsmethode;
    // Method 0 rounds; QString::number uses a dot, which is then replaced by a comma.
    if (ABerechnungsmethode == 0)
        return QString::number(double(aDNote), 'f', AStellen).replace(QLatin1Char('.'), QLatin1Char(','));
    // A float widens to double exactly: 2.3f is 2.2999999523..., so cutting after one place gives 2,2.
    const QString digits = QString::number(double(aDNote), 'f', 15);
    // With 15 places the text always contains a point.
    const qsizetype point = digits.indexOf(QLatin1Char('.'));
    // For example, 1.75f with one place is cut to "1,7", where rounding would give "1,8".
    return digits.left(point) + QLatin1Char(',') + digits.mid(point + 1).left(AStellen);
}

QString TQXZeugnisnoten::QXDNoteStrInWorten(const QString& ADNoteStr)
{
    static const char* const words[] = {"Null ", "Eins ", "Zwei ", "Drei ", "Vier ",
                                        "Fünf ", "Sechs ", "Sieben ", "Acht ", "Neun "};
    QString s = ADNoteStr;
    // Both a comma and a dot are spelled as "Komma".
    s.replace(QLatin1Char(','), QStringLiteral("Komma ")).replace(QLatin1Char('.'), QStringLiteral("Komma "));
    QString spelled;
    for (const QChar c : s) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            spelled += QString::fromUtf8(words[c.unicode() - '0']);
        else
            spelled += c;
    }
    // For example, "1.5" becomes "Eins Komma Fünf " and then "Eins-Komma-Fünf".
    return spelled.trimmed().replace(QLatin1Char(' '), QLatin1Char('-'));
}
