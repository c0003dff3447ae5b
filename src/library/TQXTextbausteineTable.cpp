// Placeholder bodies until the windows are built; each operation does nothing yet.
#include "library/TQXTextbausteine.h"

QString TQXTextbausteine::ShowTBTable(QWidget*) { return {}; }
