#pragma once

#include <QString>

#include <optional>

class Dataset;

// Answers the variables of the report templates: the event fields of the dataset's current
// row ("Zeitbuch.*"), the print selection ("Auswahl.*"), the book's owner ("Benutzer.*"), the
// school and pupil records ("Schule.*", "Schueler.*" by their own rules), today's date and the
// program's name and version. The prefix before "." is compared exactly, the other field names
// and the names without prefix without regard to case. A name it does not answer, a school or
// pupil field among them, gives nothing, so the caller keeps the value it had; a failure while
// answering (no dataset, a missing field) gives an empty text.
namespace ReportValues {

std::optional<QString> frxReport1GetValue(const QString& VarName, const Dataset* FTable);

} // namespace ReportValues
