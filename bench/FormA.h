#pragma once

#include "database/PrintSelection.h"
#include "frame/DatasetRows.h"
#include "platform/dataset/Query.h"
#include "platform/report/ReportPdfWriter.h"
#include "platform/report/TemplateLoader.h"
#include "platform/system/InstanceTempDir.h"
#include "reports/PrintQuery.h"
#include "reports/ReportValues.h"

#include <QDate>
#include <QString>

#include <optional>

// "Zeitbuch - Form A": the print query over every event by date, its values as the list prints
// them, and the list written to PDF.
namespace FormA {

// Opens the print query over every event by date (the period reaches far beyond any generated
// chronicle); forwardOnly as the program opens it for a report.
inline void openQuery(Query& query, bool forwardOnly = false)
{
    PrintTitel = QStringLiteral("Chronik");
    PrintBemerkung = true;
    PrintText = false;
    PrintFilter filter;
    filter.ADatum = DateTimeValue::fromDate(QDate(1900, 1, 1));
    filter.EDatum = DateTimeValue::fromDate(QDate(2099, 12, 31));
    if (forwardOnly) {
        PrintQuery::openForReport(query, filter, false, PrintQuery::Order::Datum);
        return;
    }
    PrintQuery::build(query, filter, false, PrintQuery::Order::Datum);
    query.open();
}

inline QString value(const Query& query, const char* name)
{
    return ReportValues::frxReport1GetValue(QString::fromLatin1(name), &query).value_or(QString());
}

inline std::optional<ReportTemplate> reportTemplate(QString* error)
{
    return TemplateLoader::fromResource(QStringLiteral("FR3_Zeitbuch"), error);
}

// Runs the print query and writes the list into file, the pages kept until the count is known in
// an instance's private temporary folder as the program keeps them; false with error when it fails.
// listed, when given, gets the number of events the list reached.
inline bool writePdf(const ReportTemplate& t, Query& query, const QString& file, QString* error,
                     qint64* listed = nullptr)
{
    const InstanceTempDir spill(QStringLiteral("jwd-zeitbuch-bench"));
    openQuery(query, true);
    qint64 reached = 0;
    DatasetRows rows(&query, [&reached](const Dataset&) { ++reached; });
    const ReportVariables variables = [&query](const QString& name) {
        return ReportValues::frxReport1GetValue(name, &query).value_or(QString());
    };
    const bool written =
        ReportPdfWriter::write(t, rows, variables, file, {PrintTitel, {}, {}, QStringLiteral("Bench"), {}}, error,
                               spill.path());
    query.close();
    if (listed)
        *listed = reached;
    return written;
}

} // namespace FormA
