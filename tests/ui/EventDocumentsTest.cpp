/*
 * Tests EventDocuments without any widget. It checks how an event id and a database folder give
 * the document folder, which picture index a file name maps to, and how renaming, storing,
 * selecting and removing behave, above all when no usable event is set. Each test builds its files
 * in a TempDir. allFiles lists every file left afterwards, so a test can show that nothing was
 * written anywhere else.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include "platform/system/Clock.h"
#include "support/TempDir.h"
#include "ui/EventDocuments.h"

namespace {

// The event id; its folder name is the same text without braces.
const QString Guid = QStringLiteral("{1B4E28BA-2FA1-11D2-883F-0016D3CCA427}");

QByteArray readBytes(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// Every file below root, relative to it and sorted.
QStringList allFiles(const QString& root)
{
    QStringList files;
    // Hidden files count too, so a stray dot file would show up in the comparison.
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QDir(root).relativeFilePath(it.next()));
    files.sort();
    return files;
}

} // namespace

// The folder name is the id without braces, with slashes turned into dashes, and a bare ".."
// becomes "__", so it stays one level below Dokumente. A trailing slash on the database folder
// makes no difference. An empty id, empty braces, or an empty or relative folder give no folder at
// all.
TEST(EventDocuments, FolderOfAnEventLiesInsideTheDatabaseFolder)
{
    struct Case {
        QString id;
        QString dbDir;
        QString docDir;
    };
    const Case cases[] = {
        {Guid, "/daten/Schule", "/daten/Schule/Dokumente/1B4E28BA-2FA1-11D2-883F-0016D3CCA427/"},
        {Guid, "/daten/Schule/", "/daten/Schule/Dokumente/1B4E28BA-2FA1-11D2-883F-0016D3CCA427/"},
        {"{../../etc}", "/daten/Schule", "/daten/Schule/Dokumente/..-..-etc/"},
        {"{..}", "/daten/Schule", "/daten/Schule/Dokumente/__/"},
        {"", "/daten/Schule", ""},
        {"{}", "/daten/Schule", ""},
        {Guid, "", ""},
        {Guid, "daten/Schule", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id.toStdString() + " in " + c.dbDir.toStdString());
        EventDocuments docs;
        docs.setEvent(c.id, c.dbDir);
        EXPECT_EQ(docs.docDir(), c.docDir);
        EXPECT_EQ(docs.docDirName().isEmpty(), c.docDir.isEmpty());
        EXPECT_EQ(docs.eventId(), docs.docDirName());
        EXPECT_TRUE(docs.docFile().isEmpty());
    }
}

// Indices are chosen by the lower-cased extension. Names with no listed extension, such as README
// or the double extension .tar.gz, give 1.
TEST(EventDocuments, PictureFollowsTheExtensionInLowerCase)
{
    const std::pair<const char*, int> cases[] = {
        {"Foto.JPG", 6},  {"scan.tiff", 6},   {"plan.psd", 6},  {"Brief.DOCX", 2}, {"Noten.xls", 3},
        {"seite.HTM", 4}, {"Bericht.pdf", 5}, {"Notiz.txt", 1}, {"README", 1},     {"archiv.tar.gz", 1},
    };
    for (const auto& [name, index] : cases)
        EXPECT_EQ(EventDocuments::pictureIndex(name), index) << name;
}

// Each case starts with Bericht.pdf selected and Anhang.pdf beside it. The entered text is
// trimmed, any extension it has is dropped, and the old .pdf is kept. The same base name gives
// Unchanged, and an existing target is refused. Empty text, separators, "..", a newline or a bare
// extension are invalid. In every case the content stays, and no file appears elsewhere.
TEST(EventDocuments, RenameKeepsTheExtensionAndNeverLeavesTheFolder)
{
    using R = EventDocuments::RenameResult;
    struct Case {
        QString entered;
        R result;
        QString nameAfter;
    };
    const Case cases[] = {
        {"Protokoll.docx", R::Renamed, "Protokoll.pdf"},
        {"Protokoll", R::Renamed, "Protokoll.pdf"},
        {"  Protokoll  ", R::Renamed, "Protokoll.pdf"},
        {"Bericht.pdf", R::Unchanged, "Bericht.pdf"},
        {"Bericht", R::Unchanged, "Bericht.pdf"},
        {"Anhang", R::TargetExists, "Bericht.pdf"},
        {"", R::InvalidName, "Bericht.pdf"},
        {"   ", R::InvalidName, "Bericht.pdf"},
        {"../Bericht", R::InvalidName, "Bericht.pdf"},
        {"..", R::InvalidName, "Bericht.pdf"},
        {"a/b", R::InvalidName, "Bericht.pdf"},
        {"/tmp/weg", R::InvalidName, "Bericht.pdf"},
        {"a\\b", R::InvalidName, "Bericht.pdf"},
        {"Zeile\nzwei", R::InvalidName, "Bericht.pdf"},
        {".docx", R::InvalidName, "Bericht.pdf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entered.toStdString());
        TempDir temp;
        EventDocuments docs;
        docs.setEvent(Guid, temp.path() + "Schule");
        temp.write("Schule/Dokumente/1B4E28BA-2FA1-11D2-883F-0016D3CCA427/Bericht.pdf", "bericht");
        temp.write("Schule/Dokumente/1B4E28BA-2FA1-11D2-883F-0016D3CCA427/Anhang.pdf", "anhang");
        docs.select("Bericht.pdf");

        EXPECT_EQ(docs.rename(c.entered), c.result);
        EXPECT_EQ(docs.docFileName(), c.nameAfter);
        // The selected file still holds its content, under the new name when renamed.
        EXPECT_EQ(readBytes(docs.docFile()), QByteArray("bericht"));
        const QString prefix = "Schule/Dokumente/1B4E28BA-2FA1-11D2-883F-0016D3CCA427/";
        QStringList expected{prefix + "Anhang.pdf", prefix + c.nameAfter};
        expected.sort();
        EXPECT_EQ(allFiles(temp.path()), expected);
    }
}

// With true, targetFor puts today's date from Clock before the name, so the clock is fixed for
// that call only. store creates the folder on first use. It refuses a missing source and a target
// outside the folder.
TEST(EventDocuments, StoreCreatesTheFolderOnFirstUseOnly)
{
    TempDir temp;
    const QString source = temp.write("quelle/Bericht.pdf", "inhalt");
    EventDocuments docs;
    docs.setEvent(Guid, temp.path() + "Schule");
    EXPECT_FALSE(docs.folderExists());
    EXPECT_TRUE(docs.fileNames().isEmpty());

    Clock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(10, 0)));
    EXPECT_EQ(docs.targetFor(source, true), docs.docDir() + "2024-03-05 Bericht.pdf");
    Clock::reset();

    ASSERT_TRUE(docs.store(source, docs.targetFor(source, false)));
    EXPECT_TRUE(docs.folderExists());
    EXPECT_EQ(docs.fileNames(), QStringList{"Bericht.pdf"});
    EXPECT_EQ(readBytes(docs.docDir() + "Bericht.pdf"), QByteArray("inhalt"));

    EXPECT_FALSE(docs.store(temp.file("quelle/fehlt.pdf"), docs.docDir() + "fehlt.pdf"));
    EXPECT_FALSE(docs.store(source, temp.file("anderswo.pdf")));
    EXPECT_FALSE(QFileInfo::exists(temp.file("anderswo.pdf")));
}

// Once the event is cleared, every call returns empty, false or Failed, and the files on disk stay
// as they were.
TEST(EventDocuments, WithoutAnEventNothingActs)
{
    TempDir temp;
    const QString source = temp.write("Bericht.pdf", "inhalt");
    EventDocuments docs;
    docs.setEvent(Guid, temp.path());
    temp.write("Dokumente/1B4E28BA-2FA1-11D2-883F-0016D3CCA427/Alt.pdf", "alt");
    docs.select("Alt.pdf");
    ASSERT_TRUE(docs.fileExists());

    docs.setEvent(QString(), temp.path());
    EXPECT_TRUE(docs.docFile().isEmpty());
    EXPECT_TRUE(docs.fileNames().isEmpty());
    docs.select("Alt.pdf");
    EXPECT_TRUE(docs.docFile().isEmpty());
    EXPECT_TRUE(docs.targetFor(source, false).isEmpty());
    EXPECT_FALSE(docs.store(source, "Bericht.pdf"));
    EXPECT_EQ(docs.rename("Neu"), EventDocuments::RenameResult::Failed);
    EXPECT_FALSE(docs.removeFile());
    EXPECT_FALSE(docs.saveCopy(temp.file("kopie.pdf")));
    EXPECT_EQ(allFiles(temp.path()),
              (QStringList{"Bericht.pdf", "Dokumente/1B4E28BA-2FA1-11D2-883F-0016D3CCA427/Alt.pdf"}));
}

// Setting the same event again keeps the chosen file, while another event clears it. removeFile
// therefore cannot reach the first event's file.
TEST(EventDocuments, AnotherEventForgetsTheChosenFile)
{
    TempDir temp;
    EventDocuments docs;
    docs.setEvent("{A}", temp.path());
    temp.write("Dokumente/A/Bericht.pdf", "a");
    temp.write("Dokumente/B/Bericht.pdf", "b");
    docs.select("Bericht.pdf");
    docs.setEvent("{A}", temp.path());
    EXPECT_EQ(docs.docFile(), temp.path() + "Dokumente/A/Bericht.pdf");
    docs.setEvent("{B}", temp.path());
    EXPECT_TRUE(docs.docFile().isEmpty());
    EXPECT_FALSE(docs.removeFile());
    EXPECT_TRUE(QFileInfo::exists(temp.path() + "Dokumente/A/Bericht.pdf"));
}
