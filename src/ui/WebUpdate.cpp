/*
 * Runs the online update without a window: check() fetches and parses the control file and
 * compares its version with the running one, download() loads every listed file into a private
 * temporary folder and verifies each, and install() copies them beside their targets before
 * renaming any into place. The calls must come in that order, because install() and
 * saveElsewhere() read the control_ that check() filled and the files that download() left, and
 * install() refuses to run unless downloaded_ is set. Each public step clears error_ first, and
 * fail() records the message that errorText() returns.
 */
#include "ui/WebUpdate.h"

#include "frame/QXProg.h"
#include "platform/net/HttpClient.h"
#include "platform/system/AtomicFile.h"
#include "platform/system/IniFile.h"
#include "platform/system/SpecialFolders.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>
#include <vector>

namespace {

// Used whenever setup.ini gives no UpdateURL or an empty one.
constexpr const char* DefaultControlUrl = "https://update.example.org/zeitbuch/zeitbuch-update.txt";

QString quoted(const QString& text)
{
    return QStringLiteral("„") + text + QStringLiteral("“");
}

QString withoutTrailingSlash(const QString& folder)
{
    // cleanPath already drops a trailing slash except for the root, so "/" stays "/" because of
    // the size check.
    QString result = QDir::cleanPath(folder);
    if (result.size() > 1 && result.endsWith(QLatin1Char('/')))
        result.chop(1);
    return result;
}

void replaceFirst(QString& text, const QString& what, const QString& by)
{
    // Case-insensitive, so "{app}" in a control file matches as well as "{APP}".
    const qsizetype at = text.indexOf(what, 0, Qt::CaseInsensitive);
    if (at >= 0)
        text.replace(at, what.size(), by);
}

bool copyInto(QFile& source, AtomicFile& target)
{
    QByteArray chunk;
    // read() returns an empty array both at the end and on a read error, so the error is told
    // apart only by the check after the loop; an empty source copies nothing and succeeds.
    while (!(chunk = source.read(1024 * 1024)).isEmpty()) {
        if (!target.write(chunk))
            return false;
    }
    return source.error() == QFile::NoError;
}

// The target's path inside the installation, without its prefix.
QString relativeTarget(const QString& target)
{
    // Drops everything up to and including the first "/", e.g. "{APP}/hilfe/x.chm" becomes
    // "hilfe/x.chm".
    return target.section(QLatin1Char('/'), 1);
}

} // namespace

WebUpdate::WebUpdate(const Config& config) : config_(config) {}

WebUpdate::Config WebUpdate::defaultConfig()
{
    Config config;
    config.programName = QXProgObj->PName;
    config.currentVersion = QXProgObj->PVersion;
    config.programFile = QXProgObj->ProgFile();
    config.tempDir = QXProgObj->TMPDir;
    const QString configured = IniFile(QXProgObj->ProgDir() + QStringLiteral("setup.ini"))
                                   .ReadString(QStringLiteral("SETUP"), QStringLiteral("UpdateURL"), QString());
    config.controlUrl = QUrl(configured.isEmpty() ? QString::fromLatin1(DefaultControlUrl) : configured);
    config.saveDir = SpecialFolders::path(SpecialFolders::Folder::Documents);
    return config;
}

void WebUpdate::WebUpdateConvertPrefix(QString& path, const QString& programFile)
{
    // For a programFile "/opt/zb/zeitbuch" appDir is "/opt/zb" and parentDir "/opt", so
    // "{PARENTAPPDIR}/x" becomes "/opt/x".
    const QString appDir = withoutTrailingSlash(QFileInfo(programFile).absolutePath());
    const QString parentDir = withoutTrailingSlash(QFileInfo(appDir).absolutePath());
    replaceFirst(path, QStringLiteral("{APP}"), appDir);
    replaceFirst(path, QStringLiteral("{APPDIR}"), appDir);
    replaceFirst(path, QStringLiteral("{PARENTAPPDIR}"), parentDir);
}

WebUpdate::Check WebUpdate::check(HttpClient& http)
{
    // Both are reset first, so after a failed check control() is empty and a later download()
    // finds no files.
    error_.clear();
    control_ = UpdateControl();
    QByteArray text;
    if (!http.get(config_.controlUrl, UpdateControl::MaxControlBytes, text)) {
        fail(http.errorText());
        // Only 404 and 410 count as "no control file there"; every other failure, including a
        // missing connection, is Unreachable.
        return http.httpStatus() == 404 || http.httpStatus() == 410 ? Check::NotFound : Check::Unreachable;
    }
    QString reason;
    if (!UpdateControl::parse(text, control_, &reason)) {
        fail(QStringLiteral("Die Update-Steuerdatei des Servers ist beschädigt: ") + reason);
        return Check::Damaged;
    }
    bool ok = false;
    // The sign of order decides the result below: positive means the server's version is newer.
    const int order = CompareVersions(control_.version, config_.currentVersion, &ok);
    if (!ok) {
        fail(QStringLiteral("Die eigene Versionsnummer %1 ist ungültig.").arg(quoted(config_.currentVersion)));
        return Check::Damaged;
    }
    // Checked only after both versions were found valid, so a control file without files reports
    // NoFiles whatever its version.
    if (control_.files.isEmpty())
        return Check::NoFiles;
    return order > 0 ? Check::Newer : order == 0 ? Check::Same : Check::Older;
}

QString WebUpdate::downloadFolder() const
{
    return QDir(config_.tempDir).filePath(QStringLiteral("Update"));
}

QString WebUpdate::downloadedFile(int index) const
{
    // Local names are built only from the index, e.g. "<tempDir>/Update/0.download", so the
    // server's file names never become local paths.
    return QDir(downloadFolder()).filePath(QString::number(index) + QStringLiteral(".download"));
}

bool WebUpdate::download(HttpClient& http)
{
    error_.clear();
    downloaded_ = false;
    bytesBefore_ = 0;
    if (config_.tempDir.isEmpty())
        return fail(QStringLiteral("Das Programm hat keinen eigenen Ordner für temporäre Dateien."));
    QDir folder(downloadFolder());
    // Leftovers of an earlier run are removed before anything is loaded.
    folder.removeRecursively();
    if (!QDir().mkpath(folder.path()))
        return fail(QStringLiteral("Der temporäre Ordner %1 kann nicht angelegt werden.").arg(quoted(folder.path())));
    for (int i = 0; i < control_.files.size(); ++i) {
        const UpdateControl::File& file = control_.files.at(i);
        // Set before the file is loaded, and kept atomic together with bytesBefore_, so another
        // thread can show progress while this one downloads.
        fileIndex_ = i;
        QUrl relative;
        relative.setPath(file.name);
        const QString local = downloadedFile(i);
        QByteArray sha256;
        if (!http.download(config_.controlUrl.resolved(relative), local, file.size, &sha256)) {
            // On every failure the whole folder goes, so no part of a download remains for
            // install().
            folder.removeRecursively();
            return fail(http.errorText());
        }
        // The size is compared again on disk and the SHA-256 reported by the client must equal the
        // control file's value.
        if (QFileInfo(local).size() != file.size || sha256 != file.sha256) {
            folder.removeRecursively();
            return fail(QStringLiteral("Die Datei %1 ist unvollständig oder beschädigt angekommen "
                                       "(Größe oder Prüfsumme stimmen nicht).")
                            .arg(quoted(file.name)));
        }
        // Added only after the file passed its checks, so bytesBefore_ never counts a file that is
        // still loading.
        bytesBefore_ += file.size;
    }
    downloaded_ = true;
    return true;
}

WebUpdate::Install WebUpdate::install()
{
    error_.clear();
    if (!downloaded_) {
        fail(QStringLiteral("Es liegt kein vollständiger Download vor."));
        return Install::Failed;
    }
    // Every file is prepared beside its target first; only then are they renamed into place.
    std::vector<std::unique_ptr<AtomicFile>> staged;
    QStringList targets;
    bool prepared = true;
    // prepared is part of the condition, so staging stops at the first file that cannot be
    // prepared; that file is still pushed below.
    for (int i = 0; i < control_.files.size() && prepared; ++i) {
        QString target = control_.files.at(i).target;
        WebUpdateConvertPrefix(target, config_.programFile);
        targets.append(target);
        QFile source(downloadedFile(i));
        auto file = std::make_unique<AtomicFile>(target);
        // Creates the target's folder, opens the downloaded copy and an AtomicFile for the target,
        // then copies; any false ends preparation.
        prepared = QDir().mkpath(QFileInfo(target).absolutePath()) && source.open(QIODevice::ReadOnly)
            && file->open() && copyInto(source, *file);
        staged.push_back(std::move(file));
    }
    if (!prepared) {
        // Every staged file is dropped without commit(), so no installed file has been replaced
        // when the fallback runs.
        staged.clear();
        return saveElsewhere() ? Install::Saved : Install::Failed;
    }
    // Renaming starts only once every file is staged; targets runs parallel to staged and names
    // the file in the message.
    for (size_t i = 0; i < staged.size(); ++i) {
        if (!staged[i]->commit()) {
            fail(QStringLiteral("Die Datei %1 konnte nicht ersetzt werden: %2")
                     .arg(quoted(targets.value(static_cast<qsizetype>(i))), staged[i]->errorString()));
            return Install::Failed;
        }
    }
    // The downloaded copies are removed only after every commit succeeded.
    QDir(downloadFolder()).removeRecursively();
    return Install::Replaced;
}

bool WebUpdate::saveElsewhere()
{
    // E.g. "<Documents>/Zeitbuch Update 2.1", built from programName and the version in the
    // control file.
    const QString folder = QDir(config_.saveDir)
                               .filePath(config_.programName + QStringLiteral(" Update ") + control_.version);
    for (int i = 0; i < control_.files.size(); ++i) {
        const QString target = QDir(folder).filePath(relativeTarget(control_.files.at(i).target));
        QFile source(downloadedFile(i));
        AtomicFile file(target);
        // Any failure in folder creation, opening, copying or commit ends the fallback with one
        // message naming the save folder.
        if (!QDir().mkpath(QFileInfo(target).absolutePath()) || !source.open(QIODevice::ReadOnly) || !file.open()
            || !copyInto(source, file) || !file.commit())
            return fail(QStringLiteral("Die neue Version kann weder installiert noch im Ordner %1 gespeichert werden.")
                            .arg(quoted(folder)));
    }
    // Set only on success, and the download folder is removed only then.
    savedFolder_ = folder;
    QDir(downloadFolder()).removeRecursively();
    return true;
}

QUrl WebUpdate::infoUrl() const
{
    // The report goes to "download_update.php" beside the control file, with program name and
    // version as query PG and PV.
    QUrl url = config_.controlUrl.resolved(QUrl(QStringLiteral("download_update.php")));
    url.setQuery(QString::fromLatin1(HttpClient::query(
                     {{QStringLiteral("PG"), config_.programName}, {QStringLiteral("PV"), config_.currentVersion}})),
                 QUrl::StrictMode);
    return url;
}

void WebUpdate::sendUpdateInfo(HttpClient& http) const
{
    QByteArray ignored;
    // The response and its success are ignored; at most 4096 bytes are read.
    http.get(infoUrl(), 4096, ignored);
}

bool WebUpdate::fail(const QString& text)
{
    // Returns false so callers can write "return fail(...)".
    error_ = text;
    return false;
}
