/*
 * Implements the fixture helpers. RowSource walks its rows through first() and next(), counting
 * every pull, and variables() answers from whichever row is current at the time of the call.
 * chronicleRows and chronicleGlobals build sample data for the built-in templates. objectsNamed
 * and pageText read prepared pages back. prepareFromXml loads a template from bytes and runs
 * ReportEngine::prepare with the source's resolver.
 */
#include "ReportFixture.h"

#include "platform/report/ReportEngine.h"
#include "platform/report/TemplateLoader.h"

#include <gtest/gtest.h>

#include <QDate>

bool RowSource::first()
{
    // Counting pulls lets tests see how many rows the engine had read at a given moment.
    ++pulls_;
    current_ = 0;
    // An empty list gives false at once, so the engine reads no row.
    return !rows_.isEmpty();
}

bool RowSource::next()
{
    ++pulls_;
    ++current_;
    // Past the end current_ equals the size, so the resolver falls back to the globals only.
    return current_ < rows_.size();
}

ReportVariables RowSource::variables() const
{
    // The lambda captures this: it reads current_ at each call, and the RowSource must outlive it.
    return [this](const QString& name) {
        // Before first() current_ is -1, so only globals answer.
        if (current_ >= 0 && current_ < rows_.size() && rows_.at(current_).contains(name))
            return rows_.at(current_).value(name);
        return globals_.value(name);
    };
}

QList<RowSource::Row> chronicleRows(int count)
{
    static const char* const days[] = {"Mo", "Di", "Mi", "Do", "Fr", "Sa", "So"};
    QList<RowSource::Row> rows;
    QDate date(2022, 1, 10);
    for (int i = 0; i < count; ++i) {
        // Rows with i % 7 == 3 (3, 10, 17, …) span three days and get a second line "- dd.MM."
        // after a CRLF.
        const QDate end = i % 7 == 3 ? date.addDays(2) : date;
        RowSource::Row row;
        row[QStringLiteral("Zeitbuch.Ereignis")] = QStringLiteral("Ereignis %1 Schulfest").arg(i + 1, 2, 10, QLatin1Char('0'));
        row[QStringLiteral("Zeitbuch.Tag")] = QString::fromLatin1(days[date.dayOfWeek() - 1]);
        row[QStringLiteral("Zeitbuch.Jahr")] = QString::number(date.year());
        row[QStringLiteral("Zeitbuch.Startdatum")] = date.toString(QStringLiteral("dd.MM.yyyy"));
        QString datum = date.toString(QStringLiteral("dd.MM."));
        QString datumLang = date.toString(QStringLiteral("dd.MM.yyyy"));
        if (end != date) {
            datum += QStringLiteral("\r\n- ") + end.toString(QStringLiteral("dd.MM."));
            datumLang += QStringLiteral("\r\n- ") + end.toString(QStringLiteral("dd.MM.yyyy"));
        }
        row[QStringLiteral("Zeitbuch.Datum")] = datum;
        row[QStringLiteral("Zeitbuch.DatumTTMMJJJJ")] = datumLang;
        row[QStringLiteral("Zeitbuch.Zeit")] = i % 3 == 0 ? QStringLiteral("08:00 - 12:30") : QString();
        // The first half of the rows is "Feier", the rest "Sport", e.g. rows 0 to 29 of 60.
        row[QStringLiteral("Zeitbuch.Kategorie")] = i < count / 2 ? QStringLiteral("Feier") : QStringLiteral("Sport");
        row[QStringLiteral("Zeitbuch.Ort")] = i % 2 ? QStringLiteral("Aula") : QStringLiteral("Turnhalle");
        // Rows 1, 5, 9, … get a description with an empty line inside.
        if (i % 4 == 1)
            row[QStringLiteral("Zeitbuch.Text")] = QStringLiteral(
                "Alle Klassen nahmen teil; der Förderverein sorgte für Getränke und Kuchen, "
                "die Schülervertretung für Musik.\r\n\r\nBericht in der Lokalzeitung.");
        rows.append(row);
        // The date moves only after even rows from 2 on: rows 0 to 2 share a date, then a step of
        // 9 + (i % 5) * 30 days, e.g. 69 after row 2 and 129 after row 4.
        if (i % 2 == 0 && i > 0)
            date = date.addDays(9 + i % 5 * 30);
    }
    return rows;
}

RowSource::Row chronicleGlobals()
{
    return {{QStringLiteral("Auswahl.Titel"), QStringLiteral("Chronik der Grundschule")},
            {QStringLiteral("Auswahl.Titel2"), QStringLiteral("Zeitraum 2022 bis 2025")},
            {QStringLiteral("Benutzer.Name"), QStringLiteral("Grundschule Am Deich")},
            {QStringLiteral("PName"), QStringLiteral("JWD Zeitbuch")},
            {QStringLiteral("PVersion"), QStringLiteral("1.0")},
            {QStringLiteral("Datum"), QStringLiteral("01.03.2026")}};
}

// Matches come in page order, then object order within a page; each is copied into a shared_ptr,
// so it stays valid after the page returned by page(p) is gone.
QList<Placed> objectsNamed(const PreparedReport& report, const QString& name)
{
    QList<Placed> found;
    for (int p = 0; p < report.pageCount(); ++p)
        for (const PreparedObject& object : report.page(p).objects)
            if (object.name == name)
                found.append({p, std::make_shared<const PreparedObject>(object)});
    return found;
}

QString pageText(const PreparedPage& page)
{
    QStringList lines;
    for (const PreparedObject& object : page.objects)
        lines += object.lines;
    // Objects without lines add nothing; an empty page gives an empty string.
    return lines.join(QLatin1Char('\n'));
}

PreparedReport prepareFromXml(const QByteArray& xml, RowSource& rows)
{
    QString error;
    const auto report = TemplateLoader::fromBytes(xml, &error);
    EXPECT_TRUE(report) << error.toStdString();
    // A failed load records a test failure and returns an empty report, so the callers' page-count
    // checks fail instead of using no template.
    if (!report)
        return {};
    return ReportEngine::prepare(*report, rows, rows.variables());
}
