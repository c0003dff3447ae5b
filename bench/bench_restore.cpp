// The restore of a ZIP backup beside Info-ZIP's unzip of the same archive, in one run, in two
// shapes of database folder:
//   many:  an event table and 20,000 small documents (1 to 4 KB) in one folder
//          (ZB_BENCH_RESTORE_FILES sets the number), where work per file shows;
//   large: an event table and about 1 GB of documents (pictures, PDFs, office files;
//          ZB_BENCH_RESTORE_MB sets the size in MB), where work per byte shows.
// Each folder is packed as the backup packs it; then the restore (checks, extraction into a
// temporary folder, everything on the disk, the event table opened, the database folder
// replaced) and `unzip -q` unpack it into fresh data folders, five times each in turns; medians.
// ZB_BENCH_DIR chooses the scratch folder. Target: the restore takes at most twice as long as unzip.
// Run: bench_restore [many|large]   (both without an argument)
#include "ChronicleGenerator.h"
#include "Interleaved.h"
#include "Missed.h"
#include "database/DBFolderBackup.h"
#include "database/DBZipRestore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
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

bool unzipInto(const QString& archive, const QString& dataDir)
{
    const int status =
        QProcess::execute(QStringLiteral("unzip"), {QStringLiteral("-q"), archive, QStringLiteral("-d"), dataDir});
    if (status != 0)
        std::fprintf(stderr, "unzip failed with %d\n", status);
    return status == 0;
}

void printRow(const char* name, double seconds, double megabytes, int files)
{
    std::printf("%-24s %8.2f %10.0f %10.0f\n", name, seconds, megabytes / seconds, files / seconds);
}

// Packs the database folder "Quelle/Musterschule" below root, restores it and unzips it in
// turns, each into a fresh data folder removed afterwards, and prints the medians side by
// side; false when a step fails. A missed target clears met.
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

    const QString restoreDir = root + QStringLiteral("Wiederhergestellt/");
    const QString unzipDir = root + QStringLiteral("unzip/");
    Interleaved times;
    const bool done = times.run(
        kRuns, [&] { return restoreInto(archive, restoreDir); }, [&] { return unzipInto(archive, unzipDir); },
        [&](int) { return QDir(restoreDir).removeRecursively() && QDir(unzipDir).removeRecursively(); });
    if (!done)
        return false;

    const double unpackedMb = double(bytes) / (1024 * 1024);
    std::printf("-- %s: %d files, %.0f MB unpacked, %.0f MB packed\n", qPrintable(title), packed.fileCount, unpackedMb,
                double(QFile(archive).size()) / (1024 * 1024));
    std::printf("%-24s %8s %10s %10s\n", "", "s", "MB/s", "files/s");
    printRow("restore (DBZipRestore)", times.oursMedian(), unpackedMb, packed.fileCount);
    printRow("unzip -q", times.referenceMedian(), unpackedMb, packed.fileCount);
    const double ratio = times.oursMedian() / times.referenceMedian();
    const bool ratioMet = ratio <= 2;
    met = met && ratioMet;
    std::printf("restore / unzip: %.2fx (target: at most 2x)%s\n", ratio, missedMark(ratioMet));
    times.printRuns("unzip");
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
    if (only.isEmpty() || only == QLatin1String("many")) {
        const auto dir = scratch();
        const QString root = dir->path() + QLatin1Char('/');
        const qint64 bytes = dir->isValid() ? makeManyDocuments(root + QStringLiteral("Quelle/Musterschule"), count) : -1;
        if (bytes < 0 || !restoreBesideUnzip(QStringLiteral("%1 small documents in one folder").arg(count), root, bytes, met))
            return 1;
    }
    if (only.isEmpty() || only == QLatin1String("large")) {
        const auto dir = scratch();
        const QString root = dir->path() + QLatin1Char('/');
        const qint64 bytes = dir->isValid() ? makeDatabase(root + QStringLiteral("Quelle/Musterschule"), mb * 1024 * 1024) : -1;
        if (bytes < 0 || !restoreBesideUnzip(QStringLiteral("large documents"), root, bytes, met))
            return 1;
    }
    return met ? 0 : 1;
}
