// Placeholder bodies until the windows are built; each operation does nothing yet.
#include "library/TQXTextbausteine.h"

TTBCodeText TQXTextbausteine::GetTB() { return {}; }
QString TQXTextbausteine::GetTBString() { return {}; }
TTBCodeText TQXTextbausteine::GetTBFromTable(bool) { return {}; }
QString TQXTextbausteine::GetTBCodeFromTable() { return {}; }
QString TQXTextbausteine::GetTBTextFromTable(bool) { return {}; }
bool TQXTextbausteine::DLGTBEdit(int, bool, QWidget*) { return false; }
bool TQXTextbausteine::DLGTBNewFromText(const QString&, const QString&, const QString&, int, bool, QWidget*) { return false; }
bool TQXTextbausteine::DLGTBEditProgrammBaustein(const QString&, QWidget*) { return false; }
