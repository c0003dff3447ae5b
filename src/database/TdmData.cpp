#include "database/TdmData.h"

#include "database/DBNameRules.h"
#include "database/DistinctValues.h"
#include "database/EventTable.h"
#include "database/InterruptedRestore.h"
#include "database/PrintSelection.h"
#include "database/QXDBBackupZIP.h"
#include "database/SampleSchoolYear.h"
#include "database/TQXDBStatus.h"
#include "database/TQXSchule.h"
#include "database/TQXZeitbuch.h"
#include "database/TfrmDBNew.h"
#include "database/TfrmDBSelect.h"
#include "database/TfrmQXDBBackup.h"
#include "frame/QXFile.h"
#include "frame/QXMessageDlg.h"
#include "frame/QXMessageTitle.h"
#include "frame/QXProg.h"
#include "platform/archive/ZipArchive.h"
#include "platform/dataset/EngineError.h"
#include "platform/dataset/PresenceLock.h"
#include "platform/dataset/TableFile.h"
#include "platform/dataset/TableWorkFolder.h"
#include "platform/system/AtomicFileBatch.h"
#include "platform/system/Clock.h"
#include "platform/system/FileRights.h"
#include "platform/system/FolderHandle.h"
#include "platform/system/OperationScope.h"
#include "platform/widgets/Ask.h"
#include "platform/widgets/LightMarkup.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>

TdmData* dmData = nullptr;

namespace {

// Runs the action when the scope ends, also after an error.
template <typename F>
class ScopeExit {
public:
    explicit ScopeExit(F f) : f_(std::move(f)) {}
    ~ScopeExit() { f_(); }
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;

private:
    F f_;
};

QString esc(const QString& text)
{
    return LightMarkup::escape(text);
}

QString eventTableName()
{
    return QString::fromLatin1(EventTable::FileName);
}

// Moves the unpacked sample's events into the current school year, then its folders into the
// data folder; false when one of them could not be moved there.
bool placeSample(const QString& staging, const QString& dataDir)
{
    const QStringList folders = QDir(staging).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QString& name : folders) {
        const QString folder = PathJoin(staging, name);
        if (DBNameRules::holdsTable(folder))
            SampleSchoolYear::moveToToday(folder, Clock::today());
    }
    for (const QString& name : folders) {
        // As new in the data folder: its other users may use the database too.
        FileRights::takeOverTree(PathJoin(staging, name), PathJoin(dataDir, name));
        if (!QDir().rename(PathJoin(staging, name), PathJoin(dataDir, name)))
            return false;
    }
    return true;
}

// A name read from the settings must stay one folder inside the data folder.
bool isPlainFolderName(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

// Table and field names of SetAuswahlliste come from the program, never from the user;
// anything but a plain identifier is refused before it reaches SQL.
void requireIdentifier(const QString& name)
{
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!identifier.match(name).hasMatch())
        throw EngineError(EngineError::SqlError, QStringLiteral("Ungültiger Name „%1“.").arg(name));
}

TDateTime dateValue(const Field& field)
{
    if (field.isNull())
        return 0;
    if (field.type() == FieldType::Date || field.type() == FieldType::DateTime)
        return field.asDateTime();
    const QDate date = QDate::fromString(field.asString().left(10), QStringLiteral("yyyy-MM-dd"));
    return date.isValid() ? DateTimeValue::fromDate(date) : 0;
}

// Filters the open table by the text (off when it is empty), reading its list of records once.
// A text that does not apply leaves the table unfiltered.
void applyFilter(Table& table, const QString& text)
{
    const bool wasFiltered = table.filtered();
    if (text.isEmpty()) {
        table.setFiltered(false); // re-reads when it was on
        table.setFilter(text);
        if (!wasFiltered)
            table.refresh();
    } else if (!wasFiltered) {
        table.setFilter(text);
        table.setFiltered(true); // re-reads
    } else {
        try {
            table.setFilter(text); // re-reads
        } catch (...) {
            table.setFiltered(false);
            table.setFilter(text);
            throw;
        }
    }
}

// Staging folders of a sample unpacking that was ended midway; one still running is younger.
void removeStaleSampleStaging(const QString& dataDir)
{
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-3600);
    const QFileInfoList found = QDir(dataDir).entryInfoList({QStringLiteral(".Musterdaten-*")},
                                                             QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo& folder : found) {
        if (!folder.isSymLink() && folder.lastModified().toUTC() < before)
            QDir(folder.absoluteFilePath()).removeRecursively();
    }
}

} // namespace

TdmData::TdmData(QObject* parent)
    : QObject(parent)
    , rules_(*QXZeitbuchObj)
{
    Session.setActive(true);
    Session.onPassword = [this](::Session& session, const QString& tableFile) {
        return SessionPassword(session, tableFile);
    };
    if (QXProgObj)
        QXProgObj->DBSessionName = Session.name();
    DataBase.afterConnect = [](Database& database) {
        if (QXProgObj)
            QXProgObj->DBDataBaseName = database.name();
    };
    tbDaten.setTableName(eventTableName());
    rules_.bind(tbDaten);
    connect(&dsDaten, &DataSource::dataChange, this, &TdmData::dsDatenDataChange);
}

TdmData::~TdmData()
{
    ClearPrintSelection();
}

void TdmData::DBBackup()
{
    const auto reopen = qScopeGuard([this] { DBOpen(); });
    TfrmQXDBBackup dialog(QApplication::activeWindow());
    dialog.DataBaseName = QXProgObj->AFileName();
    DBClose();
    dialog.execute();
}

bool TdmData::DBAutoBackup()
{
    return DirBackupZIP();
}

QString TdmData::DBDir() const
{
    return QXProgObj->DataDir() + QXProgObj->AFileName();
}

bool TdmData::DBOpen()
{
    if (!QXProgObj->CheckDataDir(false))
        return false;
    putBackInterruptedRestores();
    const QString name = QXProgObj->AFileName();
    if (!isPlainFolderName(name) || !QFileInfo(DBDir()).isDir())
        return false;
    if (QFileInfo(DBDir()).isSymLink()) {
        Ask::error(nullptr, QXMessageTitle(),
                   QStringLiteral("Der Datenbankordner „%1“ ist eine symbolische Verknüpfung und wird nicht geöffnet.")
                       .arg(QDir::toNativeSeparators(DBDir())));
        return false;
    }

    DBClose();
    QXProgObj->ShowWaitInfo(name + QStringLiteral(" wird geöffnet"));
    ScopeExit hideWait([] { QXProgObj->HideWaitInfo(); });
    prepareFolder();

    bool result = false;
    if (connectDatabase() && openEventTable()) {
        QXDBStatusObj->DBOpen = true;
        QXDBStatusObj->SetStatus();
        result = true;
    }
    OperationScope::processEvents();
    loadDatabaseSettings();

    QXProgObj->ReadOnly = tbDaten.isActive() && tbDaten.isReadOnly();
    if (QXProgObj->ReadOnly)
        reportReadOnly();
    return result;
}

// Before the database opens, while no other program has it open: files an interrupted restore of an
// engine backup replaced get their former content back, what killed runs left in their work
// folders goes, and the read-only state of its files is cleared. Where another program has it open, it has done so already.
void TdmData::prepareFolder()
{
    PresenceLock hold;
    try {
        hold = PresenceLock::exclusiveFolder(DBDir());
    } catch (const EngineError&) {
        return; // in use elsewhere, or its lock file unusable: opening the table tells
    }
    const FolderHandle folder = FolderHandle::open(DBDir());
    QString left;
    const QStringList putBack = AtomicFileBatch::putBack(folder, &left);
    TableWorkFolder::removeLeftovers(folder);
    MakeDirFilesWritable(folder);
    hold.release();
    if (!putBack.isEmpty())
        Ask::information(nullptr, QXMessageTitle(), InterruptedRestore::tablesNotice(DBDir(), putBack));
    if (!left.isEmpty())
        Ask::warning(nullptr, QXMessageTitle(), left);
}

// A database that a killed restore left missing is there again before anything is listed or opened.
void TdmData::putBackInterruptedRestores()
{
    for (const QString& name : InterruptedRestore::putBack(QXProgObj->DataDir()))
        Ask::information(nullptr, QXMessageTitle(), InterruptedRestore::notice(name));
}

bool TdmData::connectDatabase()
{
    try {
        DataBase.disconnect();
        DataBase.setDirectory(DBDir());
        DataBase.connect();
        return true;
    } catch (const std::exception&) {
        QXDBStatusObj->DBOpen = false;
        DBClose();
        reportConnectError();
        QXProgObj->setAFileName(QString());
        return false;
    }
}

bool TdmData::openEventTable()
{
    try {
        tbDaten.setIndexName(QStringLiteral("ixDatum")); // before open: the keys are read once
        tbDaten.open();
        rules_.bindFields(tbDaten);
        tbDaten.last();
        return true;
    } catch (const EngineError& error) {
        closeEventTable();
        // A cancelled password prompt and a folder without a table stay silent.
        if (error.code() != EngineError::PasswordRequired && error.code() != EngineError::TableNotFound)
            reportOpenError(error);
    } catch (const std::exception& error) {
        closeEventTable();
        reportOpenError(EngineError(EngineError::General, QString::fromUtf8(error.what())));
    }
    return false;
}

void TdmData::closeEventTable()
{
    try {
        tbDaten.close();
    } catch (const std::exception&) {
        // Nothing was read, so nothing can be lost here.
    }
}

void TdmData::reportOpenError(const EngineError& error)
{
    // A link in the table's place is no damage: the repair refuses it as well.
    const bool damaged = (error.code() == EngineError::NotATable || error.code() == EngineError::Corrupt) &&
                         TableFile::probe(PathJoin(DBDir(), eventTableName())) != TableFile::Kind::Link;
    QString content = QStringLiteral("Die Tabelle <b>") + eventTableName() + QStringLiteral("</b> der Datenbank <b>")
        + esc(QXProgObj->AFileName()) + QStringLiteral("</b> konnte nicht geöffnet werden:<br><br><i>")
        + esc(error.message()) + QStringLiteral("</i><br><br>");
    if (damaged)
        content += QStringLiteral("Die Datei ist beschädigt oder keine Tabelle dieses Programms. "
                                  "Die Reparaturfunktion kann sie möglicherweise wiederherstellen<br>"
                                  "   (<i>Datei>Datensicherung>Reparieren</i>)<br><br>");
    content += QStringLiteral("aktueller Datenordner:<br><br>") + esc(QXProgObj->DataDir());
    QXMessageDlg(nullptr, QStringLiteral("Datenbank konnte nicht geöffnet werden"), content, QStringLiteral("E"));
}

void TdmData::reportConnectError()
{
    const QString content = QStringLiteral("Die ausgewählte Datenbank <b>") + esc(QXProgObj->AFileName())
        + QStringLiteral("</b> wurde nicht gefunden, ist beschädigt, durch ein Kennwort geschützt oder konnte "
                         "aus anderen Gründen nicht geöffnet werden.<BR>")
        + QStringLiteral("Abhilfe:<BR><BR>")
        + QStringLiteral("• Wählen Sie eine andere Datenbank<BR>   (<i>Datei>Schule auswählen</i>)<BR><BR>")
        + QStringLiteral("• Geben Sie ein gültiges Datenbankkennwort ein<BR><BR>")
        + QStringLiteral("• Kontrollieren Sie die Netzwerkverbindungen<BR><BR>")
        + QStringLiteral("• Führen Sie die Reparaturfunktion aus<BR>   (<i>Datei>Datensicherung>Reparieren</i>)<BR><BR>")
        + QStringLiteral("• Ändern Sie den Datenordner<BR>   (<i>Datei>Datensicherung>Speichern</i>)<BR><BR>")
        + QStringLiteral("aktueller Datenordner:<BR><BR>") + esc(QXProgObj->DataDir());
    QXMessageDlg(nullptr, QStringLiteral("Datenbank konnte nicht geöffnet werden (Fehler 200)"), content,
                 QStringLiteral("E"));
}

void TdmData::reportReadOnly()
{
    QXMessageDlg(nullptr, QStringLiteral("Datenbank schreibgeschützt!"),
                 QStringLiteral("<b>Die ausgewählte Datenbank ist schreibgeschützt.<br>Sie können die vorhandenen "
                                "Daten anzeigen aber keine neuen Daten eingeben und speichern.</b><br><br>Ein "
                                "Schreibschutz kann entstehen, weil der Administrator die Eingabe absichtlich "
                                "gesperrt hat oder weil Sie unter einem Benutzerkonto mit eingeschränkten Rechten "
                                "arbeiten und keine Zugriffsrechte für dem aktuellen Datenordner besitzen. In diesem "
                                "Fall können Sie unter <i>Datei>Datensicherung>Speichern</i> einen anderen "
                                "<i>Datenordner</i> auswählen."),
                 QStringLiteral("W"));
}

void TdmData::loadDatabaseSettings()
{
    const QString datafile = PathJoin(DBDir(), QStringLiteral("schule.ini"));
    if (QXSchuleObj) {
        QXSchuleObj->datafile = datafile;
        if (QFileInfo::exists(datafile))
            QXSchuleObj->LoadData();
        else
            QXSchuleObj->LoadDataReg();
    }
    TQXZeitbuch& settings = *QXZeitbuchObj;
    settings.Datafile = datafile;
    settings.LoadData();
    settings.KategoFile = PathJoin(DBDir(), QStringLiteral("zeitbuch.ini"));
    settings.LoadKatego();
}

bool TdmData::DBClose()
{
    OperationScope::processEvents();
    bool ok = true;
    try {
        QXDBStatusObj->DBOpen = false;
        Qy.close();
        DataBase.disconnect();
    } catch (const std::exception&) {
        ok = false;
    }
    QXDBStatusObj->SetStatus();
    return ok;
}

bool TdmData::DBNew(const QString& aDBName, QString* aCreatedName)
{
    DBClose();
    TfrmDBNew dialog(QApplication::activeWindow());
    dialog.FaDir = QXProgObj->DataDir();
    dialog.eDBNeuName->setText(aDBName);
    const QString name = dialog.execute() ? DBNameRules::finalName(dialog.DBName()) : QString();
    if (name.isEmpty()) {
        DBOpen();
        return false;
    }
    // The dialog checks the name too; this guards whatever reached it otherwise.
    const QString refusal = DBNameRules::nameError(name, QXProgObj->DataDir());
    if (!refusal.isEmpty()) {
        Ask::warning(nullptr, QString(), refusal);
        DBOpen();
        return false;
    }
    if (!writeEmptyTable(QXProgObj->DataDir() + name)) {
        reportCreateError();
        DBOpen();
        return false;
    }
    if (aCreatedName)
        *aCreatedName = name;
    return true;
}

bool TdmData::writeEmptyTable(const QString& folder)
{
    const bool existed = QFileInfo(folder).isDir();
    try {
        if (!ForceDir(folder))
            return false;
        Database database(&Session, QStringLiteral("Neu"));
        database.setDirectory(folder);
        database.connect();
        database.createTable(eventTableName(), EventTable::definition());
        database.disconnect();
        return true;
    } catch (const std::exception&) {
        if (!existed)
            QDir().rmdir(folder); // only when still empty
        return false;
    }
}

void TdmData::reportCreateError()
{
    const QString content = QStringLiteral("Die Datenbank konnte nicht angelegt werden<br>Sie haben keine Berechtigung "
                                           "zum Speichern von Daten im aktuellen Datenordner.<br><br>")
        + esc(QXProgObj->DataDir()) + QStringLiteral("\r\n\r\n") + QStringLiteral("Wenden Sie sich an den Administrator<br>")
        + QStringLiteral("oder<br>")
        + QStringLiteral("Wählen Sie unter <i>Datei>Datensicherung>Speichern</i> einen anderen Datenordner<br>")
        + QStringLiteral("(z.B. den vom Programm vorgegebenen Standardordner)");
    QXMessageDlg(nullptr, QStringLiteral("Datenbank konnte nicht angelegt werden (Fehler 100)"), content,
                 QStringLiteral("E"));
}

void TdmData::DBSelect()
{
    putBackInterruptedRestores();
    TfrmDBSelect dialog(QApplication::activeWindow());
    dialog.FaDir = QXProgObj->DataDir();
    dialog.FaDBName = QXProgObj->AFileName();
    dialog.CreateMusterdaten = [this] { DBCreateMusterdaten(); };
    dialog.NewDatabase = [this](const QString& name) { return DBNew(name); };
    if (!dialog.execute())
        return;
    QString name = dialog.FaDBName;
    if (!DBNameRules::holdsTable(QXProgObj->DataDir() + name)) {
        // Refused or cancelled: DBNew has opened the previous database again.
        if (!DBNew(name, &name))
            return;
    }
    if (Session.isActive())
        Session.removeAllPasswords();
    DBClose();
    QXProgObj->setAFileName(name);
    DBOpen();
}

void TdmData::setDBFilter(const QString& value)
{
    // A pending edit is saved first: when that fails, the filter stays as it was.
    if (tbDaten.isActive())
        tbDaten.checkBrowseMode();
    FDBFilter = value;
    if (!tbDaten.isActive())
        return;
    tbDaten.disableControls();
    ScopeExit enable([this] { tbDaten.enableControls(); });
    applyFilter(tbDaten, value);
    tbDaten.first();
}

TDateTime TdmData::GetMINMAXdatum(const QString& aMinMax)
{
    Qy.close();
    Qy.clearSql();
    if (aMinMax == QLatin1String("MIN"))
        Qy.addSql(QStringLiteral("SELECT MIN(Startdatum) AS XDatum FROM zeitbuch"));
    else
        Qy.addSql(QStringLiteral("SELECT MAX(Startdatum) AS XDatum FROM zeitbuch"));
    ScopeExit close([this] { Qy.close(); });
    Qy.open();
    return Qy.isEmpty() ? 0 : dateValue(Qy.fieldByName(QStringLiteral("XDatum")));
}

qint32 TdmData::CountEreignisse(TDateTime ADatum, TDateTime EDatum, bool AInternet, const QString& AKategorie)
{
    Qy.close();
    Qy.clearSql();
    Qy.addSql(QStringLiteral("SELECT COUNT(ID) AS Anzahl FROM zeitbuch"));
    // Up to the day after EDatum, exclusive: events later on the last day count too.
    Qy.addSql(QStringLiteral("WHERE TStart >= :ADatum AND TStart < :EDatum"));
    if (AInternet)
        Qy.addSql(QStringLiteral("AND Internet=:Internet"));
    if (!AKategorie.isEmpty())
        Qy.addSql(QStringLiteral("AND Kategorie=:Kategorie"));
    Qy.paramByName(QStringLiteral("ADatum")).setAsDate(DateTimeValue::dateOf(ADatum));
    Qy.paramByName(QStringLiteral("EDatum")).setAsDate(DateTimeValue::dateOf(EDatum) + 1);
    if (AInternet)
        Qy.paramByName(QStringLiteral("Internet")).setAsBoolean(true);
    if (!AKategorie.isEmpty())
        Qy.paramByName(QStringLiteral("Kategorie")).setAsString(AKategorie);
    ScopeExit close([this] { Qy.close(); });
    Qy.open();
    return Qy.isEmpty() ? 0 : Qy.fieldByName(QStringLiteral("Anzahl")).asInteger();
}

void TdmData::SetAuswahlliste(const QString& ATable, const QString& ADatenfeld, QStringList& AStrings)
{
    AStrings.clear();
    requireIdentifier(ATable);
    requireIdentifier(ADatenfeld);
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    ScopeExit restore([] { QGuiApplication::restoreOverrideCursor(); });
    AStrings = DistinctValues::of(DataBase, ATable, ADatenfeld);
}

bool TdmData::SessionPassword(::Session& session, const QString& tableFile)
{
    const QString remembered = QXProgObj->Password;
    if (!remembered.isEmpty() && !session.passwords().contains(remembered)) {
        session.addPassword(remembered);
        return true;
    }
    // The database folder's name, as the list of databases shows it.
    const QString database = QFileInfo(TableWorkFolder::tableFolderOf(tableFile)).fileName();
    // Asked again for the same table after an entry was tried: that entry did not fit.
    const bool refused = lastEntry_.tableFile == tableFile && !lastEntry_.password.isEmpty() &&
                         session.passwords().contains(lastEntry_.password);
    const QString entry = QXProgObj->GetDBPassword(QXProgObj->PName + QStringLiteral(" - ") + database, database,
                                                   session.backupFile(), refused);
    lastEntry_ = {tableFile, entry};
    QXProgObj->Password = entry;
    if (entry.isEmpty())
        return false;
    // Added also while the session is paused (the backup dialog pauses it): the table that asked
    // is opened right after, and without the entry the password just typed would not be tried.
    session.addPassword(entry);
    return true;
}

void TdmData::dsDatenDataChange(Field* field)
{
    Q_UNUSED(field);
    if (QXDBStatusObj)
        QXDBStatusObj->SetStatus();
}

bool TdmData::DBCreateMusterdaten()
{
    const QString dataDir = QXProgObj->DataDir();
    bool ok = false;
    try {
        // In the instance's private folder, so that no other user can put a file in the archive's place.
        const QString privateDir = QXProgObj->TMPDir;
        if (!privateDir.isEmpty() && ForceDir(dataDir)) {
            removeStaleSampleStaging(dataDir);
            const QString zipFile = PathJoin(privateDir, QStringLiteral("ZTB_Musterdaten.zip"));
            const auto removeZip = qScopeGuard([&zipFile] { QFile::remove(zipFile); });
            SaveResourceToFile(QStringLiteral("ZIP_Musterdaten"), zipFile);
            // Unpacked under a name no list shows and renamed into place when complete.
            QTemporaryDir staging(PathJoin(dataDir, QStringLiteral(".Musterdaten-XXXXXX")));
            ZipArchive zip;
            ok = staging.isValid() && zip.open(zipFile) && zip.extractAll(staging.path());
            zip.close();
            ok = ok && placeSample(staging.path(), dataDir);
        }
    } catch (const std::exception&) {
        ok = false;
    }
    if (!ok)
        Ask::error(nullptr, QString(), QStringLiteral("Fehler beim Anlegen der Musterdatenbank"));
    return ok;
}
