#pragma once

#include <QList>
#include <QString>

// The reports of the print dialog in the order shown, each under its group, with the procedure
// that prints it and the name of its template resource.
namespace ReportCatalogue {

enum class Procedure { ZeitbuchFormular, ZeitbuchKategorien, ZeitbuchOrte, Terminplan };

struct Report {
    QString group;
    QString name;
    Procedure procedure;
    QString resource;
};

const QList<Report>& reports();

} // namespace ReportCatalogue
