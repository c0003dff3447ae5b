/*
 * Writes export rows into a SQLite file and reads a SQLite exchange file into modules. Writing
 * builds the database under a temporary name from AtomicFile in one transaction, and the file is
 * put in place only after a successful commit. Reading refuses a missing, oversized, unreadable or
 * non-SQLite file before opening anything. It asks for a password only when the file has no plain
 * header. It then copies the file and its companions into a temporary folder inside the private
 * folder, and opens and reads only that copy. Engine errors become German refusals, and a damaged
 * database gets a message of its own.
 */
#include "library/TextModuleSqliteFile.h"

#include "platform/dataset/EngineError.h"
#include "platform/dataset/SQLiteFile.h"
#include "platform/system/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>

namespace {

const QString TableName = QStringLiteral("Textbausteine");
// A password equal to this text means the user cancelled, and the import ends silently.
const QString CancelText = QStringLiteral("***Cancel***");

// IF NOT EXISTS keeps an existing table of that name; the rows are then inserted into it as it is.
const char* const CreateTable = "CREATE TABLE IF NOT EXISTS \"Textbausteine\" (\n"
                                "\"ID\" INTEGER PRIMARY KEY,\n"
                                "\"M\" BOOLEAN,\n"
                                "\"SammlungID\" INTEGER,\n"
                                "\"GruppeID\" INTEGER,\n"
                                "\"Nummer\" INTEGER,\n"
                                "\"Fachbereich\" VARCHAR(100),\n"
                                "\"Text\" TEXT,\n"
                                "\"KZ\" VARCHAR(40),\n"
                                "\"Format\" VARCHAR(8),\n"
                                "\"Wertung\" INTEGER\n"
                                ")";

// ID is left out, so SQLite assigns it from the INTEGER PRIMARY KEY; M is not written either.
const char* const Insert = "INSERT INTO Textbausteine (\n"
                           "SammlungID, GruppeID, Nummer, KZ, Text, Format, Fachbereich, Wertung\n"
                           ") VALUES (\n"
                           "?, ?, ?, ?, ?, ?, ?, ?\n"
                           ")";

QString shown(const QString& fileName)
{
    return QFileInfo(fileName).fileName();
}

QString named(const TextModuleExportRow& row, const QString& reason)
{
    return QStringLiteral("„%1“: %2").arg(row.KZ, reason);
}

void insertRows(SQLiteFile& file, const QList<TextModuleExportRow>& rows,
                const std::function<void(const QString&)>& progress, QStringList* problems)
{
    // Prepared once and run again for every row.
    const std::unique_ptr<SQLiteFile::Statement> insert = file.prepare(QString::fromLatin1(Insert));
    for (const TextModuleExportRow& row : rows) {
        // Progress is reported before the insert, so the code shown is the one being written.
        if (progress)
            progress(row.KZ);
        // Each row has its own try: a refused row is named in the problems, and the remaining rows
        // go on in the same transaction.
        try {
            insert->run({row.SammlungID, row.GruppeID, row.Nummer, row.KZ, row.Text, row.Format, row.Fachbereich,
                         row.wertungOrZero()});
        } catch (const EngineError& error) {
            problems->append(named(row, error.message()));
        }
    }
}

// A plain SQLite file starts with this header; a keyed file shows none, only whole pages of
// at least 512 bytes.
enum class Header { Plain, MaybeKeyed, Other, Unreadable };

Header headerOf(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return Header::Unreadable;
    const qint64 size = file.size();
    // Sixteen bytes are compared, the fifteen letters and the terminating zero byte of the
    // literal.
    if (file.read(16) == QByteArray("SQLite format 3", 16))
        return Header::Plain;
    // A file with no plain header counts as possibly keyed only when its size is a whole number of
    // 512-byte pages. A 4096-byte file qualifies, while a 1000-byte or empty file is Other.
    return size > 0 && size % 512 == 0 ? Header::MaybeKeyed : Header::Other;
}

// The files SQLite keeps beside a database while it is written; they belong to its content.
const QStringList Companions = {QStringLiteral("-wal"), QStringLiteral("-journal")};

qint64 sizeWithCompanions(const QString& fileName)
{
    qint64 size = QFileInfo(fileName).size();
    for (const QString& suffix : Companions)
        size += QFileInfo(fileName + suffix).size();
    return size;
}

// Copies the file and its companions under the name copy, where SQLite may write as it needs.
bool copyWithCompanions(const QString& fileName, const QString& copy)
{
    // The empty suffix comes first and stands for the database itself, which is always copied;
    // companions are copied only when present.
    for (const QString& suffix : QStringList{QString()} + Companions) {
        if (!suffix.isEmpty() && !QFileInfo::exists(fileName + suffix))
            continue;
        // The copy is made readable and writable for the owner, so SQLite can write the copy even
        // when the source is read-only.
        if (!QFile::copy(fileName + suffix, copy + suffix) ||
            !QFile::setPermissions(copy + suffix, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            return false;
    }
    return true;
}

bool isDamage(const EngineError& error)
{
    // Only these two error codes count as damage; every other engine error keeps its own message.
    return error.code() == EngineError::Corrupt || error.code() == EngineError::NotATable;
}

TextModuleFileContent noCopy(const QString& fileName)
{
    return TextModuleFileContent::refused(QStringLiteral("Die Datei „%1“ kann nicht eingelesen werden: Ihre Kopie im "
                                                         "privaten Ordner des Programms für temporäre Dateien lässt "
                                                         "sich nicht anlegen.")
                                              .arg(shown(fileName)));
}

TextModuleFileContent damaged(const QString& fileName)
{
    return TextModuleFileContent::refused(
        QStringLiteral("Die Datei „%1“ ist beschädigt und kann nicht eingelesen werden.").arg(shown(fileName)));
}

// The real names of the columns the import takes, by their lower-case names.
QHash<QString, QString> importColumns(SQLiteFile& file)
{
    static const QStringList wanted = {QStringLiteral("SammlungID"), QStringLiteral("GruppeID"),
                                       QStringLiteral("Fachbereich"), QStringLiteral("KZ"),
                                       QStringLiteral("Text"), QStringLiteral("Format"), QStringLiteral("Wertung")};
    QHash<QString, QString> present;
    for (const SQLiteFile::Column& column : file.columns(TableName)) {
        // Names are matched without regard to case. The hash key is the expected spelling and the
        // value is the file's own spelling, so a later match of the same name replaces an earlier
        // one.
        for (const QString& name : wanted) {
            if (column.name.compare(name, Qt::CaseInsensitive) == 0)
                present.insert(name, column.name);
        }
    }
    return present;
}

TextModuleFileContent readTable(SQLiteFile& file, const QString& fileName)
{
    const QString noModules = QStringLiteral("Die Datei \"%1\" enthält keine verwendbaren Textbausteine.").arg(shown(fileName));
    // A file without the table is not an error but a notice, kind "I" under "Hinweis".
    if (!file.tableNames().contains(TableName, Qt::CaseInsensitive))
        return TextModuleFileContent::refused(noModules, QStringLiteral("Hinweis"), QStringLiteral("I"));
    const QHash<QString, QString> present = importColumns(file);
    // Without a KZ column the modules cannot be identified, so the file is refused in the same
    // gentle way.
    if (!present.contains(QStringLiteral("KZ")))
        return TextModuleFileContent::refused(noModules, QStringLiteral("Hinweis"), QStringLiteral("I"));
    const QString table = SQLiteFile::quoted(TableName);
    // The rows are counted before any are read, so the limit is checked and the list is reserved
    // from the count.
    const qint64 count = file.select(QStringLiteral("SELECT COUNT(*) FROM ") + table).value(0).value(0).toLongLong();
    if (count > TextModuleLimits::MaxModules)
        return TextModuleFileContent::refused(
            QStringLiteral("Die Datei „%1“ enthält mehr als %2 Bausteine und wird nicht gelesen.")
                .arg(shown(fileName))
                .arg(TextModuleLimits::MaxModules));

    const QStringList order = {QStringLiteral("SammlungID"), QStringLiteral("GruppeID"), QStringLiteral("Fachbereich"),
                               QStringLiteral("KZ"),         QStringLiteral("Text"),     QStringLiteral("Format"),
                               QStringLiteral("Wertung")};
    QStringList columns;
    for (const QString& name : order)
        columns.append(present.contains(name) ? SQLiteFile::quoted(present.value(name)) : QStringLiteral("NULL"));
    const std::unique_ptr<SQLiteFile::Statement> select =
        file.prepare(QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid").arg(columns.join(QStringLiteral(", ")), table));
    select->bindAll({});
    TextModuleFileContent content;
    content.modules.reserve(count);
    while (select->step()) {
        if (content.modules.size() >= TextModuleLimits::MaxModules)
            break; // rows added since the count are not taken
        TQXTextbaustein module;
        const QVariant sammlung = select->column(0);
        // A NULL collection, whether the column is missing or the value is empty, puts the module
        // into collection 1, as the dBase reader does.
        module.SammlungID = sammlung.isNull() ? 1 : sammlung.toInt();
        module.GruppeID = select->column(1).toInt();
        module.Bereich = select->column(2).toString();
        module.Code = select->column(3).toString();
        module.Text = select->column(4).toString();
        module.Format = select->column(5).toString();
        // A NULL rating reads as 0.
        module.Wertung = select->column(6).toInt();
        content.modules.append(module);
    }
    return content;
}

// Reads the copy of fileName, whose name the messages give.
TextModuleFileContent readCopy(const QString& copy, const QString& fileName, const QString& key)
{
    SQLiteFile file;
    try {
        // The copy is opened, never the user's file, so SQLite may write journals or recovery data
        // without touching the original.
        file.open(copy, SQLiteFile::Mode::OpenExisting, key);
    } catch (const EngineError& error) {
        // With a key given, any opening failure is reported as a wrong password or an encryption
        // this program cannot read.
        if (!key.isEmpty())
            return TextModuleFileContent::refused(
                QStringLiteral("Die Datei „%1“ lässt sich mit diesem Kennwort nicht öffnen. Entweder ist das Kennwort "
                               "falsch, oder die Datei wurde von einem anderen Programm mit einem Verfahren "
                               "verschlüsselt, das dieses Programm nicht lesen kann.")
                    .arg(shown(fileName)));
        if (isDamage(error))
            return damaged(fileName);
        return TextModuleFileContent::refused(
            QStringLiteral("Die Datei „%1“ kann nicht geöffnet werden: %2").arg(shown(fileName), error.message()));
    }
    try {
        // Errors while reading the table are split the same way, into damage and other errors.
        return readTable(file, fileName);
    } catch (const EngineError& error) {
        if (isDamage(error))
            return damaged(fileName);
        return TextModuleFileContent::refused(
            QStringLiteral("Die Datei „%1“ kann nicht gelesen werden: %2").arg(shown(fileName), error.message()));
    }
}

} // namespace

namespace TextModuleSqliteFile {

TextModuleWriteResult write(const QString& fileName, const QList<TextModuleExportRow>& rows,
                            const std::function<void(const QString&)>& progress)
{
    TextModuleWriteResult result;
    // AtomicFile supplies a temporary name beside the target and later replaces the target with
    // it.
    AtomicFile target(fileName);
    if (!target.open()) {
        result.error = target.errorString();
        return result;
    }
    SQLiteFile file;
    try {
        // The temporary is still empty, which SQLite takes for a new database.
        file.open(target.temporaryName(), SQLiteFile::Mode::Create);
        // The encoding is set before anything is created, since SQLite applies it only to a
        // database that has no content yet.
        file.exec(QStringLiteral("PRAGMA encoding = 'UTF-8'"));
        // The temporary is renamed into place only when complete; a journal file beside it
        // would outlive a kill, which the cleanup of our temporaries does not know.
        file.exec(QStringLiteral("PRAGMA journal_mode = MEMORY"));
        // All rows go into one transaction, so a failure before commit leaves nothing half written
        // in the temporary.
        file.begin();
        try {
            // Any error from creating the table is ignored, so an existing table of that name
            // receives the rows.
            file.exec(QString::fromLatin1(CreateTable));
        } catch (const EngineError&) {
            // a table that is there already takes the rows as it is
        }
        insertRows(file, rows, progress, &result.problems);
        file.commit();
        file.close();
    } catch (const EngineError& error) {
        file.close(); // rolls back
        result.error = error.message();
        return result;
    }
    // The target is replaced only after the database is committed and closed; a failed commit
    // leaves the old file as it was.
    result.written = target.commit();
    if (!result.written)
        result.error = target.errorString();
    return result;
}

TextModuleFileContent read(const QString& fileName, const PasswordSource& password, const QString& privateFolder)
{
    const QFileInfo info(fileName);
    // A missing file gives an empty content with status Ok.
    if (!info.exists())
        return {};
    // A folder or other non-file path is refused before its size is measured.
    if (!info.isFile())
        return TextModuleFileContent::refused(QStringLiteral("„%1“ ist keine Datei.").arg(shown(fileName)));
    // The journal and WAL files count toward the limit, since they belong to the database's
    // content.
    if (sizeWithCompanions(fileName) > TextModuleLimits::MaxFileBytes)
        return TextModuleFileContent::refused(QStringLiteral("Die Datei „%1“ ist größer als %2 MB und wird nicht gelesen.")
                                                  .arg(shown(fileName))
                                                  .arg(TextModuleLimits::MaxFileBytes / (1024 * 1024)));
    const Header header = headerOf(fileName);
    if (header == Header::Unreadable)
        return TextModuleFileContent::refused(
            QStringLiteral("Die Datei „%1“ kann nicht gelesen werden.").arg(shown(fileName)));
    if (header == Header::Other)
        return TextModuleFileContent::refused(
            QStringLiteral("Die Datei „%1“ ist keine SQLite-Datei und kann nicht eingelesen werden.").arg(shown(fileName)));
    // A plain file that does not open is damaged; only a file without the plain header may have a key.
    const QString key = header == Header::Plain ? QString() : password(fileName);
    if (key == CancelText) {
        TextModuleFileContent cancelled;
        cancelled.status = TextModuleFileContent::Status::Cancelled;
        return cancelled;
    }
    // Without a private folder there is nowhere to make the copy, so the file is refused.
    if (privateFolder.isEmpty())
        return noCopy(fileName);
    // The XXXXXX part is replaced by a unique name; the folder and the copy in it are removed when
    // work goes out of scope, after readCopy has returned.
    const QTemporaryDir work(QDir(privateFolder).filePath(QStringLiteral("textbausteine-XXXXXX")));
    const QString copy = work.filePath(QStringLiteral("import.qxtbs"));
    // A folder that could not be made, or any file that failed to copy, refuses the import before
    // SQLite sees anything.
    if (!work.isValid() || !copyWithCompanions(fileName, copy))
        return noCopy(fileName);
    return readCopy(copy, fileName, key);
}

} // namespace TextModuleSqliteFile
