// The small functions on school years, grade levels, school branches and German states.
#include "database/TQXSchule.h"

#include "frame/QXEinstellungen.h"

#include <QHash>

int GetSchuljahrBeginn(const QString& S)
{
    bool ok = false;
    // A text starting with four digits gives those digits as the year; anything else gives 0.
    const int year = S.left(4).toInt(&ok);
    return ok ? year : 0;
}

int GetJahrgangAusDatum(int AJahr, TDateTime ADatum)
{
    const QDate date = DateTimeValue::toDate(ADatum);
    // Example: AJahr 2024 and a date in 2018 give 2024-2018+1 = 7; a value of 0 or below, or an
    // invalid date, gives 0.
    return ADatum > 0 && date.isValid() ? AJahr - date.year() + 1 : 0;
}

int GetJahrgangAusJahr(int A, int B)
{
    // The same count from two years: 2024 and 2018 give 7.
    return A - B + 1;
}

QString GetGeschlechtVariante(const QString& S, const QString& Geschlecht)
{
    // Case-insensitive: "m" takes the part before the first slash, or the whole text when there is
    // none.
    if (Geschlecht.compare(QLatin1String("M"), Qt::CaseInsensitive) == 0)
        return S.section(QLatin1Char('/'), 0, 0);
    if (Geschlecht.compare(QLatin1String("W"), Qt::CaseInsensitive) == 0)
        return S.contains(QLatin1Char('/')) ? S.section(QLatin1Char('/'), 1, 1) : QString();
    return S;
}

QString GetAbschlussBezeichnung(const QString& Code)
{
    // Without an options object, or when the code has no name there, the code itself is returned.
    const QString text = QXOptionsObj ? QXOptionsObj->GetBezeichnungFromName(QStringLiteral("ABSCHLUSS"), Code) : QString();
    return text.isEmpty() ? Code : text;
}

QString GetSchulzweigText(const QString& Code)
{
    static const QHash<QString, QString> names = {
        {QStringLiteral("GS"), QStringLiteral("Grundschulzweig")},
        {QStringLiteral("HS"), QStringLiteral("Hauptschulzweig")},
        {QStringLiteral("RS"), QStringLiteral("Realschulzweig")},
        {QStringLiteral("OBS"), QStringLiteral("Gymnasialzweig")},
        {QStringLiteral("FÖS"), QStringLiteral("Förderschulzweig")},
    };
    // Codes not in the table give an empty text; the match is exact and case-sensitive.
    return names.value(Code);
}

QString GetBundeslandName(const QString& Code)
{
    static const QHash<QString, QString> names = {
        {QStringLiteral("NI"), QStringLiteral("Niedersachsen")},
        {QStringLiteral("HH"), QStringLiteral("Hamburg")},
        {QStringLiteral("BE"), QStringLiteral("Berlin")},
        {QStringLiteral("SN"), QStringLiteral("Sachsen")},
        {QStringLiteral("HE"), QStringLiteral("Hessen")},
        {QStringLiteral("ST"), QStringLiteral("Sachsen-Anhalt")},
        {QStringLiteral("TH"), QStringLiteral("Thüringen")},
        {QStringLiteral("BY"), QStringLiteral("Bayern")},
        {QStringLiteral("NW"), QStringLiteral("Nordrhein Westfalen")},
        {QStringLiteral("BB"), QStringLiteral("Brandenburg")},
        {QStringLiteral("RP"), QStringLiteral("Rheinland-Pfalz")},
        {QStringLiteral("HB"), QStringLiteral("Bremen")},
        {QStringLiteral("MV"), QStringLiteral("Mecklenburg-Vorpommern")},
        {QStringLiteral("BW"), QStringLiteral("Baden-Württemberg")},
        {QStringLiteral("SH"), QStringLiteral("Schleswig-Holstein")},
        {QStringLiteral("SL"), QStringLiteral("Saarland")},
        {QStringLiteral("A"), QStringLiteral("Österreich")},
        {QStringLiteral("CH"), QStringLiteral("Schweiz")},
        {QStringLiteral("--"), QStringLiteral("Sonstiges")},
    };
    return names.value(Code);
}
