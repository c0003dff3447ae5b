#include "library/TextModuleStore.h"

#include "platform/dataset/Database.h"
#include "platform/dataset/DialectFunctions.h"
#include "platform/dataset/EngineError.h"
#include "platform/dataset/Query.h"

#include <QHash>
#include <QScopeGuard>

namespace {

// The target of a module within its collection: its code with a to z upper-cased, else its text.
QString keyOf(int sammlung, const QString& code, const QString& text)
{
    const QString number = QString::number(sammlung) + QChar(0x1F);
    return code.isEmpty() ? QStringLiteral("T") + number + text : QStringLiteral("K") + number + dialectUpperAz(code);
}

QList<TQXTextbaustein> effective(const QList<TQXTextbaustein>& modules, const TextModuleStore::Overrides& overrides)
{
    QList<TQXTextbaustein> result;
    QHash<QString, qsizetype> position;
    for (TQXTextbaustein module : modules) {
        if (module.Text.isEmpty())
            continue;
        if (overrides.sammlungID > 0)
            module.SammlungID = overrides.sammlungID;
        if (module.SammlungID <= 0)
            module.SammlungID = 1;
        if (overrides.gruppeID > 0)
            module.GruppeID = overrides.gruppeID;
        if (!overrides.fachbereich.isEmpty())
            module.Bereich = overrides.fachbereich;
        // A later module of the same file updates the earlier one in its place.
        const QString key = keyOf(module.SammlungID, module.Code, module.Text);
        const auto found = position.constFind(key);
        if (found != position.constEnd()) {
            result[*found] = module;
        } else {
            position.insert(key, result.size());
            result.append(module);
        }
    }
    return result;
}

bool anyWithoutCode(const QList<TQXTextbaustein>& modules)
{
    return std::any_of(modules.begin(), modules.end(), [](const TQXTextbaustein& m) { return m.Code.isEmpty(); });
}

// The first module (lowest ID) of each key already in the table.
QHash<QString, int> existingTargets(Database& database, bool byText)
{
    Query query(&database);
    query.setSql(byText ? QStringLiteral("SELECT ID, SammlungID, KZ, Text FROM Textbausteine ORDER BY ID")
                        : QStringLiteral("SELECT ID, SammlungID, KZ FROM Textbausteine ORDER BY ID"));
    query.open();
    QHash<QString, int> targets;
    targets.reserve(query.recordCount());
    const Field& id = query.fieldByName(QStringLiteral("ID"));
    const Field& sammlung = query.fieldByName(QStringLiteral("SammlungID"));
    const Field& code = query.fieldByName(QStringLiteral("KZ"));
    for (query.first(); !query.eof(); query.next()) {
        const QString kz = code.asString();
        if (!kz.isEmpty())
            targets.insert(keyOf(sammlung.asInteger(), kz, QString()), id.asInteger());
        if (byText)
            targets.insert(keyOf(sammlung.asInteger(), QString(), query.fieldByName(QStringLiteral("Text")).asString()),
                           id.asInteger());
    }
    query.close();
    return targets;
}

void deleteModules(Database& database, int collection)
{
    Query query(&database);
    if (collection < 0) {
        query.setSql(QStringLiteral("DELETE FROM Textbausteine"));
    } else {
        query.setSql(QStringLiteral("DELETE FROM Textbausteine WHERE SammlungID=:SammlungID"));
        query.paramByName(QStringLiteral("SammlungID")).setAsInteger(collection);
    }
    query.execSql();
}

void bindModule(Query& query, const TQXTextbaustein& module)
{
    query.paramByName(QStringLiteral("SammlungID")).setAsInteger(module.SammlungID);
    query.paramByName(QStringLiteral("GruppeID")).setAsInteger(module.GruppeID);
    query.paramByName(QStringLiteral("Fachbereich")).setAsString(module.Bereich);
    query.paramByName(QStringLiteral("KZ")).setAsString(module.Code);
    query.paramByName(QStringLiteral("Text")).setAsString(module.Text);
    query.paramByName(QStringLiteral("Format")).setAsString(module.Format);
    query.paramByName(QStringLiteral("Wertung")).setAsInteger(module.Wertung);
}

} // namespace

TextModuleStore::Result TextModuleStore::store(const QList<TQXTextbaustein>& modules, const Overrides& overrides,
                                               std::optional<int> deleteCollection,
                                               const std::function<void(const QString&)>& progress)
{
    const QList<TQXTextbaustein> toStore = effective(modules, overrides);
    const bool ownTransaction = !database_.inTransaction();
    if (ownTransaction)
        database_.startTransaction();
    auto rollback = qScopeGuard([&] {
        if (!ownTransaction)
            return;
        try {
            database_.rollback();
        } catch (const EngineError&) {
            // the error that ended the import is the one reported
        }
    });

    if (deleteCollection)
        deleteModules(database_, *deleteCollection);
    QHash<QString, int> targets = existingTargets(database_, anyWithoutCode(toStore));
    Query insert(&database_);
    insert.setSql(QStringLiteral("INSERT INTO Textbausteine (SammlungID, GruppeID, M, Fachbereich, KZ, Text, Format, "
                                 "Wertung) VALUES (:SammlungID, :GruppeID, :M, :Fachbereich, :KZ, :Text, :Format, :Wertung)"));
    insert.paramByName(QStringLiteral("M")).setAsBoolean(false);
    Query update(&database_);
    update.setSql(QStringLiteral("UPDATE Textbausteine SET SammlungID=:SammlungID, GruppeID=:GruppeID, "
                                 "Fachbereich=:Fachbereich, KZ=:KZ, Text=:Text, Format=:Format, Wertung=:Wertung "
                                 "WHERE ID=:ID"));
    Result result;
    for (const TQXTextbaustein& module : toStore) {
        if (progress)
            progress(module.Code);
        const int target = targets.value(keyOf(module.SammlungID, module.Code, module.Text), -1);
        Query& statement = target < 0 ? insert : update;
        bindModule(statement, module);
        if (target >= 0)
            statement.paramByName(QStringLiteral("ID")).setAsInteger(target);
        try {
            statement.execSql();
            ++result.stored;
        } catch (const EngineError& error) {
            // SQLite ends the whole transaction on some errors (a full disk): nothing may go on then.
            if (!database_.inTransaction())
                throw;
            result.failed.append(QStringLiteral("„%1“: %2").arg(module.Code, error.message()));
        }
    }
    if (ownTransaction) {
        database_.commit();
        rollback.dismiss();
    }
    return result;
}
