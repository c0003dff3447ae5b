#include "platform/dataset/DatabaseNames.h"

#include "platform/dataset/Database.h"
#include "platform/dataset/Session.h"

#include <QList>

namespace {

// Never destroyed: a Database with static storage may unregister after this list would be.
QList<Database*>& live()
{
    static auto* databases = new QList<Database*>;
    return *databases;
}

} // namespace

namespace DatabaseNames {

void add(Database* database)
{
    live().append(database);
}

void remove(Database* database)
{
    live().removeAll(database);
}

Database* find(const QString& sessionName, const QString& databaseName)
{
    for (Database* database : std::as_const(live())) {
        const Session* session = database->session();
        if (session && session->name().compare(sessionName, Qt::CaseInsensitive) == 0 &&
            database->name().compare(databaseName, Qt::CaseInsensitive) == 0)
            return database;
    }
    return nullptr;
}

} // namespace DatabaseNames
