/*
 * Builds the data folder every backup test starts from and offers helpers that inspect a written
 * archive from outside. SetUp() creates the database "Musterschule" with two events, writes its
 * INI files, documents and a hidden folder, and adds a second database and links that point out of
 * the database folder. expectedNames() lists what a backup of that folder must contain, and run()
 * runs the external `unzip` and `sqlite3` tools behind unzipNames() and archivedEventCount().
 */
#include "BackupFolderFixture.h"

#include "platform/archive/ZipArchive.h"

#include <QDir>
#include <QFile>
#include <QProcess>

namespace {

QByteArray bulk(int size, char seed)
{
    // Fills size bytes from a linear congruential sequence started from seed, taking the top byte
    // of each state, so the same seed always yields the same contents.
    QByteArray bytes(size, Qt::Uninitialized);
    quint32 x = static_cast<quint32>(seed) * 2654435761u + 1;
    for (char& c : bytes) {
        x = x * 1664525u + 1013904223u;
        c = static_cast<char>(x >> 24);
    }
    return bytes;
}

} // namespace

void BackupFolderFixture::SetUp()
{
    DataModuleFixture::SetUp();
    makeDatabase(QStringLiteral("Musterschule"));
    addEvents(QStringLiteral("Musterschule"), {{QStringLiteral("Einschulung"),
                                                QDateTime(QDate(2024, 8, 31), QTime(9, 0)),
                                                QStringLiteral("Feier"),
                                                {}},
                                               {QStringLiteral("Sportfest"),
                                                QDateTime(QDate(2024, 9, 12), QTime(8, 0)),
                                                QStringLiteral("Sport"),
                                                {}}});
    const QString db = QStringLiteral("Daten/Musterschule/");
    temp.write(db + "schule.ini", "[Zeitbuch]\nBezeichnung=Chronik\n");
    temp.write(db + "zeitbuch.ini", "Feier\nSport\n");
    // Larger files built by bulk() give the archive real data, and different seeds keep their
    // contents different.
    temp.write(db + "Dokumente/E1/Plan.pdf", bulk(300 * 1024, 1));
    temp.write(db + "Dokumente/E1/Foto.JPG", bulk(200 * 1024, 2));
    temp.write(db + "Dokumente/E1/Bild.png", bulk(1000, 3));
    temp.write(db + "Dokumente/E2/Brief.doc", "Brief");
    temp.write(db + "Dokumente/E2/Grüße.txt", "Grüße");
    temp.write(db + "Dokumente/E2/notizen.TXT", "Notizen");
    temp.write(db + "Dokumente/E2/setup.exe", "MZ");
    temp.write(db + ".alt/vorher.txt", "versteckt");
    // "aussen" lies outside the database folder; the two links below point there.
    temp.write("aussen/geheim.txt", "geheim");
    temp.write("Daten/Andere/zeitbuch.dat", "andere");
    QFile::link(temp.file("aussen/geheim.txt"), dbDir() + "Dokumente/E2/verweis.txt");
    QFile::link(temp.file("aussen"), dbDir() + "Dokumente/Extern");
}

QStringList BackupFolderFixture::expectedNames()
{
    // The two links and the database "Andere" are absent, so a backup that follows a link out of
    // the folder or takes the neighbouring database does not match.
    return {QStringLiteral("Musterschule/zeitbuch.dat"),
            QStringLiteral("Musterschule/schule.ini"),
            QStringLiteral("Musterschule/zeitbuch.ini"),
            QStringLiteral("Musterschule/Dokumente/E2/Brief.doc"),
            QStringLiteral("Musterschule/Dokumente/E1/Foto.JPG"),
            QStringLiteral("Musterschule/.alt/vorher.txt"),
            QStringLiteral("Musterschule/Dokumente/E2/Grüße.txt"),
            QStringLiteral("Musterschule/Dokumente/E2/notizen.TXT"),
            QStringLiteral("Musterschule/Dokumente/E1/Plan.pdf"),
            // The documents go whole, whatever their extension.
            QStringLiteral("Musterschule/Dokumente/E1/Bild.png"),
            QStringLiteral("Musterschule/Dokumente/E2/setup.exe")};
}

BackupFolderFixture::Run BackupFolderFixture::run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    Run result;
    // After 30 seconds, or when the program cannot be started, the result keeps exitCode -1 and an
    // empty output.
    if (!process.waitForFinished(30000))
        return result;
    result.exitCode = process.exitCode();
    // Standard output comes first, then standard error, in a single string.
    result.output = QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
    return result;
}

QStringList BackupFolderFixture::unzipNames(const QString& archive)
{
    // -Z1 prints one name per line; SkipEmptyParts drops the empty part after the last newline.
    return run(QStringLiteral("unzip"), {QStringLiteral("-Z1"), archive})
        .output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QStringList BackupFolderFixture::entryNames(const QString& archive, QString* comment)
{
    ZipArchive reader;
    // An archive that cannot be opened gives no names and leaves *comment untouched.
    if (!reader.open(archive))
        return {};
    if (comment)
        *comment = reader.comment();
    QStringList names;
    for (const ZipEntry& entry : reader.entries())
        names.append(entry.name);
    return names;
}

int BackupFolderFixture::archivedEventCount(const QString& archive) const
{
    const QString out = temp.file(QStringLiteral("auspacken/"));
    QDir().mkpath(out);
    // Extracts only zeitbuch.dat; -o overwrites an earlier extraction, so the method can be called
    // repeatedly in one test.
    if (run(QStringLiteral("unzip"), {QStringLiteral("-o"), QStringLiteral("-q"), archive,
                                      QStringLiteral("Musterschule/zeitbuch.dat"), QStringLiteral("-d"), out})
            .exitCode != 0)
        return -1;
    const Run count = run(QStringLiteral("sqlite3"), {out + QStringLiteral("Musterschule/zeitbuch.dat"),
                                                      QStringLiteral("SELECT COUNT(*) FROM zeitbuch;")});
    bool ok = false;
    const int n = count.output.trimmed().toInt(&ok);
    // -1 stands for every failure: extraction, the sqlite3 run or an output that is not a number.
    return count.exitCode == 0 && ok ? n : -1;
}
