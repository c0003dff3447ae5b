/*
 * Drives a DocumentsPage shown for one fixed event id and database folder. It checks how the page
 * lists, inserts, drops, renames, deletes, copies, previews, opens and mails the files kept in
 * that event's document folder. Answers queued on UserDoor before an action are consumed by the
 * dialogs that action opens, and the prompts it records are checked afterwards. LaunchRecorder
 * records the programs the page starts, and StandInTools installs scripts under the desktop tool
 * names. This lets the hand-offs be checked by their arguments and exit codes.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QThreadPool>
#include <QToolButton>
#include <QTreeWidget>

#include <memory>

#include "frame/ProgFixture.h"
#include "platform/widgets/PromptKind.h"
#include "support/Jpeg2000Streams.h"
#include "support/LaunchRecorder.h"
#include "support/StandInTools.h"
#include "ui/DocumentsPage.h"

namespace {

// The event id, and the folder name the page derives from it by dropping the braces. Documents
// live under Dokumente/FolderName/ inside the database folder.
const QString Guid = QStringLiteral("{1B4E28BA-2FA1-11D2-883F-0016D3CCA427}");
const QString FolderName = QStringLiteral("1B4E28BA-2FA1-11D2-883F-0016D3CCA427");

// A failed open leaves readAll with nothing to read, so a missing file reads as empty bytes. Tests
// use this to check whether a file kept or lost its content.
QByteArray readBytes(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

class DocumentsPageTest : public ProgFixture {
  protected:
    // Creates the page before each test with the event set and the page shown, since several
    // checks need visible widgets. UserDoor is cleared last, so prompts raised during setup don't
    // count in any test.
    void SetUp() override
    {
        ProgFixture::SetUp();
        page = std::make_unique<DocumentsPage>();
        page->resize(700, 400);
        page->setEvent(Guid, dbDir());
        page->show();
        UserDoor::clear();
    }

    // Destroys the page before ProgFixture tears down what it set up.
    void TearDown() override
    {
        page.reset();
        ProgFixture::TearDown();
    }

    // The database folder sits inside the temp folder. docDir ends with a slash, which tests chop
    // off where a tool receives the folder path.
    QString dbDir() const { return temp.path() + "daten/Schule"; }
    QString docDir() const { return dbDir() + "/Dokumente/" + FolderName + "/"; }
    // Writes a file straight into the event's folder without the page. refresh() must follow
    // before the page lists it.
    QString putDocument(const QString& name, const QByteArray& content) const
    {
        return temp.write("daten/Schule/Dokumente/" + FolderName + "/" + name, content);
    }

    // Collects the names of the children of the single top-level item, sorted, so comparisons
    // don't depend on the tree's order. An empty tree gives an empty list.
    QStringList listed() const
    {
        QStringList names;
        QTreeWidgetItem* root = page->tvDokumente->topLevelItem(0);
        for (int i = 0; root && i < root->childCount(); ++i)
            names.append(root->child(i)->text(0));
        names.sort();
        return names;
    }

    // Making a document current is how the page learns which file the next action uses. The test
    // fails when no child has that name.
    void choose(const QString& name)
    {
        QTreeWidgetItem* root = page->tvDokumente->topLevelItem(0);
        ASSERT_TRUE(root);
        for (int i = 0; i < root->childCount(); ++i)
            if (root->child(i)->text(0) == name) {
                page->tvDokumente->setCurrentItem(root->child(i));
                return;
            }
        FAIL() << "not listed: " << name.toStdString();
    }

    // Waits up to ten seconds for the page's background preview load to finish.
    void waitForPreview()
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !page->previewLoading(); }, 10000));
    }

    // Drags the given paths onto the widget and drops them, as the desktop does.
    void drop(QWidget* target, const QStringList& paths)
    {
        QList<QUrl> urls;
        for (const QString& path : paths)
            urls.append(QUrl::fromLocalFile(path));
        QMimeData mime;
        mime.setUrls(urls);
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        // A widget that refuses the enter event never receives the drop, so acceptance is asserted
        // before dropping.
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent event(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }

    // Held here so TearDown can destroy the page before the fixture.
    std::unique_ptr<DocumentsPage> page;
};

} // namespace

// An event without a folder shows only the Datenordner root, and its folder appears only on the
// first insert. The queued answer is the path the file dialog returns.
TEST_F(DocumentsPageTest, AnEventWithoutDocumentsGetsItsFolderOnFirstInsert)
{
    ASSERT_EQ(page->tvDokumente->topLevelItemCount(), 1);
    EXPECT_EQ(page->tvDokumente->topLevelItem(0)->text(0), "Datenordner");
    EXPECT_TRUE(listed().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(docDir()));
    EXPECT_TRUE(page->btDokumentInsertDatei->isVisible());
    EXPECT_FALSE(page->btDokumentAnzeigen->isEnabled());
    // pmnuDokumentePopup sets which menu entries are enabled, so it runs before they are checked.
    page->pmnuDokumentePopup();
    EXPECT_FALSE(page->pmnuDocDirOpen->isEnabled());
    EXPECT_FALSE(page->pmnuDokumentDelete->isEnabled());

    const QString source = temp.write("quelle/Foto.JPG", "bild");
    UserDoor::queueAnswer(source);
    page->btDokumentInsertDatei->click();

    EXPECT_EQ(UserDoor::lastShown().title, "Datei auswählen");
    EXPECT_EQ(readBytes(docDir() + "Foto.JPG"), QByteArray("bild"));
    EXPECT_EQ(listed(), QStringList{"Foto.JPG"});
    page->pmnuDokumentePopup();
    EXPECT_TRUE(page->pmnuDocDirOpen->isEnabled());
}

// The save handler runs before each insert. While it returns false, the page shows an error and
// creates no folder. The second click succeeds once it returns true.
TEST_F(DocumentsPageTest, InsertingByDialogSavesTheEventFirstAndLeavesNoFolderWhenThatFails)
{
    const QString source = temp.write("quelle/Plan.pdf", "plan");
    bool saved = false;
    int saves = 0;
    page->setSaveEventHandler([&] {
        ++saves;
        return saved;
    });

    UserDoor::queueAnswer(source);
    page->btDokumentInsertDatei->click();
    EXPECT_EQ(saves, 1);
    EXPECT_TRUE(UserDoor::lastShown().text.contains("Die Datei wurde nicht eingefügt"));
    EXPECT_EQ(UserDoor::lastShown().kind, PromptKind::Error);
    EXPECT_FALSE(QFileInfo::exists(docDir()));

    saved = true;
    UserDoor::queueAnswer(source);
    page->btDokumentInsertDatei->click();
    EXPECT_EQ(saves, 2);
    EXPECT_EQ(readBytes(docDir() + "Plan.pdf"), QByteArray("plan"));
}

// Each click takes two answers: the chosen file, then the reply to the replace question. false
// keeps the old content; true replaces it, and the list still holds one entry.
TEST_F(DocumentsPageTest, InsertingAsksBeforeReplacingAFileOfTheSameName)
{
    putDocument("Bericht.pdf", "alt");
    page->refresh();
    const QString source = temp.write("quelle/Bericht.pdf", "neu");

    UserDoor::queueAnswer(source);
    UserDoor::queueAnswer(false);
    page->btDokumentInsertDatei->click();
    EXPECT_TRUE(UserDoor::lastShown().text.contains("\"Bericht.pdf\" ist im Datenordner bereits vorhanden"));
    EXPECT_EQ(readBytes(docDir() + "Bericht.pdf"), QByteArray("alt"));

    UserDoor::queueAnswer(source);
    UserDoor::queueAnswer(true);
    page->btDokumentInsertDatei->click();
    EXPECT_EQ(readBytes(docDir() + "Bericht.pdf"), QByteArray("neu"));
    EXPECT_EQ(listed(), QStringList{"Bericht.pdf"});
}

// With ReadOnly set, the button stops before any file dialog, since no answer is queued and only
// one prompt appears. The drop stops the same way, and nothing is stored.
TEST_F(DocumentsPageTest, AReadOnlyDatabaseTakesNoFileByDialogOrByDrop)
{
    QXProgObj->ReadOnly = true;
    const QString source = temp.write("quelle/Bericht.pdf", "inhalt");

    page->btDokumentInsertDatei->click();
    ASSERT_EQ(UserDoor::shown().size(), 1);
    EXPECT_TRUE(UserDoor::lastShown().text.contains("schreibgeschützt"));

    drop(page.get(), {source});
    ASSERT_EQ(UserDoor::shown().size(), 2);
    EXPECT_TRUE(UserDoor::lastShown().text.contains("schreibgeschützt"));
    EXPECT_FALSE(QFileInfo::exists(docDir()));
    EXPECT_TRUE(listed().isEmpty());
}

// Of several dropped files, only the first is stored, after a single save. Dropping a folder or a
// missing path neither saves nor prompts.
TEST_F(DocumentsPageTest, ADropStoresTheFirstFileAfterTheEventIsSaved)
{
    int saves = 0;
    page->setSaveEventHandler([&] {
        ++saves;
        return true;
    });
    const QString first = temp.write("quelle/Protokoll.docx", "eins");
    const QString second = temp.write("quelle/Noten.xls", "zwei");
    const QString third = temp.write("quelle/Foto.jpg", "drei");

    drop(page.get(), {first, second, third});
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(listed(), QStringList{"Protokoll.docx"});
    EXPECT_EQ(readBytes(docDir() + "Protokoll.docx"), QByteArray("eins"));

    drop(page.get(), {temp.path() + "quelle"});
    drop(page.get(), {temp.path() + "quelle/fehlt.pdf"});
    EXPECT_EQ(saves, 1);
    EXPECT_TRUE(UserDoor::shown().isEmpty());
}

// dropUrls works while the page is hidden. It returns false with an error when saving fails, and
// stores the file once saving succeeds; the list shows the file after the page is shown again.
// With an empty event id it refuses with a message that there is no event.
TEST_F(DocumentsPageTest, ADropWhileAnotherPageIsShownIsStoredOrExplained)
{
    page->hide();
    const QString source = temp.write("quelle/Bericht.pdf", "inhalt");

    bool saved = false;
    page->setSaveEventHandler([&] { return saved; });
    EXPECT_FALSE(page->dropUrls({QUrl::fromLocalFile(source)}));
    EXPECT_TRUE(UserDoor::lastShown().text.contains("Die Datei wurde nicht eingefügt"));
    EXPECT_EQ(UserDoor::lastShown().kind, PromptKind::Error);
    EXPECT_FALSE(QFileInfo::exists(docDir()));

    saved = true;
    EXPECT_TRUE(page->dropUrls({QUrl::fromLocalFile(source)}));
    EXPECT_EQ(readBytes(docDir() + "Bericht.pdf"), QByteArray("inhalt"));
    page->show();
    EXPECT_EQ(listed(), QStringList{"Bericht.pdf"});

    page->setEvent(QString(), dbDir());
    UserDoor::clear();
    EXPECT_FALSE(page->dropUrls({QUrl::fromLocalFile(source)}));
    EXPECT_TRUE(UserDoor::lastShown().text.contains("kein Ereignis"));
}

// A name with path parts is refused and nothing moves. With no answer queued, the dialog shows and
// nothing changes. A valid name keeps the original extension, so Protokoll.docx turns into
// Protokoll.pdf.
TEST_F(DocumentsPageTest, RenameRefusesNamesThatLeaveTheFolder)
{
    putDocument("Bericht.pdf", "inhalt");
    page->refresh();
    choose("Bericht.pdf");

    UserDoor::queueAnswer(QStringLiteral("../../Bericht"));
    page->pmnuDokumentRename->trigger();
    EXPECT_TRUE(UserDoor::lastShown().text.contains("nicht zulässig"));
    EXPECT_EQ(listed(), QStringList{"Bericht.pdf"});
    EXPECT_FALSE(QFileInfo::exists(dbDir() + "/Bericht.pdf"));

    UserDoor::clear();
    page->pmnuDokumentRename->trigger();
    EXPECT_EQ(UserDoor::shown().size(), 1);
    EXPECT_EQ(listed(), QStringList{"Bericht.pdf"});

    UserDoor::queueAnswer(QStringLiteral("Protokoll.docx"));
    page->pmnuDokumentRename->trigger();
    EXPECT_EQ(listed(), QStringList{"Protokoll.pdf"});
    EXPECT_EQ(readBytes(docDir() + "Protokoll.pdf"), QByteArray("inhalt"));
}

// The button and the menu entry ask with the same prompt. Without an answer the file stays. Only
// the answer "Datei löschen" removes it, after which no file is current and the delete button
// hides.
TEST_F(DocumentsPageTest, DeleteAsksAndKeepsTheFileOnCancel)
{
    putDocument("Bericht.pdf", "inhalt");
    putDocument("Notiz.txt", "notiz");
    page->refresh();
    choose("Bericht.pdf");
    EXPECT_TRUE(page->btDokumentDelete->isVisible());

    page->btDokumentDelete->click();
    const UserDoor::Prompt asked = UserDoor::lastShown();
    EXPECT_EQ(asked.text, "Datei löschen?");
    EXPECT_EQ(asked.detail, "Möchten Sie die Datei <b>\"Bericht.pdf\"</b> aus dem Datenordner löschen?");
    EXPECT_EQ(asked.buttons, (QStringList{"Datei löschen", "Abbrechen"}));
    EXPECT_EQ(listed(), (QStringList{"Bericht.pdf", "Notiz.txt"}));

    UserDoor::queueAnswer(QStringLiteral("Datei löschen"));
    page->pmnuDokumentDelete->trigger();
    EXPECT_EQ(listed(), QStringList{"Notiz.txt"});
    EXPECT_FALSE(QFileInfo::exists(docDir() + "Bericht.pdf"));
    EXPECT_FALSE(page->btDokumentDelete->isVisible());
}

// Copies to the path the save dialog returns. The second target's parent is a plain file, so that
// copy fails and a message saying it could not be done appears.
TEST_F(DocumentsPageTest, SaveAsCopiesTheFileAndReportsAFailure)
{
    putDocument("Bericht.pdf", "inhalt");
    page->refresh();
    choose("Bericht.pdf");

    UserDoor::queueAnswer(temp.file("kopie.pdf"));
    page->pmnuDokumentSaveAs->trigger();
    EXPECT_EQ(UserDoor::lastShown().title, "Datei speichern unter");
    EXPECT_EQ(readBytes(temp.file("kopie.pdf")), QByteArray("inhalt"));

    const QString blocked = temp.write("datei", "kein Ordner") + "/kopie.pdf";
    UserDoor::queueAnswer(blocked);
    page->pmnuDokumentSaveAs->trigger();
    EXPECT_TRUE(UserDoor::lastShown().text.contains("konnte nicht"));
    EXPECT_FALSE(QFileInfo::exists(blocked));
}

// Needs ZB_TEST_DATA to name the folder holding farben.jp2. The size and the three pixel colours
// check the decoded JPEG 2000 picture. A text file gets no preview but can still be opened, and
// choosing the root item hides the preview and disables opening.
TEST_F(DocumentsPageTest, PicturesArePreviewedJpeg2000Included)
{
    const QString data = qEnvironmentVariable("ZB_TEST_DATA");
    ASSERT_FALSE(data.isEmpty()) << "ZB_TEST_DATA names the test data folder";
    ASSERT_TRUE(QDir().mkpath(docDir()));
    ASSERT_TRUE(QFile::copy(data + "/documents/farben.jp2", docDir() + "farben.jp2"));
    QImage png(10, 6, QImage::Format_RGB32);
    png.fill(QColor(0, 0, 255));
    ASSERT_TRUE(png.save(docDir() + "blau.png"));
    putDocument("Notiz.txt", "kein Bild");
    page->refresh();

    choose("farben.jp2");
    waitForPreview();
    const QImage jp2 = page->previewImage();
    ASSERT_EQ(jp2.size(), QSize(24, 16));
    EXPECT_EQ(jp2.pixel(2, 8), qRgb(200, 0, 0));
    EXPECT_EQ(jp2.pixel(12, 8), qRgb(0, 160, 0));
    EXPECT_EQ(jp2.pixel(20, 8), qRgb(0, 0, 220));
    EXPECT_TRUE(page->imDocImage->isVisible());

    choose("blau.png");
    waitForPreview();
    EXPECT_EQ(page->previewImage().pixel(5, 3), qRgb(0, 0, 255));

    choose("Notiz.txt");
    EXPECT_TRUE(page->previewImage().isNull());
    EXPECT_FALSE(page->imDocImage->isVisible());
    EXPECT_TRUE(page->btDokumentAnzeigen->isEnabled());

    page->tvDokumente->setCurrentItem(page->tvDokumente->topLevelItem(0));
    EXPECT_FALSE(page->imDocImage->isVisible());
    EXPECT_FALSE(page->btDokumentAnzeigen->isEnabled());
}

// foto.jpg holds a code stream from Jpeg2000Streams whose load yields no preview image, yet a
// small icon at most 48 wide stays shown. The quick changes of the current file check that only
// the last choice's result is kept.
TEST_F(DocumentsPageTest, AHostilePictureShowsTheFilesIconAndStaleResultsAreDropped)
{
    // Named like a photo: the preview goes by the content.
    putDocument("foto.jpg", Jpeg2000Streams::codeStream({2048, 16384, 2048, 0, 0}));
    QImage png(10, 6, QImage::Format_RGB32);
    png.fill(QColor(0, 0, 255));
    ASSERT_TRUE(QDir().mkpath(docDir()));
    ASSERT_TRUE(png.save(docDir() + "blau.png"));
    putDocument("Notiz.txt", "kein Bild");
    page->refresh();

    choose("foto.jpg");
    // The icon already shows while the load runs, before waitForPreview returns.
    EXPECT_TRUE(page->imDocImage->isVisible());
    EXPECT_FALSE(page->imDocImage->pixmap().isNull());
    waitForPreview();
    EXPECT_TRUE(page->previewImage().isNull());
    EXPECT_TRUE(page->imDocImage->isVisible());
    EXPECT_FALSE(page->imDocImage->pixmap().isNull());
    EXPECT_LE(page->imDocImage->pixmap().deviceIndependentSize().width(), 48);

    choose("blau.png");
    choose("Notiz.txt");
    waitForPreview();
    // Lets every background load end and deliver its result. A late result from an earlier choice
    // would replace the preview here and fail the checks.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_TRUE(page->previewImage().isNull());
    EXPECT_FALSE(page->imDocImage->isVisible());

    choose("foto.jpg");
    choose("blau.png");
    waitForPreview();
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_EQ(page->previewImage().pixel(5, 3), qRgb(0, 0, 255));
}

// Opening passes the file to xdg-open. Mailing passes a subject, the file and a body naming it to
// xdg-email. A NotFound result from the launcher gives the error naming the file type.
TEST_F(DocumentsPageTest, OpenAndMailGoToTheDesktop)
{
    const QString file = putDocument("Bericht.pdf", "inhalt");
    page->refresh();
    choose("Bericht.pdf");
    {
        LaunchRecorder recorder;
        page->btDokumentAnzeigen->click();
        page->pmnuDokumentSendMail->trigger();
        const QList<LaunchRecorder::Call> calls = recorder.calls();
        ASSERT_EQ(calls.size(), 2);
        EXPECT_EQ(calls[0], (LaunchRecorder::Call{"xdg-open", {file}}));
        EXPECT_EQ(calls[1].program, "xdg-email");
        const QStringList args = calls[1].arguments;
        EXPECT_TRUE(args.contains("JWD Zeitbuch"));
        EXPECT_TRUE(args.contains(file));
        EXPECT_TRUE(args.contains("In der Anlage zu dieser E-Mail befindet sich die Datei \"Bericht.pdf\""));
        EXPECT_TRUE(UserDoor::shown().isEmpty());
    }
    {
        LaunchRecorder recorder(ExternalLauncher::Result::NotFound);
        page->btDokumentAnzeigen->click();
        EXPECT_EQ(UserDoor::lastShown().text,
                  "Fehler: Auf dem Rechner wurde kein Programm zum Öffnen der Datei vom Typ .pdf gefunden");
        EXPECT_EQ(UserDoor::lastShown().kind, PromptKind::Error);
    }
}

// Each case installs scripts under the tool names with the given last line, or none at all. It
// then runs open, mail and folder open in turn. When the tools report success, no prompt appears
// and the arguments recorded for xdg-open are the folder path alone.
TEST_F(DocumentsPageTest, HandOffsThatTheToolsRefuseAreReported)
{
    struct Case {
        const char* name;
        const char* openScript; // the stand-in xdg-open's last line; null: not installed
        const char* mailScript; // the same for xdg-email
        bool fails;
        // The number the mail error text is expected to hold for this case.
        const char* mailNumber;
    };
    const Case cases[] = {
        {"die Werkzeuge melden Erfolg", "exit 0", "exit 0", false, ""},
        {"kein Programm für den Typ", "exit 3", "exit 4", true, "2"},
        {"Werkzeuge fehlen", nullptr, nullptr, true, "-1"},
    };
    const QString file = putDocument("Bericht.pdf", "inhalt");
    page->refresh();
    choose("Bericht.pdf");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StandInTools tools(true);
        if (c.openScript)
            tools.add("xdg-open", c.openScript);
        if (c.mailScript)
            tools.add("xdg-email", c.mailScript);
        UserDoor::clear();

        page->btDokumentAnzeigen->click();
        page->pmnuDokumentSendMail->trigger();
        page->pmnuDocDirOpen->trigger();
        if (!c.fails) {
            EXPECT_TRUE(shownTexts().isEmpty());
            EXPECT_EQ(tools.arguments("xdg-open"), QStringList{docDir().chopped(1)});
            continue;
        }
        // Each failing hand-off adds one prompt, in the order the three actions ran.
        EXPECT_EQ(
            shownTexts(),
            (QStringList{
                "Fehler: Auf dem Rechner wurde kein Programm zum Öffnen der Datei vom Typ .pdf gefunden",
                QStringLiteral("Fehler beim Sendern der E-Mail (") + c.mailNumber + ".",
                "Kann Programm : " + docDir().chopped(1) + " nicht starten !!! "}));
    }
    // None of the actions may change the document.
    EXPECT_EQ(readBytes(file), QByteArray("inhalt"));
}

// With PWAdmin set, the folder opens only after the matching password is entered. A wrong one
// launches nothing.
TEST_F(DocumentsPageTest, TheFolderOpensBehindTheAdministratorPassword)
{
    putDocument("Bericht.pdf", "inhalt");
    page->refresh();
    QXProgObj->PWAdmin = "geheim";
    LaunchRecorder recorder;

    UserDoor::queueAnswer(QStringLiteral("falsch"));
    page->pmnuDocDirOpen->trigger();
    EXPECT_TRUE(recorder.calls().isEmpty());

    UserDoor::queueAnswer(QStringLiteral("geheim"));
    page->pmnuDocDirOpen->trigger();
    EXPECT_EQ(recorder.opened(), QStringList{docDir().chopped(1)});
}

// Three ways of having no usable event: no id, no folder, and a relative folder. Each one empties
// the tree and hides insertion. Every handler and the menu then act with no prompt and no launch,
// leaving the file untouched.
TEST_F(DocumentsPageTest, WithoutACurrentEventTheListIsEmptyAndNothingActs)
{
    putDocument("Bericht.pdf", "inhalt");
    page->refresh();
    choose("Bericht.pdf");
    LaunchRecorder recorder;

    const std::pair<QString, QString> events[] = {
        {QString(), dbDir()}, {Guid, QString()}, {Guid, "daten/Schule"}};
    for (const auto& [id, dir] : events) {
        SCOPED_TRACE(id.toStdString() + " in " + dir.toStdString());
        page->setEvent(id, dir);
        EXPECT_EQ(page->tvDokumente->topLevelItemCount(), 0);
        EXPECT_FALSE(page->btDokumentInsertDatei->isVisible());
        EXPECT_FALSE(page->btDokumentAnzeigen->isEnabled());

        page->btDokumentAnzeigenClick();
        page->btDokumentInsertDateiClick();
        page->pmnuDokumentRenameClick();
        page->pmnuDokumentDeleteClick();
        page->pmnuDokumentSaveAsClick();
        page->pmnuDokumentSendMailClick();
        page->pmnuDocDirOpenClick();
        page->pmnuDokumentePopup();
        EXPECT_FALSE(page->pmnuDocDirOpen->isEnabled());
        EXPECT_FALSE(page->pmnuDokumentDelete->isEnabled());
    }
    EXPECT_TRUE(UserDoor::shown().isEmpty());
    EXPECT_TRUE(recorder.calls().isEmpty());
    EXPECT_EQ(readBytes(docDir() + "Bericht.pdf"), QByteArray("inhalt"));
}
