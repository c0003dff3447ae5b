// The restore of a ZIP backup beside Info-ZIP's unzip of the same archive, in one run, in two
// shapes of database folder:
//   many:  an event table and 20,000 small documents (1 to 4 KB) in one folder
//          (ZB_BENCH_RESTORE_FILES sets the number), where work per file shows;
//   large: an event table and about 1 GB of documents (pictures, PDFs, office files;
//          ZB_BENCH_RESTORE_MB sets the size in MB), where work per byte shows.
// Each folder is packed as the backup packs it; then the restore (checks, extraction into a
// temporary folder, everything on the disk, the event table opened, the database folder
// replaced) and `unzip -q` unpack it into fresh data folders, five times each in turns; medians.
// unzip's files are put on the disk within its time as the restore puts its own (one syncfs).
// After every turn both trees are compared with the archive (every file, its size, nothing
// more): a side that unpacked anything else, or exited with an error, fails the run.
// ZB_BENCH_DIR chooses the scratch folder. Target: the restore takes at most twice as long as unzip.
// Run: bench_restore [many|large]   (both without an argument)
#include "ChronicleGenerator.h"
#include "Interleaved.h"
#include "Missed.h"
#include "SyncedOutput.h"
#include "database/DBFolderBackup.h"
#include "database/DBZipRestore.h"
#include "platform/archive/ZipArchive.h"
#include "platform/dataset/PresenceLock.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>

#include <numeric>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

constexpr int kRuns = 5;

struct Kind {
    const char* folderFile; // "<event folder>/<name>"
    qint64 size;
    bool compressible;
};

// Pictures do not shrink; PDFs and office files do, in part.
const Kind kKinds[] = {
    {"Foto.jpg", 3 * 1024 * 1024, false},
    {"Plan.pdf", 1536 * 1024, true},
    {"Brief.doc", 512 * 1024, true},
    {"Bild.png", 1024 * 1024, false},
};

void fill(QByteArray& bytes, quint64 seed, bool compressible)
{
    quint64 x = seed * 0x9E3779B97F4A7C15ULL + 1;
    auto* words = reinterpret_cast<quint64*>(bytes.data());
    const qsizetype count = bytes.size() / 8;
    for (qsizetype i = 0; i < count; ++i) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        // Text-like: a small alphabet in every byte, which deflate packs to about half.
        words[i] = compressible ? (x & 0x0F0F0F0F0F0F0F0FULL) | 0x6060606060606060ULL : x;
    }
}

qint64 makeDatabase(const QString& folder, qint64 targetBytes)
{
    QDir().mkpath(folder + QStringLiteral("/Dokumente"));
    // A real event table: the backup takes table files as engine snapshots.
    ChronicleGenerator::writeChronicle(folder + QLatin1Char('/'), 5000);
    qint64 written = QFileInfo(folder + QStringLiteral("/zeitbuch.dat")).size();
    for (int event = 0; written < targetBytes; ++event) {
        const QString eventDir = folder + QStringLiteral("/Dokumente/%1").arg(1000 + event);
        QDir().mkpath(eventDir);
        for (const Kind& kind : kKinds) {
            QByteArray bytes(kind.size, Qt::Uninitialized);
            fill(bytes, quint64(event) * 7 + quint64(kind.size), kind.compressible);
            QFile file(eventDir + QLatin1Char('/') + QString::fromUtf8(kind.folderFile));
            if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
                return -1;
            written += bytes.size();
        }
    }
    return written;
}

// count small text documents in one folder.
qint64 makeManyDocuments(const QString& folder, int count)
{
    const QString documents = folder + QStringLiteral("/Dokumente/Alle/");
    QDir().mkpath(documents);
    ChronicleGenerator::writeChronicle(folder + QLatin1Char('/'), 5000);
    qint64 written = QFileInfo(folder + QStringLiteral("/zeitbuch.dat")).size();
    for (int i = 0; i < count; ++i) {
        QByteArray bytes(1024 + (i * 37) % 3072, Qt::Uninitialized);
        fill(bytes, quint64(i), true);
        QFile file(documents + QStringLiteral("Dokument%1.txt").arg(i, 5, 10, QLatin1Char('0')));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return -1;
        written += bytes.size();
    }
    return written;
}

bool restoreInto(const QString& archive, const QString& dataDir)
{
    DBZipRestore restore;
    const bool usable = QDir().mkpath(dataDir) && restore.open(archive) && restore.checkSize(dataDir);
    if (usable && restore.restore(dataDir) == DBZipRestore::Outcome::Done)
        return true;
    std::fprintf(stderr, "restore failed: %s\n", qPrintable(restore.error()));
    return false;
}

// unzip's files are made durable as the restore makes its own (one syncfs), inside its time.
bool unzipInto(const QString& archive, const QString& dataDir)
{
    QProcess unzip;
    unzip.setProcessChannelMode(QProcess::ForwardedChannels);
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-q"), archive, QStringLiteral("-d"), dataDir});
    const bool exited = unzip.waitForFinished(-1) && unzip.exitStatus() == QProcess::NormalExit;
    if (!exited || unzip.exitCode() != 0) {
        std::fprintf(stderr, "unzip failed: %s\n",
                     exited ? qPrintable(QStringLiteral("exit status %1").arg(unzip.exitCode()))
                            : qPrintable(unzip.errorString()));
        return false;
    }
    if (SyncedOutput::tree(dataDir))
        return true;
    std::fprintf(stderr, "unzip's folder %s cannot be synced: %s\n", qPrintable(dataDir), std::strerror(errno));
    return false;
}

// Relative path and size of every file below folder.
using Tree = QMap<QString, qint64>;

qint64 bytesOf(const Tree& tree)
{
    return std::accumulate(tree.cbegin(), tree.cend(), qint64(0));
}

Tree treeOf(const QString& folder)
{
    Tree tree;
    QDirIterator files(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QFileInfo file = files.nextFileInfo();
        tree.insert(QDir(folder).relativeFilePath(file.filePath()), file.size());
    }
    return tree;
}

// What the archive holds: every file entry with its unpacked size.
Tree packedTree(const QString& archive)
{
    ZipArchive zip;
    Tree tree;
    if (!zip.open(archive))
        return tree;
    for (const ZipEntry& entry : zip.entries())
        if (!entry.isDirectory)
            tree.insert(entry.name, entry.size);
    return tree;
}

// True when folder holds exactly the packed files with their sizes; otherwise says what differs.
// withPresence: the side opened the database, whose presence lock file may lie beside them.
bool unpackedAsPacked(const char* side, const QString& folder, const Tree& packed, bool withPresence = false)
{
    Tree unpacked = treeOf(folder);
    unpacked.removeIf([&](const auto& file) {
        return withPresence && !packed.contains(file.key()) &&
               PresenceLock::isLockFileName(QFileInfo(file.key()).fileName());
    });
    if (unpacked == packed)
        return true;
    QStringList differing;
    for (auto it = packed.cbegin(); it != packed.cend() && differing.size() < 5; ++it)
        if (unpacked.value(it.key(), -1) != it.value())
            differing << QStringLiteral("%1 (%2 of %3 bytes)").arg(it.key()).arg(unpacked.value(it.key(), -1)).arg(it.value());
    for (auto it = unpacked.cbegin(); it != unpacked.cend() && differing.size() < 5; ++it)
        if (!packed.contains(it.key()))
            differing << it.key() + QStringLiteral(" (not packed)");
    std::fprintf(stderr, "%s unpacked %lld files of %lld bytes, packed were %lld files of %lld bytes: %s\n", side,
                 static_cast<long long>(unpacked.size()), static_cast<long long>(bytesOf(unpacked)),
                 static_cast<long long>(packed.size()), static_cast<long long>(bytesOf(packed)),
                 qPrintable(differing.join(QStringLiteral(", "))));
    return false;
}

void printRow(const char* name, double seconds, double megabytes, int files)
{
    std::printf("%-24s %8.2f %10.0f %10.0f\n", name, seconds, megabytes / seconds, files / seconds);
}

// Packs the database folder "Quelle/Musterschule" below root, restores it and unzips it in
// turns, each into a fresh data folder that is checked against the archive and then removed,
// and prints the medians side by side; false when a step fails or a side unpacked anything but
// what was packed. A missed target clears met.
bool restoreBesideUnzip(const QString& title, const QString& root, qint64 bytes, bool& met)
{
    const QString archive = root + QStringLiteral("Sicherung.zip");
    const DBFolderBackup::Job job{archive, root + QStringLiteral("Quelle/"), QStringLiteral("Musterschule"),
                                  QStringLiteral("VURirerizizevazod"), DBFolderBackup::masks(true)};
    const DBFolderBackup::Result packed = DBFolderBackup::write(job);
    if (packed.outcome != DBFolderBackup::Outcome::Done) {
        std::fprintf(stderr, "backup failed: %s\n", qPrintable(packed.error));
        return false;
    }
    const Tree packedFiles = packedTree(archive);
    if (packedFiles.size() != packed.fileCount) {
        std::fprintf(stderr, "the archive lists %lld files, the backup packed %d\n",
                     static_cast<long long>(packedFiles.size()), packed.fileCount);
        return false;
    }

    const QString restoreDir = root + QStringLiteral("Wiederhergestellt/");
    const QString unzipDir = root + QStringLiteral("unzip/");
    Interleaved times;
    const bool done = times.run(
        kRuns, [&] { return restoreInto(archive, restoreDir); }, [&] { return unzipInto(archive, unzipDir); },
        [&](int) {
            const bool restored = unpackedAsPacked("the restore", restoreDir, packedFiles, true);
            const bool unzipped = unpackedAsPacked("unzip", unzipDir, packedFiles);
            return restored && unzipped && QDir(restoreDir).removeRecursively() && QDir(unzipDir).removeRecursively();
        });
    if (!done)
        return false;

    const double unpackedMb = double(bytes) / (1024 * 1024);
    std::printf("-- %s: %d files, %.0f MB unpacked, %.0f MB packed; every run's tree checked against the archive\n",
                qPrintable(title), packed.fileCount, unpackedMb, double(QFile(archive).size()) / (1024 * 1024));
    std::printf("%-24s %8s %10s %10s\n", "", "s", "MB/s", "files/s");
    printRow("restore (DBZipRestore)", times.oursMedian(), unpackedMb, packed.fileCount);
    printRow("unzip -q, synced", times.referenceMedian(), unpackedMb, packed.fileCount);
    const double ratio = times.oursMedian() / times.referenceMedian();
    const bool ratioMet = ratio <= 2;
    met = met && ratioMet;
    std::printf("restore / unzip: %.2fx (target: at most 2x)%s\n", ratio, missedMark(ratioMet));
    times.printRuns({"restore", "unzip"});
    std::printf("\n");
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString only = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (!only.isEmpty() && only != QLatin1String("many") && only != QLatin1String("large")) {
        std::fprintf(stderr, "unknown case %s (many, large)\n", qPrintable(only));
        return 2;
    }
    const QString base = qEnvironmentVariable("ZB_BENCH_DIR", QDir::tempPath());
    const auto scratch = [&base]() {
        auto dir = std::make_unique<QTemporaryDir>(base + QStringLiteral("/zb-bench-restore-XXXXXX"));
        if (!dir->isValid())
            std::fprintf(stderr, "no scratch folder in %s\n", qPrintable(base));
        return dir;
    };
    const int count = qEnvironmentVariableIsSet("ZB_BENCH_RESTORE_FILES") ? qEnvironmentVariableIntValue("ZB_BENCH_RESTORE_FILES") : 20000;
    const qint64 mb = qEnvironmentVariableIsSet("ZB_BENCH_RESTORE_MB") ? qEnvironmentVariableIntValue("ZB_BENCH_RESTORE_MB") : 1024;
    QStringList sizes;
    if (only != QLatin1String("large"))
        sizes.append(QStringLiteral("%1 small documents").arg(count));
    if (only != QLatin1String("many"))
        sizes.append(QStringLiteral("%1 MB of documents").arg(mb));
    std::printf("== ZIP restore: DBZipRestore vs unzip -q of the same archive, %s, %d runs each in turns, medians\n",
                qPrintable(sizes.join(QStringLiteral(", then "))), kRuns);
    std::fflush(stdout);
    bool met = true;
    bool ran = true;
    if (only.isEmpty() || only == QLatin1String("many")) {
        const auto dir = scratch();
        const QString root = dir->path() + QLatin1Char('/');
        const QString title = QStringLiteral("%1 small documents in one folder").arg(count);
        const qint64 bytes = dir->isValid() ? makeManyDocuments(root + QStringLiteral("Quelle/Musterschule"), count) : -1;
        if (bytes < 0 || !restoreBesideUnzip(title, root, bytes, met)) {
            printFailed(qPrintable(QStringLiteral("restore beside unzip, ") + title));
            ran = false;
        }
    }
    if (only.isEmpty() || only == QLatin1String("large")) {
        const auto dir = scratch();
        const QString root = dir->path() + QLatin1Char('/');
        const QString title = QStringLiteral("large documents");
        const qint64 bytes = dir->isValid() ? makeDatabase(root + QStringLiteral("Quelle/Musterschule"), mb * 1024 * 1024) : -1;
        if (bytes < 0 || !restoreBesideUnzip(title, root, bytes, met)) {
            printFailed(qPrintable(QStringLiteral("restore beside unzip, ") + title));
            ran = false;
        }
    }
    return exitStatus(ran, met);
}
