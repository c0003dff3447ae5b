/*
 * Defines the global print choices with their start values; ClearPrintSelection resets only the
 * three texts.
 */
#include "database/PrintSelection.h"

QString PrintTitel;
QString PrintTitel2;
QString PrintDatenfeld;
bool PrintBemerkung = false;
bool PrintText = false;

void ClearPrintSelection()
{
    PrintTitel.clear();
    PrintTitel2.clear();
    PrintDatenfeld.clear();
}
