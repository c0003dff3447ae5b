#pragma once

#include <QString>

class Database;

// The live databases of the program, found by the names of their session and their own, as
// a component that knows no data module reaches that module's database. Names are compared
// without regard to case. Databases add and remove themselves.
namespace DatabaseNames {

void add(Database* database);
void remove(Database* database);
// The first live database of that name whose session has that name; nullptr when none.
Database* find(const QString& sessionName, const QString& databaseName);

} // namespace DatabaseNames
