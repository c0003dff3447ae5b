/*
 * Renames or deletes a category on the event table with one parameterised statement, run through
 * the caller's Query, and then brings the CategoryList in line. The list changes only after
 * execSql returns, so an engine error thrown there leaves the list untouched. A rename checks the
 * new name's length in code points before it builds any statement.
 */
#include "database/CategoryEdit.h"

#include "database/CategoryList.h"
#include "database/EventTable.h"
#include "platform/dataset/EngineError.h"
#include "platform/dataset/Query.h"
#include "platform/system/CodePoints.h"

namespace CategoryEdit {

void rename(Query& qy, CategoryList& list, const QString& oldName, const QString& newName)
{
    // The statement bypasses the field's own size check, which every save of an event meets.
    if (codePointCount(newName) > EventTable::KategorieSize)
        throw EngineError::fieldTooLong(QStringLiteral("Kategorie"), codePointCount(newName), EventTable::KategorieSize);
    // Closing and clearing first ensures that no earlier statement's text or open result stays in
    // the reused Query.
    qy.close();
    qy.clearSql();
    qy.addSql(QStringLiteral("UPDATE zeitbuch"));
    qy.addSql(QStringLiteral("SET Kategorie=:NewName"));
    qy.addSql(QStringLiteral("WHERE (Kategorie=:OldName)"));
    qy.paramByName(QStringLiteral("NewName")).setAsString(newName);
    qy.paramByName(QStringLiteral("OldName")).setAsString(oldName);
    qy.execSql();
    // Remove comes before add. If newName is already held, even in another case, add ignores it,
    // so the list keeps it only once.
    list.remove(oldName);
    list.add(newName);
}

void remove(Query& qy, CategoryList& list, const QString& name)
{
    qy.close();
    qy.clearSql();
    qy.addSql(QStringLiteral("DELETE FROM Zeitbuch"));
    qy.addSql(QStringLiteral("WHERE (Kategorie=:Name)"));
    qy.paramByName(QStringLiteral("Name")).setAsString(name);
    qy.execSql();
    list.remove(name);
}

} // namespace CategoryEdit
