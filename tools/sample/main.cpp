// Builds the sample database "Musterschule" as a ZIP archive from its readable source:
//   zb_sample_generator <source.json> <output.zip>
// The folder is written through the program's own engine and settings code.

#include "SamplePictures.h"
#include "SampleSource.h"
#include "SampleTable.h"

#include "database/TQXZeitbuch.h"
#include "platform/archive/ZipArchive.h"
#include "platform/dataset/EngineError.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTimeZone>

#include <cstdio>

namespace {

// Every file gets the same time, so the archive is the same on every build.
const QDateTime kFileTime(QDate(2025, 8, 1), QTime(8, 0), QTimeZone::utc());

// These files are added to the archive in this order, and each one must exist in the folder or
// writeArchive stops.
const char* const kEntries[] = {
    "zeitbuch.dat", "zeitbuch.ini", "schule.ini", "Bilder/kalender_0.jpg", "Bilder/kalender_1.jpg",
};

// Returns false so callers can end with "return failWith(...)" and report and fail in one step.
bool failWith(const QString& message)
{
    std::fprintf(stderr, "zb_sample_generator: %s\n", qPrintable(message));
    return false;
}

bool writeSettings(const QString& folder, const SampleSettings& s)
{
    TQXZeitbuch settings;
    settings.Datafile = folder + QStringLiteral("schule.ini");
    settings.Bezeichnung = s.bezeichnung;
    settings.BNName1 = s.bnName1;
    settings.BNPLZ = s.bnPlz;
    settings.BNOrt = s.bnOrt;
    settings.BNArt = s.bnArt;
    settings.HTTP = s.http;
    settings.FTPPassiv = s.ftpPassiv;
    settings.HPFormat = s.hpFormat;
    if (!settings.SaveData())
        return failWith(QStringLiteral("schule.ini kann nicht geschrieben werden"));
    // KategoFile is set only after schule.ini is saved, and the category file is loaded and saved
    // from that path.
    settings.KategoFile = folder + QStringLiteral("zeitbuch.ini");
    settings.LoadKatego(); // no file yet: the built-in categories
    if (!settings.SaveKatego())
        return failWith(QStringLiteral("zeitbuch.ini kann nicht geschrieben werden"));
    return true;
}

// The && chain stops at the first step that fails, without a message of its own.
bool writePictures(const QString& folder)
{
    return QDir().mkpath(folder + QStringLiteral("Bilder"))
        && SamplePictures::saveJpeg(SamplePictures::calendarSheet(), folder + QStringLiteral("Bilder/kalender_0.jpg"))
        && SamplePictures::saveJpeg(SamplePictures::schoolBuilding(), folder + QStringLiteral("Bilder/kalender_1.jpg"));
}

bool writeArchive(const QString& folder, const QString& folderName, const QString& output)
{
    ZipArchive zip;
    if (!zip.create(output))
        return failWith(zip.errorString());
    for (const char* entry : kEntries) {
        const QString file = folder + QLatin1String(entry);
        QFile f(file);
        // Opening in append mode leaves the content unchanged while allowing the modification time
        // to be set to kFileTime.
        if (!f.open(QIODevice::ReadWrite | QIODevice::Append) || !f.setFileTime(kFileTime, QFileDevice::FileModificationTime))
            return failWith(QStringLiteral("%1 fehlt oder kann nicht geändert werden").arg(file));
        f.close();
        // Entries sit under the folder name, for example "Musterschule/zeitbuch.dat".
        if (!zip.addFile(file, folderName + QLatin1Char('/') + QLatin1String(entry)))
            return failWith(zip.errorString());
    }
    // A successful close gives true; otherwise the error is printed and false is returned.
    return zip.close() || failWith(zip.errorString());
}

bool build(const QString& sourceFile, const QString& output)
{
    SampleSource source;
    QString error;
    if (!SampleSource::read(sourceFile, &source, &error))
        return failWith(error);
    // The temporary folder is removed when work goes out of scope at the end of build, after the
    // archive is written.
    QTemporaryDir work;
    if (!work.isValid())
        return failWith(QStringLiteral("kein temporärer Ordner"));
    // The folder ends with a slash because the helpers append file names to it directly.
    const QString folder = work.path() + QLatin1Char('/') + source.folder + QLatin1Char('/');
    if (!QDir().mkpath(folder))
        return failWith(QStringLiteral("%1 kann nicht angelegt werden").arg(folder));
    // Only the table writing reports errors by throwing; the later steps return false instead.
    try {
        SampleTable::write(folder, source.events);
    } catch (const EngineError& e) {
        return failWith(e.message());
    }
    return writeSettings(folder, source.settings) && writePictures(folder)
        && writeArchive(folder, source.folder, output);
}

} // namespace

int main(int argc, char** argv)
{
    // Unless the caller chose a platform, the offscreen one is used, so no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    // Exit codes are 2 for a wrong call, 1 for a failed build and 0 for success.
    if (args.size() != 3) {
        failWith(QStringLiteral("Aufruf: zb_sample_generator <quelle.json> <ausgabe.zip>"));
        return 2;
    }
    return build(args.at(1), args.at(2)) ? 0 : 1;
}
