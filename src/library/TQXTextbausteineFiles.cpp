// Placeholder bodies until the windows are built; each operation does nothing yet.
#include "library/TQXTextbausteine.h"

void TQXTextbausteine::TBS_SaveToFile(const QString&) {}
void TQXTextbausteine::ImportFile(const QString&, QWidget*) {}
void TQXTextbausteine::ImportTBS(const QString&, int, int, const QString&) {}
void TQXTextbausteine::ImportDBF(const QString&, int, int, const QString&) {}
void TQXTextbausteine::ImportSQLite(const QString&, int, int, const QString&) {}
void TQXTextbausteine::ExportFile(QWidget*) {}
void TQXTextbausteine::ExportTBS(const QString&) {}
void TQXTextbausteine::ExportXLS(const QString&) {}
void TQXTextbausteine::ExportCSV(const QString&) {}
void TQXTextbausteine::ExportDBF(const QString&) {}
void TQXTextbausteine::ExportSQLite(const QString&) {}
