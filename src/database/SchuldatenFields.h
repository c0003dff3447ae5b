/*
 * Tables that tie the school data dialog's controls to TQXSchule fields through member pointers:
 * line edits by object name, and rows of the date grid by label. A dialog can loop over each table
 * and copy values between its controls and one TQXSchule without naming each field. The member
 * pointer is applied to whichever TQXSchule is passed, so one table serves for both loading and
 * saving.
 */
#pragma once

#include "database/TQXSchule.h"

#include <iterator>

// The school fields that the school data dialog shows, by the names of its controls.
namespace SchuldatenFields {

// One line edit: the control's object name and the QString member it shows. The names differ in
// case, as "Telefon" against "fax", and are used exactly as written.
struct TextField {
    const char* name;
    QString TQXSchule::*field;
};

// The single-line edits, each named after its field.
inline const TextField kTextFields[] = {
    {"schulname1", &TQXSchule::schulname1}, {"schulname2", &TQXSchule::schulname2},
    {"schulname3", &TQXSchule::schulname3}, {"strasse", &TQXSchule::strasse}, {"plz", &TQXSchule::plz},
    {"ort", &TQXSchule::ort}, {"ortsteil", &TQXSchule::ortsteil}, {"Telefon", &TQXSchule::Telefon},
    {"fax", &TQXSchule::fax}, {"email", &TQXSchule::email}, {"internet", &TQXSchule::internet},
    {"schulnummer", &TQXSchule::schulnummer}, {"schulformen", &TQXSchule::schulformen},
    {"schultraeger", &TQXSchule::schultraeger}, {"Landkreis", &TQXSchule::Landkreis},
    {"bezirksregierung", &TQXSchule::bezirksregierung}, {"Unfallverband", &TQXSchule::Unfallverband},
    {"UnfallverbandMitgliedsNr", &TQXSchule::UnfallverbandMitgliedsNr}, {"KontoInhaber", &TQXSchule::KontoInhaber},
    {"KontoNr", &TQXSchule::KontoNr}, {"KontoBLZ", &TQXSchule::KontoBLZ}, {"KontoBank", &TQXSchule::KontoBank},
    {"KontoIBAN", &TQXSchule::KontoIBAN}, {"KontoBIC", &TQXSchule::KontoBIC},
    {"BriefkopfZ1", &TQXSchule::BriefkopfZ1}, {"BriefkopfZ2", &TQXSchule::BriefkopfZ2},
    {"BriefkopfZ3", &TQXSchule::BriefkopfZ3}, {"BriefAdresszeile", &TQXSchule::BriefAdresszeile},
};

// One row of the date grid: its label and the TDateTime member it shows. The position in kDateRows
// is the row index.
struct DateRow {
    const char* name;
    TDateTime TQXSchule::*field;
};

// The rows of the grid "Termine" in order.
inline const DateRow kDateRows[] = {
    {"Erster Schultag 1. HJ", &TQXSchule::DatErsterSchultagHJ1},
    {"Letzter Schultag 1. HJ", &TQXSchule::DatLetzterSchultagHJ1},
    {"Erster Schultag 2. HJ", &TQXSchule::DatErsterSchultagHJ2},
    {"Letzter Schultag 2. HJ", &TQXSchule::DatLetzterSchultagHJ2},
    {"Einschulung", &TQXSchule::DatEinschulung},
    {"Zeugniskonferenz 1. HJ", &TQXSchule::DatZeugniskonferenzHJ1},
    {"Zeugnisausgabe 1. HJ", &TQXSchule::DatZeugnisAusgabeHJ1},
    {"Zeugniskonferenz 2. HJ", &TQXSchule::DatZeugniskonferenzHJ2},
    {"Zeugnisausgabe 2. HJ", &TQXSchule::DatZeugnisAusgabeHJ2},
    {"Zeugnisausgabe Abgänger", &TQXSchule::DatZeugnisausgabeAbgaenger},
    {"Konferenz Schulempfehlungen", &TQXSchule::DatSLEKonferenz},
    {"Ausgabe Schulempfehlungen", &TQXSchule::DatSLEAusgabe},
};
// The row count comes from the table itself, so it follows any row added or removed; it is 12 for
// the rows listed.
constexpr int kDateRowCount = int(std::size(kDateRows));

} // namespace SchuldatenFields
