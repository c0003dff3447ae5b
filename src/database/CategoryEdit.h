#pragma once

#include <QString>

class CategoryList;
class Query;

// Renaming and deleting a category on the event table. The names reach the statement only as
// parameters; each runs as one statement in one transaction, so a failure changes no event.
// Only events whose category equals the name exactly are touched: a sub-category
// ("Sport:Fahrradturnier") is a name of its own. Engine errors pass on to the caller, and the
// list is then left as it was.
namespace CategoryEdit {

// The events of oldName take newName; the list drops oldName and holds newName once. A newName
// longer than the category field is refused (EngineError) before anything changes.
void rename(Query& qy, CategoryList& list, const QString& oldName, const QString& newName);
// Deletes the events of the category and drops it from the list.
void remove(Query& qy, CategoryList& list, const QString& name);

} // namespace CategoryEdit
