// Placeholder bodies until the windows are built; each operation does nothing yet.
#include "library/TQXTextbausteine.h"

void TQXTextbausteine::DLGBereichRename(const QString&, const QString&, QWidget*) {}
bool TQXTextbausteine::DLGImportTabelle(QWidget*) { return false; }
