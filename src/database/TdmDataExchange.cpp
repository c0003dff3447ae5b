// The exchange files of the data module: XML and SQLite export, XML import.
#include "database/TdmData.h"

#include "database/EventImport.h"
#include "database/EventXmlReader.h"
#include "database/EventXmlWriter.h"
#include "database/ExportSelection.h"
#include "database/TQXDBStatus.h"
#include "database/TQXZeitbuch.h"
#include "database/XmlExportChanges.h"
#include "frame/QXProg.h"
#include "platform/dataset/SQLiteFile.h"
#include "platform/dataset/SilentAbort.h"
#include "platform/system/AtomicFile.h"
#include "platform/widgets/Ask.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScopeGuard>

namespace {

// The notice shown by both exports when the selection matched no event; in that case no file is
// written and an existing one stays as it was.
const QString NoData = QStringLiteral("Keine Daten vorhanden");

// Packs the export filter arguments into an ExportSelection in the order it declares them; its
// forEach then walks the matching events of the database.
ExportSelection selection(TDateTime ADatumA, TDateTime ADatumE, const QString& AKategorie, const QString& AOrt,
                          bool AM, bool AHP)
{
    return {ADatumA, ADatumE, AKategorie, AOrt, AM, AHP};
}

QString nativePath(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// Shows the target path with native separators above the reason; both exports use it for open,
// write, commit and engine failures alike.
void reportExportError(const QString& file, const QString& reason)
{
    Ask::error(nullptr, QString(),
               QStringLiteral("Die Daten konnten nicht in die Datei\r\n\r\n%1\r\n\r\nexportiert werden:\r\n\r\n%2")
                   .arg(nativePath(file), reason));
}

// The hourglass while the export or import runs.
auto waitCursor()
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // The guard restores the cursor when the caller's scope ends, so early returns and exceptions
    // also bring the normal cursor back.
    return qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
}

QString sqliteCreateStatement()
{
    // Sixteen columns; ID is an INTEGER PRIMARY KEY, so SQLite numbers the rows itself and the
    // INSERT in KalenderFile::start names only the other fifteen.
    static const char* const columns[] = {
        "\"ID\" INTEGER PRIMARY KEY", "\"GUID\" VARCHAR(60)", "\"Nr\" INTEGER",       "\"Kategorie\" VARCHAR(100)",
        "\"Ereignis\" VARCHAR(200)",  "\"Ort\" VARCHAR(100)", "\"Homepage\" BOOLEAN", "\"Jahr\" INTEGER",
        "\"Startdatum\" DATE",        "\"Startzeit\" TIME",   "\"Enddatum\" DATE",    "\"Endzeit\" TIME",
        "\"Start\" TIMESTAMP",        "\"Ende\" TIMESTAMP",   "\"Text\" TEXT",        "\"Bemerkung\" TEXT",
    };
    QStringList lines{QStringLiteral("CREATE TABLE IF NOT EXISTS \"Kalenderdaten\" (")};
    for (const char* column : columns)
        lines.append((lines.size() > 1 ? QStringLiteral(", ") : QString()) + QLatin1String(column));
    lines.append(QStringLiteral(")"));
    return lines.join(QLatin1Char('\n'));
}

// Day 0 is no date; a day before 30.12.1899 is a negative one.
QVariant dayText(TDateTime day)
{
    // A missing day becomes a NULL column value; any other day becomes ISO text such as
    // "2024-09-01".
    return DateTimeValue::isNone(day)
               ? QVariant()
               : QVariant(DateTimeValue::toDate(day).toString(QStringLiteral("yyyy-MM-dd")));
}

QVariant clockText(TDateTime time)
{
    // Only a positive time of day is written, so a start at exactly 00:00 exports with NULL; 0.5
    // of a day gives "12:00".
    return time > 0 ? QVariant(DateTimeValue::toTime(time).toString(QStringLiteral("HH:mm"))) : QVariant();
}

QVariantList kalenderRow(const ExchangeEvent& event)
{
    // Start and end are split into day and time-of-day parts; when the start has no date, Jahr
    // falls back to 1899.
    const TDateTime startDay = DateTimeValue::dateOf(event.start);
    const TDateTime endDay = DateTimeValue::dateOf(event.ende);
    // The fifteen values follow the column list of the INSERT in start(): the event id fills GUID,
    // while Nr, Start and Ende stay NULL. Changing either list means changing the other.
    return {event.id,
            QVariant(),
            event.kategorie,
            event.ereignis,
            event.ort,
            event.homepage,
            DateTimeValue::isNone(startDay) ? 1899 : DateTimeValue::toDate(startDay).year(),
            dayText(startDay),
            clockText(DateTimeValue::timeOf(event.start)),
            dayText(endDay),
            clockText(DateTimeValue::timeOf(event.ende)),
            QVariant(),
            QVariant(),
            event.text,
            event.bemerkung};
}

// The plain SQLite file of the export, made when the first event arrives: written under a
// temporary name and put in place by finish() only. Errors throw EngineError.
class KalenderFile {
  public:
    explicit KalenderFile(const QString& target) : target_(target), file_(target) {}

    void add(const ExchangeEvent& event)
    {
        // The file is created lazily, on the first event, so an empty selection never opens the
        // AtomicFile and leaves an existing target untouched.
        if (!insert_)
            start();
        insert_->run(kalenderRow(event));
    }

    // DBExportSQLite uses this to tell whether any event matched, and so whether finish() may run.
    bool started() const { return insert_ != nullptr; }

    // Must follow start(). It commits the transaction begun there and drops the prepared statement
    // before closing the connection; only then does the AtomicFile commit put the temporary file
    // in place.
    void finish()
    {
        out_.commit();
        insert_.reset();
        out_.close();
        if (!file_.commit())
            throw EngineError(EngineError::General, file_.errorString());
    }

  private:
    void start()
    {
        // The AtomicFile opens first so that its temporaryName exists for SQLite to create the
        // database in.
        if (!file_.open())
            throw EngineError(EngineError::General, file_.errorString());
        out_.open(file_.temporaryName(), SQLiteFile::Mode::Create);
        // The file is renamed into place only when complete, so it needs no journal of its own.
        out_.exec(QStringLiteral("PRAGMA journal_mode=OFF"));
        out_.exec(QStringLiteral("PRAGMA synchronous=OFF"));
        try {
            out_.exec(sqliteCreateStatement());
        } catch (const EngineError& error) {
            // A full disk keeps its own error and message. Any other failure of CREATE TABLE keeps
            // its code but gets a message that names the target.
            if (error.code() == EngineError::DiskFull)
                throw;
            throw EngineError(error.code(),
                              QStringLiteral("Fehler beim Erzeugen der Kalenderdatei ") + nativePath(target_));
        }
        // A single transaction covers all inserts; finish() commits it.
        out_.begin();
        insert_ = out_.prepare(
            QStringLiteral("INSERT INTO \"Kalenderdaten\" (\"GUID\", \"Nr\", \"Kategorie\", \"Ereignis\", "
                           "\"Ort\", \"Homepage\", \"Jahr\", \"Startdatum\", \"Startzeit\", \"Enddatum\", "
                           "\"Endzeit\", \"Start\", \"Ende\", \"Text\", \"Bemerkung\") "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    }

    QString target_;
    AtomicFile file_; // declared before out_: the connection closes before the temporary goes
    SQLiteFile out_;
    std::unique_ptr<SQLiteFile::Statement> insert_;
};

// Thrown while a file is read that names another program before its events.
struct OtherProgram {};

// Reads the file into the import, which takes each event in as it is read and undoes them all
// unless committed. Returns why the file is refused, or nothing.
QString importFile(const QString& path, EventXmlReader& reader, EventImport& import, EventImport::Summary& summary)
{
    // Evaluated on each call, because the program name is only known once the reader has passed it
    // in the file.
    const auto ours = [&reader] { return reader.programm() == QXProgObj->PName; };
    try {
        const bool read = reader.readFile(path, [&](const ExchangeEvent& event) {
            // An empty name means the reader has not met one yet. A foreign name throws at the
            // first event, so nothing from that file is added.
            if (!reader.programm().isEmpty() && !ours())
                throw OtherProgram();
            import.add(event);
        });
        // On a read failure the import is never committed, so the events already added are undone
        // and the reader's message is returned.
        if (!read)
            return reader.error();
    } catch (const OtherProgram&) {
        // refused below
    }
    // A file that named no program also ends here whenever PName is not empty, because its empty
    // name differs.
    if (!ours())
        return QStringLiteral("Die Datei wurde nicht mit %1 geschrieben (Programm: „%2“).")
            .arg(QXProgObj->PName, reader.programm());
    // This is the only place the import is committed; every earlier return leaves it uncommitted.
    summary = import.commit();
    return {};
}

} // namespace

bool TdmData::DBExportXML(const QString& AExportFile, TDateTime ADatumA, TDateTime ADatumE,
                          const QString& AKategorie, const QString& AOrt, bool AM, bool AHP)
{
    // With no open database nothing is exported and no message is shown.
    if (!QXDBStatusObj->DBOpen)
        return false;
    QString error;
    int written = 0;
    // Gathers what the writer changed in each event, to be listed in a warning at the end.
    XmlExportChanges changes;
    {
        const auto cursor = waitCursor();
        AtomicFile file(AExportFile);
        if (!file.open()) {
            reportExportError(AExportFile, file.errorString());
            return false;
        }
        EventXmlWriter writer(*file.device());
        // The result of begin seeds ok; a failed header keeps ok false, so the file is never
        // committed.
        bool ok = writer.begin(QXProgObj->PName, QXProgObj->PVersion);
        try {
            written = selection(ADatumA, ADatumE, AKategorie, AOrt, AM, AHP)
                          .forEach(DataBase, [&writer, &ok, &changes](const ExchangeEvent& event) {
                              // Once ok is false it stays false, and returning it stops forEach at
                              // the first failed write; for example, a failing third event ends
                              // the walk there.
                              ok = writer.write(event) && ok;
                              changes.add(event, writer.changed());
                              return ok;
                          });
        } catch (const EngineError& e) {
            error = e.message();
        }
        // With no matching event neither finish nor commit runs. The uncommitted AtomicFile is
        // dropped at the end of the block and the old file stays.
        if (error.isEmpty() && written > 0) {
            // diskFull chooses between the full-disk message and the general one.
            if (!ok || !writer.finish())
                error = file.diskFull() ? QStringLiteral("Der Datenträger ist voll.")
                                        : QStringLiteral("Die Datei kann nicht geschrieben werden.");
            else if (!file.commit())
                error = file.errorString();
        }
    }
    // Reported after the block has closed, so the normal cursor is back before the dialog appears.
    if (!error.isEmpty()) {
        reportExportError(AExportFile, error);
        return false;
    }
    if (written == 0) {
        Ask::information(nullptr, QString(), NoData);
        return false;
    }
    const QFileInfo info(AExportFile);
    const QString saved = QStringLiteral("Die Daten wurden in die Datei\r\n\r\n") + info.fileName()
                          + QStringLiteral("\r\n\r\nim Ordner\r\n\r\n") + nativePath(info.absolutePath())
                          + QStringLiteral("\r\n\r\ngespeichert.");
    if (changes.isEmpty())
        Ask::information(nullptr, QString(), saved);
    else
        Ask::warning(nullptr, QString(), saved + QStringLiteral("\r\n\r\n") + changes.text());
    return true;
}

bool TdmData::DBExportSQLite(const QString& AExportFile, TDateTime ADatumA, TDateTime ADatumE,
                             const QString& AKategorie, const QString& AOrt, bool AM, bool AHP)
{
    if (!QXDBStatusObj->DBOpen)
        return false;
    QString error;
    bool any = false;
    {
        const auto cursor = waitCursor();
        QXProgObj->ShowWaitInfo(QStringLiteral("Zeitbuchdaten"));
        const auto hideWait = qScopeGuard([] { QXProgObj->HideWaitInfo(); });
        try {
            // Created inside the try, so on an error its destructor closes SQLite and then drops
            // the uncommitted temporary before the catch runs.
            KalenderFile file(AExportFile);
            selection(ADatumA, ADatumE, AKategorie, AOrt, AM, AHP).forEach(DataBase, [&file](const ExchangeEvent& e) {
                file.add(e);
                return true;
            });
            // A selection without events never starts the file; the result is then false, after
            // the no-data notice.
            any = file.started();
            if (any)
                file.finish();
        } catch (const EngineError& e) {
            error = e.message();
        }
    }
    if (!error.isEmpty()) {
        reportExportError(AExportFile, error);
        return false;
    }
    if (!any)
        Ask::information(nullptr, QString(), NoData);
    return any;
}

void TdmData::DBImportXML()
{
    if (!QXDBStatusObj->DBOpen)
        return;
    // A cancelled dialog returns an empty name, and nothing is imported.
    const QString file = Ask::openFileName(QApplication::activeWindow(), QStringLiteral("XML-Datei öffnen..."),
                                           QString(), QStringLiteral("XML-Datendatei (*.xml)"));
    if (!file.isEmpty())
        DBImportXMLFile(file);
}

bool TdmData::DBImportXMLFile(const QString& AImportFile)
{
    if (!QXDBStatusObj->DBOpen)
        return false;
    const QString shownName = nativePath(AImportFile);
    const auto refuse = [&shownName](const QString& reason) {
        Ask::warning(nullptr, QString(),
                     QStringLiteral("Die Datei\r\n\r\n%1\r\n\r\nkann nicht eingelesen werden:\r\n\r\n%2")
                         .arg(shownName, reason));
        return false;
    };
    // Refused before anything is read when the program is read-only or the event table cannot be
    // modified.
    if (QXProgObj->ReadOnly || !tbDaten.canModify())
        return refuse(QStringLiteral("Die Datenbank ist schreibgeschützt."));

    EventImport::Summary summary;
    EventXmlReader reader;
    QString error;
    // Kept so that it can be put back if the import fails, because the events taken in before the
    // failure are undone.
    const TDateTime remembered = QXZeitbuchObj->ADatum;
    {
        const auto cursor = waitCursor();
        try {
            // Each event taken in passes its start to rules_. The import is destroyed at the end
            // of this try, which undoes everything that was not committed.
            EventImport import(tbDaten, DataBase, [this](TDateTime start) { rules_.rememberStart(start); });
            error = importFile(AImportFile, reader, import, summary);
        } catch (const SilentAbort&) {
            return false; // a pending edit could not be saved; its message has been shown
        } catch (const EngineError& e) {
            // Appended so the user knows the whole file was rejected.
            error = e.message() + QStringLiteral("\r\n\r\nEs wurden keine Ereignisse übernommen.");
        }
    }
    if (!error.isEmpty()) {
        QXZeitbuchObj->ADatum = remembered; // as the rules remembered it before the undone events
        return refuse(error);
    }

    // The total counts both events the import refused and events the reader dropped itself; for
    // example, 2 refused plus 1 unreadable gives 3.
    summary.skipped += reader.skipped();
    QString text = QStringLiteral("Die Daten wurden eingelesen.\r\n\r\nNeue Ereignisse: %1\r\nAktualisierte "
                                  "Ereignisse: %2\r\nÜbersprungene Ereignisse: %3")
                       .arg(summary.added)
                       .arg(summary.updated)
                       .arg(summary.skipped);
    // The import's first refusal reason is preferred. A generic note is shown only when every skip
    // came from the reader.
    if (!summary.firstRefusal.isEmpty())
        text += QStringLiteral("\r\n\r\nGrund des ersten übersprungenen Ereignisses: ") + summary.firstRefusal;
    else if (reader.skipped() > 0)
        text += QStringLiteral("\r\n\r\nÜbersprungen wurden Ereignisse ohne ID oder mit unlesbarem Datum.");
    Ask::information(nullptr, QString(), text);
    return true;
}

// The body is empty; callers get no file and no message.
void TdmData::DBExportDbase() {}
