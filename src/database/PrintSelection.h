#pragma once

#include <QString>

// The choices of the print dialogs, read by the report variables.
extern QString PrintTitel;
extern QString PrintTitel2;
extern QString PrintDatenfeld;
extern bool PrintBemerkung;
extern bool PrintText;

// Clears the three texts; the flags keep their values.
void ClearPrintSelection();
