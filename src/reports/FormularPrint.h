#pragma once

#include <QString>

#include "reports/PrintFilter.h"

// The print procedures. Each asks for the selection, fills the data module's print query
// QYPrint, sets the print selection values and shows the report in the preview; failures end
// in a message ("Datenfehler", "Keine passenden Einträge gefunden").

// Runs the procedure of the report named AFormular (nothing for an unknown name). Every
// report opens in the preview, so APreview does not change the course.
void PrintFormular(const QString& AFormular, bool APreview);

// "Zeitbuch - Form A/B/C" with the template resource AFormularName.
void PrintZeitbuchFormular(const QString& AFormularName);
void PrintZeitbuchKategorien();
void PrintZeitbuchOrte();
// "Terminplan", "Terminplan - Form B/C" with the template resource AFormularName.
void PrintTerminplan(const QString& AFormularName);

// The subtitle of the Terminplan: the place when one is chosen, else the category when one is
// chosen, else the range as "d.m.yyyy - d.m.yyyy".
QString TerminplanTitel2(const PrintFilter& filter);
