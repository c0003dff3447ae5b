// The ZIP backup of a database folder with documents beside Info-ZIP's "zip -r -6" of the same
// folder, in one run. The folder holds a generated chronicle of 5,000 events and about 1 GB of
// documents of the kinds a school keeps: pictures (JPEG/PNG, incompressible), PDFs and old
// office files (compressible), new office files (already ZIP-compressed), many small text
// files and a few large videos. The same seed gives the same folder on every run.
//   ZB_BENCH_BACKUP_MB=<megabytes>   size of the documents (default 1024; 50 for a quick run)
// The generated folder is removed at the end.
// Run: bench_backup [--benchmark_filter=...]
#include "ChronicleGenerator.h"

#include "database/DBFolderBackup.h"

#include <benchmark/benchmark.h>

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

struct Folder {
    QTemporaryDir dir;
    QString dataDir;
    qint64 bytes = 0;
};

Folder* folder = nullptr;

void BM_Backup_Engine(benchmark::State& state)
{
    const QString archive = folder->dir.filePath(QStringLiteral("engine.zip"));
    qint64 size = 0;
    for (auto _ : state) {
        QFile::remove(archive);
        const DBFolderBackup::Job job{archive, folder->dataDir, kDatabase, QStringLiteral("VURirerizizevazod"),
                                      DBFolderBackup::masks(true)};
        const DBFolderBackup::Result result = DBFolderBackup::write(job);
        if (result.outcome != DBFolderBackup::Outcome::Done)
            state.SkipWithError(result.error.toUtf8().constData());
        size = QFileInfo(archive).size();
    }
    state.counters["MB_in"] = double(folder->bytes) / 1048576.0;
    state.counters["MB_zip"] = double(size) / 1048576.0;
    state.SetBytesProcessed(state.iterations() * folder->bytes);
}

void BM_Backup_InfoZip(benchmark::State& state)
{
    const QString archive = folder->dir.filePath(QStringLiteral("infozip.zip"));
    qint64 size = 0;
    for (auto _ : state) {
        QFile::remove(archive);
        QProcess zip;
        zip.setWorkingDirectory(folder->dataDir);
        zip.start(QStringLiteral("zip"), {QStringLiteral("-r"), QStringLiteral("-6"), QStringLiteral("-q"), archive,
                                          kDatabase});
        if (!zip.waitForFinished(-1) || zip.exitCode() != 0)
            state.SkipWithError("zip failed");
        size = QFileInfo(archive).size();
    }
    state.counters["MB_in"] = double(folder->bytes) / 1048576.0;
    state.counters["MB_zip"] = double(size) / 1048576.0;
    state.SetBytesProcessed(state.iterations() * folder->bytes);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const char* env = std::getenv("ZB_BENCH_BACKUP_MB");
    const qint64 megabytes = env ? qMax<qint64>(1, QByteArray(env).toLongLong()) : 1024;
    Folder generated;
    if (!generated.dir.isValid())
        return 1;
    generated.dataDir = generated.dir.path() + QStringLiteral("/Daten/");
    std::fprintf(stderr, "Generating %lld MB of documents ...\n", static_cast<long long>(megabytes));
    generated.bytes = generate(generated.dataDir, megabytes);
    folder = &generated;

    benchmark::RegisterBenchmark("Backup_Engine", BM_Backup_Engine)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Backup_InfoZip", BM_Backup_InfoZip)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    folder = nullptr;
    return 0; // the temporary folder goes with `generated`
}
