#include "platform/dataset/TableFile.h"

#include "platform/dataset/Connection.h"
#include "platform/dataset/DialectFunctions.h"
#include "platform/dataset/EngineError.h"
#include "platform/dataset/Statement.h"
#include "platform/system/TrustedPath.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <map>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Name of the properties table that verify requires and create fills.
const QString kProps = QString::fromLatin1(TableFile::kPropertiesTable);

// Quotes an identifier through the connection, so names with spaces or keywords can go into SQL
// text.
QString q(const QString& identifier)
{
    return Connection::quoted(identifier);
}

// Throws a General EngineError naming the table and the first problem found; no SQL runs unless
// the whole definition passes.
void checkDefinition(const QString& tableName, const TableDef& def)
{
    auto refuse = [&](const QString& why) {
        throw EngineError(
            EngineError::General,
            QStringLiteral("Die Tabelle „%1“ kann nicht angelegt werden: %2").arg(tableName, why));
    };
    if (def.fields.isEmpty())
        refuse(QStringLiteral("Sie hat keine Felder."));
    // Names are kept in lower case, so "Datum" and "datum" count as duplicates, in line with the
    // case-insensitive findField.
    QSet<QString> names;
    for (const FieldDef& field : def.fields) {
        if (field.name.trimmed().isEmpty() || field.type == FieldType::Unknown)
            refuse(QStringLiteral("Ein Feld hat keinen Namen oder keinen Typ."));
        // Only String fields carry a size (read resets it to 0 for every other type), so only they
        // are checked for one.
        if (field.type == FieldType::String && field.size <= 0)
            refuse(QStringLiteral("Das Textfeld „%1“ hat keine Größe.").arg(field.name));
        if (names.contains(field.name.toLower()))
            refuse(QStringLiteral("Das Feld „%1“ ist doppelt.").arg(field.name));
        names.insert(field.name.toLower());
    }
    for (const IndexDef& index : def.indexes) {
        // The primary index may go without a name, because create turns it into a PRIMARY KEY
        // clause, not a named index.
        if (!index.primary && index.name.trimmed().isEmpty())
            refuse(QStringLiteral("Ein Index hat keinen Namen."));
        if (index.fields.isEmpty())
            refuse(QStringLiteral("Der Index „%1“ hat keine Felder.").arg(index.name));
        // Index fields resolve through findField, so "datum" matches a field "Datum".
        for (const QString& field : index.fields)
            if (!def.findField(field))
                refuse(
                    QStringLiteral("Der Index „%1“ nennt das unbekannte Feld „%2“.").arg(index.name, field));
    }
}

} // namespace

namespace TableFile {

// Quotes each name and joins them with ", "; an empty list gives an empty string.
QString columnList(const QStringList& names)
{
    QStringList quotedNames;
    for (const QString& name : names)
        quotedNames.append(q(name));
    return quotedNames.join(QStringLiteral(", "));
}

// Deletes the table file and its "-journal" rollback file; the results of QFile::remove are
// ignored, so a missing file is no error.
void removeWithJournal(const QString& path)
{
    QFile::remove(path);
    QFile::remove(journalPathOf(path));
}

// Deletes SQLite super-journal files beside the table, named after the table file plus "-mj" and 1
// to 16 hex digits; the regex on the rest of the name spares other files with the same prefix. For
// zeitbuch.dat, "zeitbuch.dat-mj0A1B" goes, "zeitbuch.dat-mjold" stays.
void removeSuperJournals(const QString& path)
{
    const QFileInfo file(path);
    static const QRegularExpression hex(QStringLiteral("^[0-9a-fA-F]{1,16}$"));
    const QString prefix = file.fileName() + QStringLiteral("-mj");
    const QDir folder = file.absoluteDir();
    for (const QString& name : folder.entryList({prefix + QLatin1Char('*')}, QDir::Files | QDir::Hidden))
        if (hex.match(name.mid(prefix.size())).hasMatch())
            QFile::remove(folder.filePath(name));
}

// The errno of a failed open separates Missing (ENOENT) and Link (ELOOP) from every other failure,
// which gives Unreadable; O_NONBLOCK keeps the open from waiting on a FIFO.
Kind probe(const QString& path)
{
    // Never through a link: what another user put there is not what the name should hold.
    const int fd = TrustedPath::openFile(path, O_RDONLY | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return errno == ENOENT ? Kind::Missing : errno == ELOOP ? Kind::Link : Kind::Unreadable;
    QFile file;
    struct stat info {};
    // Only a regular file counts; a directory, device or FIFO is Unreadable. The explicit close
    // covers the cases where QFile has not taken over the descriptor.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
        !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return Kind::Unreadable;
    }
    // Size and head come from the same open descriptor, so both describe the same file.
    const qint64 size = file.size();
    const QByteArray head = file.read(1024);
    // A plain SQLite file begins with this 16-byte header, its trailing NUL included.
    if (head.startsWith(QByteArray("SQLite format 3\0", 16)))
        return Kind::Plain;
    // An encrypted file is whole pages of random bytes; other files show structure (zeros).
    if (size < 1024 || size % 512 != 0 || head.count('\0') > 24)
        return Kind::Foreign;
    return Kind::Encrypted;
}

// Returns Plain or Encrypted so the caller can choose how to open the file; the other kinds throw,
// TableNotFound for a missing or unreadable file and NotATable for a link or a foreign file.
Kind requireUsable(const QString& path)
{
    const QString name = QStringLiteral("„%1“").arg(tableNameOf(path));
    const Kind kind = probe(path);
    switch (kind) {
    case Kind::Missing:
        throw EngineError(EngineError::TableNotFound,
                          QStringLiteral("Die Tabelle %1 wurde nicht gefunden:\n%2").arg(name, path));
    case Kind::Link:
        throw EngineError(EngineError::NotATable,
                          QStringLiteral("Die Tabelle %1 ist eine symbolische Verknüpfung oder liegt hinter einer, "
                                         "die ein anderer Benutzer angelegt haben kann; sie wird nicht geöffnet:\n%2")
                              .arg(name, path));
    case Kind::Unreadable:
        throw EngineError(EngineError::TableNotFound,
                          QStringLiteral("Die Tabelle %1 kann nicht gelesen werden:\n%2").arg(name, path));
    case Kind::Foreign:
        throw EngineError(EngineError::NotATable,
                          QStringLiteral("Die Datei %1 ist keine Tabelle dieses Programms (kein SQLite-Format) und "
                                         "wird nicht verändert:\n%2")
                              .arg(name, path));
    case Kind::Plain:
    case Kind::Encrypted:
        break;
    }
    return kind;
}

// completeBaseName drops only the last suffix: "/db/zeitbuch.dat" gives "zeitbuch", "a.b.dat"
// gives "a.b".
QString tableNameOf(const QString& path)
{
    return QFileInfo(path).completeBaseName();
}

QString temporaryPathOf(const QString& path)
{
    // "zeitbuch.dat" becomes "zeitbuch.dat.zbnew" in the same folder.
    return path + QStringLiteral(".zbnew");
}

bool hasContent(const QString& path)
{
    struct stat info {};
    if (!TrustedPath::statOf(path, &info))
        return errno != ENOENT; // what cannot be looked at is not taken for empty
    // Anything that is not a regular file, such as a directory, counts as content; a regular file
    // counts only when it is not empty.
    return !S_ISREG(info.st_mode) || info.st_size > 0;
}

QString journalPathOf(const QString& path)
{
    // SQLite's rollback journal name for the file: "zeitbuch.dat" gives "zeitbuch.dat-journal".
    return path + QStringLiteral("-journal");
}

// Returns the table's name as stored, whose case may differ from expectedTable; without both it
// and the properties table it throws NotATable before anything writes to the schema.
QString verify(Connection& connection, const QString& schema, const QString& expectedTable)
{
    Statement list(connection,
                   QStringLiteral("SELECT name FROM %1.sqlite_master WHERE type='table'").arg(q(schema)));
    QString table;
    bool hasProperties = false;
    while (list.step()) {
        const QString name = list.column(0).toString();
        // Both comparisons ignore case, as SQLite does for table names.
        if (name.compare(expectedTable, Qt::CaseInsensitive) == 0)
            table = name;
        else if (name.compare(kProps, Qt::CaseInsensitive) == 0)
            hasProperties = true;
    }
    if (table.isEmpty() || !hasProperties)
        throw EngineError(
            EngineError::NotATable,
            QStringLiteral("Die Datei „%1“ enthält keine Tabelle dieses Programms und wird nicht verändert.")
                .arg(expectedTable));
    return table;
}

// Text keys get the German collation so that index order follows the program's sorting, and the
// one descending flag applies to every key; a descending unique index on Name (text) and Nr gives
// UNIQUE, Name with the collation and DESC, Nr with DESC.
QString indexSql(const QString& schema, const QString& tableName, const TableDef& def, const IndexDef& index,
                 bool ifNotExists)
{
    QStringList keys;
    for (const QString& name : index.fields) {
        const FieldDef* field = def.findField(name);
        if (!field)
            throw EngineError(EngineError::FieldNotFound,
                              QStringLiteral("Der Index „%1“ nennt das unbekannte Feld „%2“.").arg(index.name, name));
        // Uses the field's spelling from def, not the spelling in the index's list.
        QString key = q(field->name);
        if (FieldTypes::isText(field->type))
            key += QStringLiteral(" COLLATE ") + QString::fromLatin1(kDialectGermanCollation);
        if (index.descending)
            key += QStringLiteral(" DESC");
        keys.append(key);
    }
    // Only the index name is qualified by the schema; SQLite requires the table after ON to be
    // unqualified and in that same schema.
    const QString target = schema.isEmpty() ? q(index.name) : q(schema) + QLatin1Char('.') + q(index.name);
    return QStringLiteral("CREATE %1INDEX %2%3 ON %4 (%5)")
        .arg(index.unique ? QStringLiteral("UNIQUE ") : QString(),
             ifNotExists ? QStringLiteral("IF NOT EXISTS ") : QString(), target, q(tableName),
             keys.join(QStringLiteral(", ")));
}

// A savepoint wraps every statement; any exception rolls it back and is rethrown, so the schema
// gets the table, its indexes and its properties together or none of them.
void create(Connection& connection, const QString& schema, const QString& tableName, const TableDef& def)
{
    checkDefinition(tableName, def);
    // Primary key fields get NOT NULL even when not required, since SQLite otherwise allows NULL
    // in a non-integer primary key column.
    QSet<QString> primaryFields;
    for (const IndexDef& index : def.indexes)
        if (index.primary)
            for (const QString& field : index.fields)
                primaryFields.insert(field.toLower());

    QStringList columns;
    for (const FieldDef& field : def.fields) {
        QString column = q(field.name) + QLatin1Char(' ') + FieldTypes::declaredType(field.type, field.size);
        if (field.required || primaryFields.contains(field.name.toLower()))
            column += QStringLiteral(" NOT NULL");
        columns.append(column);
    }
    // The primary index becomes a table constraint here, which is why the index loop below skips
    // it.
    for (const IndexDef& index : def.indexes)
        if (index.primary)
            columns.append(QStringLiteral("PRIMARY KEY (%1)").arg(columnList(index.fields)));

    // A savepoint, unlike BEGIN, also works inside a transaction the caller already holds.
    connection.exec(QStringLiteral("SAVEPOINT zb_create"));
    try {
        connection.exec(QStringLiteral("CREATE TABLE %1.%2 (%3)")
                            .arg(q(schema), q(tableName), columns.join(QStringLiteral(", "))));
        for (const IndexDef& index : def.indexes) {
            if (index.primary)
                continue;
            connection.exec(indexSql(schema, tableName, def, index, false));
        }
        connection.exec(
            QStringLiteral("CREATE TABLE %1.%2 (key TEXT PRIMARY KEY, value TEXT)").arg(q(schema), kProps));
        Statement insert(
            connection,
            QStringLiteral("INSERT INTO %1.%2 (key, value) VALUES (?, ?)").arg(q(schema), kProps));
        const TableProperties& p = def.properties;
        const std::pair<const char*, QString> values[] = {
            {"description", p.description},
            {"userMajorVersion", QString::number(p.userMajorVersion)},
            {"userMinorVersion", QString::number(p.userMinorVersion)},
            {"locale", QString::number(p.locale)},
            {"layoutVersion", QString::number(kLayoutVersion)},
        };
        // One prepared statement is reset and rebound for each key/value pair.
        for (const auto& [key, value] : values) {
            insert.reset();
            insert.bind(1, QString::fromLatin1(key));
            insert.bind(2, value);
            insert.step();
        }
        connection.exec(QStringLiteral("RELEASE zb_create"));
    } catch (...) {
        connection.rollbackQuietly(QStringLiteral("zb_create"));
        throw;
    }
}

// Rebuilds a TableDef from table_info, index_list, index_xinfo and the properties table; nothing
// here checks it as checkDefinition does.
TableDef read(Connection& connection, const QString& schema, const QString& tableName)
{
    TableDef def;
    // table_info column 5 is a field's 1-based place in the primary key, so the sorted map yields
    // key order: Jahr (pk 2) and Nr (pk 1) give Nr, Jahr.
    std::map<int, QString> primary;
    Statement columns(connection, QStringLiteral("PRAGMA %1.table_info(%2)").arg(q(schema), q(tableName)));
    while (columns.step()) {
        FieldDef field;
        field.name = columns.column(1).toString();
        field.type = FieldTypes::fromDeclaredType(columns.column(2).toString(), &field.size);
        // An unrecognised declared type is read as Memo, and a size is kept only for String
        // fields.
        if (field.type == FieldType::Unknown)
            field.type = FieldType::Memo;
        if (field.type != FieldType::String)
            field.size = 0;
        field.required = columns.column(3).toInt() != 0;
        def.fields.append(field);
        if (const int pk = columns.column(5).toInt(); pk > 0)
            primary[pk] = field.name;
    }
    // The primary index comes first and has no name, the same shape create and checkDefinition
    // accept.
    if (!primary.empty()) {
        IndexDef index;
        index.primary = index.unique = true;
        for (const auto& entry : primary)
            index.fields.append(entry.second);
        def.indexes.append(index);
    }

    // index_list column 1 holds the index name, column 2 its unique flag.
    QHash<QString, bool> unique;
    Statement indexList(connection, QStringLiteral("PRAGMA %1.index_list(%2)").arg(q(schema), q(tableName)));
    while (indexList.step())
        unique.insert(indexList.column(1).toString(), indexList.column(2).toInt() != 0);

    // Indexes with NULL sql are those SQLite builds for PRIMARY KEY or UNIQUE constraints, left
    // out since the primary index is already derived above; rowid order keeps creation order.
    Statement named(connection,
                    QStringLiteral("SELECT name, tbl_name FROM %1.sqlite_master WHERE type='index' AND sql "
                                   "IS NOT NULL ORDER BY rowid")
                        .arg(q(schema)));
    while (named.step()) {
        // sqlite_master lists the indexes of every table in the schema; only those on this table
        // are kept.
        if (named.column(1).toString().compare(tableName, Qt::CaseInsensitive) != 0)
            continue;
        IndexDef index;
        index.name = named.column(0).toString();
        index.unique = unique.value(index.name);
        Statement info(connection, QStringLiteral("PRAGMA %1.index_xinfo(%2)").arg(q(schema), q(index.name)));
        while (info.step()) {
            // In index_xinfo, column 5 marks key columns, column 1 is the table column number,
            // column 2 its name and column 3 the descending flag.
            if (info.column(5).toInt() == 0 || info.column(1).toInt() < 0)
                continue; // the row id that every index entry ends with
            index.fields.append(info.column(2).toString());
            // One descending key marks the whole index descending, matching indexSql, which gives
            // all keys one direction.
            index.descending = index.descending || info.column(3).toInt() != 0;
        }
        def.indexes.append(index);
    }

    // Unknown keys are skipped and missing ones keep the TableProperties defaults; toInt gives 0
    // for non-numeric text.
    Statement props(connection, QStringLiteral("SELECT key, value FROM %1.%2").arg(q(schema), kProps));
    while (props.step()) {
        const QString key = props.column(0).toString();
        const QString value = props.column(1).toString();
        if (key == u"description")
            def.properties.description = value;
        else if (key == u"userMajorVersion")
            def.properties.userMajorVersion = value.toInt();
        else if (key == u"userMinorVersion")
            def.properties.userMinorVersion = value.toInt();
        else if (key == u"locale")
            def.properties.locale = value.toInt();
        else if (key == u"layoutVersion")
            def.properties.layoutVersion = value.toInt();
    }
    return def;
}

} // namespace TableFile
