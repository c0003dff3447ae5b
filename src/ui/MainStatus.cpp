/*
 * Computes the main window's caption and status texts as plain strings. Compute fills a View from
 * an Input, using the single-text helpers, and leaves the panels that depend on the database empty
 * while none is open.
 */
#include "ui/MainStatus.h"

#include "frame/Qxdate.h"

namespace MainStatus {

QString DatePanelText(TDateTime today)
{
    // The week number from Qxdate::WeekOfYear follows "KW", after three spaces.
    return QStringLiteral(" ") + Qxdate::FormatDateStr(today, QStringLiteral("d.m.yyy")) +
           QStringLiteral("   KW  ") + QString::number(Qxdate::WeekOfYear(today));
}

QString Caption(const QString& pName, const QString& aFileName, bool dbOpen)
{
    if (dbOpen)
        return pName + QStringLiteral(" - [") + aFileName + QLatin1Char(']');
    return pName + QStringLiteral(" [Zeitbuch auswählen]");
}

QString CountPanelText(bool dbOpen, int recordCount)
{
    if (!dbOpen)
        return {};
    return QStringLiteral(" ") + QString::number(recordCount) + QStringLiteral(" Einträge");
}

QString HintPanelText(const QString& current, bool readOnly)
{
    QString text = current;
    // The note is removed before it is added again, so repeated calls never stack it; a read-only
    // "Bereit" becomes "Bereit    Schreibschutz EIN" every time.
    text.remove(QLatin1String(ReadOnlyNote));
    if (readOnly)
        text += QLatin1String(ReadOnlyNote);
    return text;
}

View Compute(const Input& input)
{
    View view;
    view.datePanel = DatePanelText(input.today);
    view.caption = Caption(input.pName, input.aFileName, input.dbOpen);
    view.workControlsVisible = input.dbOpen;
    // Without a database, the count, filter and hint panels stay empty, and filterHighlighted
    // stays unset, so the window leaves their style as it is.
    if (input.dbOpen) {
        view.countPanel = CountPanelText(input.dbOpen, input.recordCount);
        view.filterPanel = input.filtered ? QString::fromLatin1(FilterOn) : QString();
        view.filterHighlighted = input.filtered;
        view.hintPanel = HintPanelText(input.hintPanel, input.readOnly);
    }
    view.listTitle = input.flTitle;
    // An empty chronicle title falls back to the program's default label.
    view.programLabel = input.bezeichnung.isEmpty() ? QStringLiteral("JWD Zeitbuch") : input.bezeichnung;
    return view;
}

} // namespace MainStatus
