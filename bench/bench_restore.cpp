// The restore of a ZIP backup beside Info-ZIP's unzip of the same archive, one run each.
// A database folder with an event table and documents (pictures, PDFs, office files; about
// 1 GB, ZB_BENCH_RESTORE_MB sets the size in MB) is packed as the backup packs it; then the
// restore (checks, extraction into a temporary folder, replacing the database folder) and
// `unzip -q` unpack it into fresh data folders. ZB_BENCH_DIR chooses the scratch folder.
// Run: bench_restore
#include "ChronicleGenerator.h"
#include "database/DBFolderBackup.h"
#include "database/DBZipRestore.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {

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

double seconds(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e9;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const qint64 mb = qEnvironmentVariableIsSet("ZB_BENCH_RESTORE_MB") ? qEnvironmentVariableIntValue("ZB_BENCH_RESTORE_MB") : 1024;
    const QString base = qEnvironmentVariable("ZB_BENCH_DIR", QDir::tempPath());
    QTemporaryDir scratch(base + QStringLiteral("/zb-bench-restore-XXXXXX"));
    if (!scratch.isValid()) {
        std::fprintf(stderr, "no scratch folder in %s\n", qPrintable(base));
        return 1;
    }
    const QString root = scratch.path() + QLatin1Char('/');
    const qint64 bytes = makeDatabase(root + QStringLiteral("Quelle/Musterschule"), mb * 1024 * 1024);
    if (bytes < 0)
        return 1;
    const QString archive = root + QStringLiteral("Sicherung.zip");
    const DBFolderBackup::Job job{archive, root + QStringLiteral("Quelle/"), QStringLiteral("Musterschule"),
                                  QStringLiteral("VURirerizizevazod"), DBFolderBackup::masks(true)};
    const DBFolderBackup::Result packed = DBFolderBackup::write(job);
    if (packed.outcome != DBFolderBackup::Outcome::Done) {
        std::fprintf(stderr, "backup failed: %s\n", qPrintable(packed.error));
        return 1;
    }

    const QString restoreDir = root + QStringLiteral("Wiederhergestellt/");
    QDir().mkpath(restoreDir);
    QElapsedTimer timer;
    timer.start();
    DBZipRestore restore;
    const bool usable = restore.open(archive) && restore.checkSize(restoreDir);
    const DBZipRestore::Outcome outcome = usable ? restore.restore(restoreDir) : DBZipRestore::Outcome::Failed;
    const double ours = seconds(timer);
    if (outcome != DBZipRestore::Outcome::Done) {
        std::fprintf(stderr, "restore failed: %s\n", qPrintable(restore.error()));
        return 1;
    }

    const QString unzipDir = root + QStringLiteral("unzip/");
    QDir().mkpath(unzipDir);
    timer.restart();
    const int unzipStatus = QProcess::execute(QStringLiteral("unzip"), {QStringLiteral("-q"), archive, QStringLiteral("-d"), unzipDir});
    const double theirs = seconds(timer);
    if (unzipStatus != 0) {
        std::fprintf(stderr, "unzip failed with %d\n", unzipStatus);
        return 1;
    }

    const double unpackedMb = double(bytes) / (1024 * 1024);
    std::printf("Restore of a ZIP backup: %d files, %.0f MB unpacked, %.0f MB packed\n", packed.fileCount,
                unpackedMb, double(QFile(archive).size()) / (1024 * 1024));
    std::printf("%-24s %8s %10s\n", "", "s", "MB/s");
    std::printf("%-24s %8.2f %10.0f\n", "restore (DBZipRestore)", ours, unpackedMb / ours);
    std::printf("%-24s %8.2f %10.0f\n", "unzip -q", theirs, unpackedMb / theirs);
    std::printf("restore / unzip: %.2fx\n", ours / theirs);
    return 0;
}
