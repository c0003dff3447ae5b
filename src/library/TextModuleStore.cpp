#include "library/TextModuleStore.h"

#include "platform/dataset/Database.h"
#include "platform/dataset/DialectFunctions.h"
#include "platform/dataset/EngineError.h"
#include "platform/dataset/Query.h"
#include "platform/dataset/Table.h"

#include <QHash>
#include <QSet>
#include <QScopeGuard>

#include <algorithm>

namespace {

// The target of a module within its collection: its code with a to z upper-cased, else its text.
QString keyOf(int sammlung, const QString& code, const QString& text)
{
    const QString number = QString::number(sammlung) + QChar(0x1F);
    return code.isEmpty() ? QStringLiteral("T") + number + text : QStringLiteral("K") + number + dialectUpperAz(code);
}

// A module to store and its place in the list given.
struct Pending {
    TQXTextbaustein module;
    qsizetype source = 0;
};

QList<Pending> effective(const QList<TQXTextbaustein>& modules, const TextModuleStore::Overrides& overrides)
{
    QList<Pending> result;
    QHash<QString, qsizetype> position;
    for (qsizetype source = 0; source < modules.size(); ++source) {
        TQXTextbaustein module = modules.at(source);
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
            result[*found] = {module, source};
        } else {
            position.insert(key, result.size());
            result.append({module, source});
        }
    }
    return result;
}

bool anyWithoutCode(const QList<Pending>& pending)
{
    return std::any_of(pending.begin(), pending.end(), [](const Pending& p) { return p.module.Code.isEmpty(); });
}

// A code as a message names it: a long one cut, so that the list stays readable.
QString shownCode(const QString& code)
{
    constexpr qsizetype MaxShown = 40;
    return code.size() > MaxShown ? code.left(MaxShown) + QChar(0x2026) : code;
}

// The first module (lowest ID) of each key already in the table.
QHash<QString, int> existingTargets(Database& database, bool byText)
{
    Query query(&database);
    query.setForwardOnly(true);
    query.setSql(byText ? QStringLiteral("SELECT ID, SammlungID, KZ, Text FROM Textbausteine ORDER BY ID")
                        : QStringLiteral("SELECT ID, SammlungID, KZ FROM Textbausteine ORDER BY ID"));
    query.open();
    QHash<QString, int> targets;
    const Field& id = query.fieldByName(QStringLiteral("ID"));
    const Field& sammlung = query.fieldByName(QStringLiteral("SammlungID"));
    const Field& code = query.fieldByName(QStringLiteral("KZ"));
    // A key found again belongs to a later row, which is no target.
    const auto first = [&targets](const QString& key, int rowId) {
        if (!targets.contains(key))
            targets.insert(key, rowId);
    };
    for (query.first(); !query.eof(); query.next()) {
        const QString kz = code.asString();
        if (!kz.isEmpty())
            first(keyOf(sammlung.asInteger(), kz, QString()), id.asInteger());
        if (byText)
            first(keyOf(sammlung.asInteger(), QString(), query.fieldByName(QStringLiteral("Text")).asString()),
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

// The file keeps its own collection numbers when no collection is given (0): then "delete first"
// means the collections the file brings, not the collection numbered 0, which holds none.
void deleteBeforeImport(Database& database, int collection, const TextModuleStore::Overrides& overrides,
                        const QList<Pending>& toStore)
{
    if (collection != 0 || overrides.sammlungID > 0) {
        deleteModules(database, collection);
        return;
    }
    QSet<int> brought;
    for (const Pending& pending : toStore)
        brought.insert(pending.module.SammlungID);
    for (int own : brought)
        deleteModules(database, own);
}

void setModule(Table& table, const TQXTextbaustein& module)
{
    table.fieldByName(QStringLiteral("SammlungID")).setAsInteger(module.SammlungID);
    table.fieldByName(QStringLiteral("GruppeID")).setAsInteger(module.GruppeID);
    table.fieldByName(QStringLiteral("Fachbereich")).setAsString(module.Bereich);
    table.fieldByName(QStringLiteral("KZ")).setAsString(module.Code);
    table.fieldByName(QStringLiteral("Text")).setAsString(module.Text);
    table.fieldByName(QStringLiteral("Format")).setAsString(module.Format);
    table.fieldByName(QStringLiteral("Wertung")).setAsInteger(module.Wertung);
}

// Adds the module, or changes the row target; false when that row is gone. A new module is
// unmarked unless a mark is given; a changed one keeps its mark then.
bool storeModule(Table& table, const TQXTextbaustein& module, int target, std::optional<bool> mark)
{
    if (target < 0) {
        table.append();
        mark = mark.value_or(false);
    } else {
        if (!table.findKey({target}))
            return false;
        table.edit();
    }
    try {
        if (mark)
            table.fieldByName(QStringLiteral("M")).setAsBoolean(*mark);
        setModule(table, module);
        table.post();
    } catch (...) {
        table.cancel();
        throw;
    }
    return true;
}

} // namespace

TextModuleStore::Result TextModuleStore::store(const QList<TQXTextbaustein>& modules, const Overrides& overrides,
                                               std::optional<int> deleteCollection,
                                               const std::function<void(const QString&)>& progress)
{
    const QList<Pending> toStore = effective(modules, overrides);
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
        deleteBeforeImport(database_, *deleteCollection, overrides, toStore);
    QHash<QString, int> targets = existingTargets(database_, anyWithoutCode(toStore));
    // A table cursor prepares its statements once; a query would translate each of them anew.
    Table table(&database_);
    table.setTableName(QStringLiteral("Textbausteine"));
    table.open();
    table.fieldByName(QStringLiteral("ID")).setRequired(false); // given by the table on insert
    Result result;
    for (const Pending& pending : toStore) {
        const TQXTextbaustein& module = pending.module;
        if (progress)
            progress(module.Code);
        try {
            const int target = targets.value(keyOf(module.SammlungID, module.Code, module.Text), -1);
            if (storeModule(table, module, target, overrides.mark))
                ++result.stored;
        } catch (const EngineError& error) {
            // SQLite ends the whole transaction on some errors (a full disk): nothing may go on then.
            if (!database_.inTransaction())
                throw;
            result.failed.append(QStringLiteral("„%1“: %2").arg(shownCode(module.Code), error.message()));
            result.failedModules.append(pending.source);
        }
    }
    table.close();
    if (ownTransaction) {
        database_.commit();
        rollback.dismiss();
    }
    return result;
}
