// The ZIP backup of a database folder with documents beside Info-ZIP's "zip -r -6" of the same
// folder, told to store as they are exactly the formats the backup stores as they are (both
// deflate at level 6 and leave JPEG, MP4 and the like alone). The folder holds a generated
// chronicle of 5,000 events and about 1 GB of documents of the kinds a school keeps: pictures
// (JPEG/PNG, incompressible), PDFs and old office files (compressible), new office files
// (already ZIP-compressed), many small text files and a few large videos. The same seed gives
// the same folder on every run. Five runs each, the backup and zip in turns; medians. The backup
// syncs its archive before it ends; zip's archive is synced the same way within zip's time.
// Target: the backup takes at most the time of zip (1.0x); the exit status is non-zero when it
// takes longer or a run fails.
//   ZB_BENCH_BACKUP_MB=<megabytes>   size of the documents (default 1024; 50 for a quick run)
// The generated folder is removed at the end.
// Run: bench_backup
#include "ChronicleGenerator.h"
#include "Interleaved.h"
#include "Missed.h"
#include "SyncedOutput.h"

#include "database/DBFolderBackup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace {

const QString kDatabase = QStringLiteral("Musterschule");

// xorshift64*: fast enough that generating a gigabyte costs little beside compressing it.
struct Random {
    quint64 state;
    quint64 next()
    {
        state ^= state >> 12;
        state ^= state << 25;
        state ^= state >> 27;
        return state * 2685821657736338717ull;
    }
    int below(int n) { return int(next() % quint64(n)); }
};

QByteArray noise(Random& random, qint64 size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    char* p = bytes.data();
    for (qint64 i = 0; i + 8 <= size; i += 8) {
        const quint64 v = random.next();
        memcpy(p + i, &v, 8);
    }
    return bytes;
}

// Text with the repetition of real documents: words from a small vocabulary, some markup.
QByteArray prose(Random& random, qint64 size)
{
    static const char* const words[] = {
        "Schule", "Klasse", "Elternabend", "Sportfest", "Zeugnis", "Lehrer", "Schüler", "Ausflug",
        "Konferenz", "Projekt", "Woche", "Termin", "Aula", "Turnhalle", "Mathematik", "Deutsch",
        "und", "der", "die", "das", "mit", "für", "am", "im", "<<", ">>", "/Type", "/Page", "obj", "endobj",
        "1", "2", "3", "2024", "12.03.", "\n", "stream", "BT", "ET", "Tf", "0.5", "Td"};
    QByteArray text;
    text.reserve(size + 32);
    while (text.size() < size) {
        text.append(words[random.below(int(std::size(words)))]);
        text.append(' ');
        if (random.below(40) == 0)
            text.append(noise(random, 64 + random.below(512))); // embedded images and fonts
    }
    text.truncate(size);
    return text;
}

struct Kind {
    const char* suffix;
    bool compressible;
    int minKb;
    int maxKb;
    int shareOfTotal; // percent of the bytes
};

const Kind kinds[] = {
    {".jpg", false, 80, 4000, 35},    {".png", false, 20, 800, 5},      {".pdf", true, 100, 6000, 25},
    {".doc", true, 30, 900, 8},       {".docx", false, 20, 600, 5},     {".xlsx", false, 10, 300, 2},
    {".txt", true, 1, 20, 2},         {".mp4", false, 40000, 80000, 18},
};

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write the generated documents");
}

// The database folder below dataDir: the chronicle and the documents of its events.
qint64 generate(const QString& dataDir, qint64 megabytes)
{
    const QString db = dataDir + kDatabase + QLatin1Char('/');
    QDir().mkpath(db);
    ChronicleGenerator::writeChronicle(db, 5000);
    Random random{20250801};
    qint64 written = 0;
    int event = 0;
    for (const Kind& kind : kinds) {
        const qint64 budget = megabytes * 1024 * 1024 * kind.shareOfTotal / 100;
        qint64 used = 0;
        while (used < budget) {
            const qint64 size = qMin<qint64>(budget - used,
                                              1024LL * (kind.minKb + random.below(kind.maxKb - kind.minKb + 1)));
            const QString folder = db + QStringLiteral("Dokumente/{EVENT-%1}/").arg(event++ / 3);
            QDir().mkpath(folder);
            writeFile(folder + QStringLiteral("Dokument%1%2").arg(event).arg(QLatin1String(kind.suffix)),
                      kind.compressible ? prose(random, size) : noise(random, size));
            used += size;
        }
        written += used;
    }
    return written;
}

constexpr int kRuns = 5;

// The formats DBFolderBackup stores as they are, for zip -n. The backup matches them without
// regard to case, zip with, hence both spellings; storedAsOurs() checks the archive against it.
const QStringList& kStoredSuffixes = DBFolderBackup::storedSuffixes();

QString zipStoredSuffixes()
{
    QStringList list;
    for (const QString& suffix : kStoredSuffixes)
        list << QLatin1Char('.') + suffix << QLatin1Char('.') + suffix.toUpper();
    return list.join(QLatin1Char(':'));
}

// The entries of an archive as zipinfo lists them: name and method ("stor", "defN", ...).
QList<QPair<QString, QString>> methods(const QString& archive)
{
    QProcess zipinfo;
    zipinfo.start(QStringLiteral("zipinfo"), {QStringLiteral("-s"), archive});
    QList<QPair<QString, QString>> list;
    if (!zipinfo.waitForFinished(-1) || zipinfo.exitCode() != 0)
        return list;
    for (const QByteArray& line : zipinfo.readAllStandardOutput().split('\n')) {
        // "-rw-r--r--  3.0 unx   1234 bx defN 25-Aug-01 12:00 Musterschule/Dokumente/x.pdf"
        const QStringList fields = QString::fromUtf8(line).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (fields.size() >= 9 && fields.at(1).contains(QLatin1Char('.')))
            list.append({fields.mid(8).join(QLatin1Char(' ')), fields.at(5)});
    }
    return list;
}

// True when the backup stored exactly the files of kStoredSuffixes as they are, so that zip -n
// with that list does the same work; otherwise names the files that differ.
bool storedAsOurs(const QString& archive)
{
    const QList<QPair<QString, QString>> entries = methods(archive);
    QStringList differing;
    for (const auto& [name, method] : entries) {
        if (name.endsWith(QLatin1Char('/')))
            continue;
        const bool listed = kStoredSuffixes.contains(QFileInfo(name).suffix(), Qt::CaseInsensitive);
        if (listed != (method == QLatin1String("stor")))
            differing.append(name + QLatin1Char(' ') + method);
    }
    if (entries.isEmpty())
        differing.append(QStringLiteral("zipinfo listed nothing"));
    if (!differing.isEmpty())
        std::fprintf(stderr, "zip -n does not match what the backup stores as is: %s\n",
                     qPrintable(differing.mid(0, 5).join(QStringLiteral(", "))));
    return differing.isEmpty();
}

bool backUp(const QString& archive, const QString& dataDir)
{
    const DBFolderBackup::Job job{archive, dataDir, kDatabase, QStringLiteral("VURirerizizevazod"),
                                  DBFolderBackup::masks(true)};
    const DBFolderBackup::Result result = DBFolderBackup::write(job);
    if (result.outcome != DBFolderBackup::Outcome::Done)
        std::fprintf(stderr, "backup failed: %s\n", qPrintable(result.error));
    return result.outcome == DBFolderBackup::Outcome::Done;
}

bool infoZip(const QString& archive, const QString& dataDir)
{
    QProcess zip;
    zip.setWorkingDirectory(dataDir);
    zip.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The backup's masks leave out the presence file of the database engine, so zip does too.
    zip.start(QStringLiteral("zip"), {QStringLiteral("-r"), QStringLiteral("-6"), QStringLiteral("-q"),
                                      QStringLiteral("-n"), zipStoredSuffixes(), archive, kDatabase,
                                      QStringLiteral("-x"), kDatabase + QStringLiteral("/.zbpresence")});
    const bool done = zip.waitForFinished(-1) && zip.exitStatus() == QProcess::NormalExit && zip.exitCode() == 0;
    if (!done)
        std::fprintf(stderr, "zip failed with %d\n", zip.exitCode());
    return done && SyncedOutput::file(archive);
}

struct Archive {
    qint64 bytes = 0;
    int entries = 0;
};

Archive measure(const QString& file)
{
    Archive archive{QFileInfo(file).size(), 0};
    for (const auto& entry : methods(file))
        archive.entries += entry.first.endsWith(QLatin1Char('/')) ? 0 : 1;
    return archive;
}

void printRow(const char* name, double seconds, qint64 bytes, const Archive& archive)
{
    const double mb = double(bytes) / 1048576.0;
    std::printf("%-24s %8.2f %8.0f %12.1f %8d\n", name, seconds, mb / seconds, double(archive.bytes) / 1048576.0,
                archive.entries);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const char* env = std::getenv("ZB_BENCH_BACKUP_MB");
    const qint64 megabytes = env ? qMax<qint64>(1, QByteArray(env).toLongLong()) : 1024;
    QTemporaryDir dir;
    if (!dir.isValid()) {
        printFailed("backup beside zip: no scratch folder");
        return exitStatus(false, false);
    }
    const QString dataDir = dir.path() + QStringLiteral("/Daten/");
    std::printf("== ZIP backup: DBFolderBackup::write vs zip -r -6 -n <the %lld formats the backup stores as is>, "
                "%lld MB of documents and 5,000 events, %d runs each in turns, medians\n",
                static_cast<long long>(kStoredSuffixes.size()), static_cast<long long>(megabytes), kRuns);
    std::fflush(stdout);
    const qint64 bytes = generate(dataDir, megabytes);

    const QString ours = dir.filePath(QStringLiteral("backup.zip"));
    const QString theirs = dir.filePath(QStringLiteral("zip.zip"));
    Archive oursArchive;
    Archive theirsArchive;
    Interleaved times;
    const bool done = times.run(
        kRuns, [&] { return backUp(ours, dataDir); }, [&] { return infoZip(theirs, dataDir); },
        [&](int turn) {
            if (turn == 0) {
                oursArchive = measure(ours);
                theirsArchive = measure(theirs);
            }
            const bool usable = turn > 0 || storedAsOurs(ours);
            return QFile::remove(ours) && QFile::remove(theirs) && usable;
        });
    if (!done) {
        printFailed("backup beside zip");
        return exitStatus(false, false);
    }
    std::printf("%-24s %8s %8s %12s %8s\n", "", "s", "MB/s", "archive MB", "files");
    printRow("DBFolderBackup::write", times.oursMedian(), bytes, oursArchive);
    printRow("zip -r -6 -n ..., synced", times.referenceMedian(), bytes, theirsArchive);
    const double ratio = times.oursMedian() / times.referenceMedian();
    const bool met = ratio <= 1.0;
    std::printf("backup / zip: %.2fx (target: at most 1.0x)%s\n", ratio, missedMark(met));
    times.printRuns({"backup", "zip"});
    return exitStatus(true, met); // the generated folder goes with `dir`
}
