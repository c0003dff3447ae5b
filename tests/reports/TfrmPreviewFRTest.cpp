/*
 * Tests TfrmPreviewFR, the print preview that lays out a report from a dataset and a named
 * resource and then offers page deletion, PDF export, printing and editing of texts on the
 * prepared pages. The prepare helper opens QYPrint over 2024 in date order, leaves it on the last
 * row and prepares the form over it; prepare itself fails on an empty or unknown resource. Tests
 * read the laid-out result through report(): pages, objects, and their texts and names. Dialogs
 * take answers queued on UserDoor, and launches records the files handed to the desktop.
 */
#include "PrintFixture.h"

#include "database/PrintSelection.h"
#include "platform/dataset/Query.h"
#include "platform/report/ReportPreview.h"
#include "platform/widgets/StatusPanels.h"
#include "reports/PrintQuery.h"
#include "reports/TfrmPreviewFR.h"
#include "support/HeapInUse.h"
#include "support/Shots.h"

#include <QAction>
#include <QFile>
#include <QTest>
#include <QToolButton>

namespace {

// The preview of the fixture's events, or of many more for a report of several pages.
class PreviewTest : public PrintFixture {
protected:
    void SetUp() override
    {
        PrintFixture::SetUp();
        // A fixed owner, program name and title give known texts to look for in the pages and
        // PDFs.
        QXZeitbuchObj->BNName1 = QStringLiteral("Grundschule Am Deich");
        QXProgObj->PName = QStringLiteral("JWD Zeitbuch");
        PrintTitel = QStringLiteral("Chronik der Musterschule");
    }

    // The database is closed before the events are added and opened again afterwards. The events
    // start on 1 May 2024, one per day at 09:00, so 500 events run on into 2025, which is why the
    // memory test's filter reaches 2035.
    void addManyEvents(int count)
    {
        dmData->DBClose();
        QList<Event> events;
        for (int i = 0; i < count; ++i)
            events.append({QStringLiteral("Projekttag %1").arg(i), QDateTime(QDate(2024, 5, 1).addDays(i), QTime(9, 0)),
                           "Projekt", "Aula"});
        addEvents(QStringLiteral("Schule"), events);
        ASSERT_TRUE(open(QStringLiteral("Schule")));
    }

    static void openAll()
    {
        PrintQuery::build(dmData->QYPrint, PrintFilter{day(2024, 1, 1), day(2024, 12, 31)}, false,
                          PrintQuery::Order::Datum);
        dmData->QYPrint.open();
        // The dataset is left on the last row, so the first test can show that prepare moves it
        // back to the first row.
        dmData->QYPrint.last();
    }

    static void prepare(TfrmPreviewFR& form, const char* resource = "FR3_Zeitbuch")
    {
        openAll();
        ASSERT_TRUE(form.prepare(QString(), &dmData->QYPrint, QString::fromLatin1(resource)));
    }

    // The first text object on the first page that reads text.
    static int objectWithText(const TfrmPreviewFR& form, const QString& text)
    {
        // Returns the object's index on page 0, or -1; that index is what frxReport1ClickObject
        // and report().objectText take.
        const QList<PreparedObject> objects = form.report().page(0).objects;
        for (int i = 0; i < objects.size(); ++i) {
            if (objects[i].isText() && objects[i].text == text)
                return i;
        }
        return -1;
    }
};

// Preparing moves the dataset to its first row and leaves it open.
TEST_F(PreviewTest, PreparesOverTheOpenDatasetAndKeepsItOpen)
{
    TfrmPreviewFR form;
    prepare(form);
    EXPECT_EQ(form.windowTitle(), QStringLiteral(" Druckvorschau"));
    EXPECT_EQ(form.FormularArt, TfrmPreviewFR::TFormularArt::faListe);
    EXPECT_TRUE(dmData->QYPrint.isActive());
    EXPECT_EQ(dmData->QYPrint.recNo(), 1);
    EXPECT_GE(objectWithText(form, QStringLiteral("Konzert")), 0);
    EXPECT_GE(objectWithText(form, QStringLiteral("Grundschule Am Deich")), 0);
    form.resize(1100, 760);
    shoot(&form, QStringLiteral("druckvorschau"));

    TfrmPreviewFR none;
    // An empty resource fails without any prompt, while an unknown resource fails with exactly one
    // error prompt.
    EXPECT_FALSE(none.prepare(QString(), &dmData->QYPrint, QString()));
    EXPECT_TRUE(UserDoor::shown().isEmpty());
    EXPECT_FALSE(none.prepare(QString(), &dmData->QYPrint, QStringLiteral("FR3_Gibtesnicht")));
    ASSERT_EQ(UserDoor::shown().size(), 1);
    EXPECT_EQ(UserDoor::lastShown().kind, QStringLiteral("error"));
}

// Deleting pages down to one: the count in the status bar, the frame colour and the menu item.
TEST_F(PreviewTest, DeletingPagesUpdatesTheStatus)
{
    addManyEvents(150);
    TfrmPreviewFR form;
    prepare(form);
    const int pages = form.report().pageCount();
    ASSERT_GE(pages, 3);
    // Each pass checks the state and then deletes one page. Panel 0 reads "1 Seite" or "%1
    // Seiten", the frame is red while more than one page is left and dark blue at one, and the
    // menu item is disabled at one page. The last click, with one page left, must not delete it.
    for (int expected = pages; expected >= 1; --expected) {
        SCOPED_TRACE(expected);
        EXPECT_EQ(form.report().pageCount(), expected);
        EXPECT_EQ(form.wpStatus->panelText(0),
                  expected == 1 ? QStringLiteral(" 1 Seite") : QStringLiteral(" %1 Seiten").arg(expected));
        EXPECT_EQ(form.wpStatus->panelText(1), QStringLiteral("Formular:  "));
        EXPECT_EQ(form.frxPreview1->activeFrameColor(), expected == 1 ? QColor(0, 0, 128) : QColor(Qt::red));
        EXPECT_EQ(form.pmnuDeletePage->isEnabled(), expected > 1);
        form.pmnuDeletePageClick();
    }
    EXPECT_EQ(form.report().pageCount(), 1);
}

// The report query is read once, forward-only, while the report is laid out: the preview holds
// the pages, never the rows; the scrollable query held every row's text alongside.
TEST_F(PreviewTest, ReportQueryHoldsNoRowsWhileThePreviewShows)
{
    constexpr int kEvents = 500;
    // A QString of 12000 characters takes 24 000 bytes in UTF-16. With 500 rows the scrollable
    // query must hold more than 12 000 000 bytes, and the forward-only query less than a quarter
    // of that, 3 000 000.
    constexpr qint64 kTextBytes = 12000 * 2; // the short description, never printed here
    addManyEvents(kEvents);
    Query text(dmData->QYPrint.database());
    text.addSql(QStringLiteral("UPDATE zeitbuch SET Text=:T"));
    text.paramByName(QStringLiteral("T")).setAsString(QString(12000, QLatin1Char('t')));
    text.execSql();
    const PrintFilter all{day(2024, 1, 1), day(2035, 12, 31)};
    Query& query = dmData->QYPrint;

    // Scrollable first, so SQLite's page cache is filled before the forward-only measure.
    qint64 before = heapInUse();
    PrintQuery::build(query, all, false, PrintQuery::Order::Datum);
    query.open();
    int scrollablePages = 0;
    {
        TfrmPreviewFR form;
        ASSERT_TRUE(form.prepare(QString(), &query, QStringLiteral("FR3_Zeitbuch")));
        EXPECT_GT(heapInUse() - before, kEvents * kTextBytes); // the measure sees the rows held
        // The page count of the scrollable run is kept, so the forward-only run can be shown to
        // lay out the same pages.
        scrollablePages = form.report().pageCount();
    }
    // The form is already destroyed at the end of the block above, before the query closes.
    query.close();

    before = heapInUse();
    PrintQuery::openForReport(query, all, false, PrintQuery::Order::Datum);
    EXPECT_TRUE(query.isForwardOnly());
    EXPECT_FALSE(query.isEmpty());
    TfrmPreviewFR form;
    ASSERT_TRUE(form.prepare(QString(), &query, QStringLiteral("FR3_Zeitbuch")));
    const qint64 held = heapInUse() - before;
    EXPECT_LT(held, kEvents * kTextBytes / 4) << held;
    EXPECT_TRUE(query.eof());
    // The count is the 500 added events plus the fixture's six, so every row was read even though
    // the query is forward-only.
    EXPECT_EQ(query.recordCount(), kEvents + 6);
    EXPECT_EQ(form.report().pageCount(), scrollablePages);
}

// "PDF" writes the pages under the chosen name and hands the file to the desktop; a failed
// write says so and hands nothing on.
TEST_F(PreviewTest, PdfExport)
{
    TfrmPreviewFR form;
    prepare(form);
    const QString file = temp.path() + QStringLiteral("Liste.pdf");
    UserDoor::queueAnswer(file);
    form.btPDFClick();
    // value(0) gives an empty Prompt if nothing was shown, so a missing file chooser fails the
    // kind check instead of crashing.
    const UserDoor::Prompt chooser = UserDoor::shown().value(0);
    EXPECT_EQ(chooser.kind, QStringLiteral("saveFile"));
    EXPECT_TRUE(chooser.text.endsWith(QStringLiteral("/Liste.pdf"))) << chooser.text.toStdString();
    ASSERT_TRUE(QFile::exists(file));
    const QString text = pdfText(file);
    for (const char* expected : {"Chronik der Musterschule", "Grundschule Am Deich", "Konzert", "Osterfeier",
                                 "Sportfest", "Seite 1 von 1", "JWD Zeitbuch"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
    EXPECT_EQ(launches.opened(), QStringList{file});

    UserDoor::clear();
    launches.clear();
    // The folder "fehlt" does not exist, so the write fails.
    UserDoor::queueAnswer(temp.path() + QStringLiteral("fehlt/Liste.pdf"));
    form.btPDFClick();
    EXPECT_EQ(UserDoor::lastShown().kind, QStringLiteral("error"));
    EXPECT_TRUE(UserDoor::lastShown().text.startsWith(QStringLiteral("Die PDF-Datei")));
    EXPECT_TRUE(launches.calls().isEmpty());
    EXPECT_FALSE(QFile::exists(temp.path() + QStringLiteral("fehlt/Liste.pdf")));
}

// Ctrl+click edits a text at once; a plain click only in edit mode; cancelling changes nothing;
// the line breaks typed stay line breaks.
TEST_F(PreviewTest, TextEditing)
{
    Query q(dmData->QYPrint.database());
    q.addSql(QStringLiteral("UPDATE zeitbuch SET Bemerkung=:B WHERE Ereignis='Konzert'"));
    q.paramByName(QStringLiteral("B")).setAsString(QStringLiteral("Erste Zeile\r\nZweite Zeile"));
    q.execSql();
    PrintBemerkung = true;
    TfrmPreviewFR form;
    prepare(form);
    const int konzert = objectWithText(form, QStringLiteral("Konzert"));
    ASSERT_GE(konzert, 0);

    // A plain click outside edit mode and a Ctrl+Shift click both open nothing; only Ctrl alone
    // opens the editor.
    form.frxReport1ClickObject(0, konzert, Qt::NoModifier);
    form.frxReport1ClickObject(0, konzert, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(UserDoor::shown().isEmpty());

    UserDoor::queueAnswer(QStringLiteral("Konzert\nder Chöre"));
    form.frxReport1ClickObject(0, konzert, Qt::ControlModifier);
    ASSERT_EQ(UserDoor::shown().size(), 1);
    const UserDoor::Prompt editor = UserDoor::lastShown();
    EXPECT_EQ(editor.kind, QStringLiteral("form:TfrmFREditTextfeld"));
    EXPECT_EQ(editor.title, QStringLiteral(" Angeklickten Text ändern"));
    // The editor's text is "Textfeld:  " followed by the object name, with "Memo" shortened to
    // "M".
    EXPECT_EQ(editor.text, QStringLiteral("Textfeld:  ") + form.report().objectName(0, konzert).replace("Memo", "M"));
    EXPECT_EQ(editor.detail, QStringLiteral("Konzert"));
    EXPECT_EQ(form.report().objectText(0, konzert), QStringLiteral("Konzert\nder Chöre"));

    // A description of two lines opens as two lines and keeps them when changed.
    UserDoor::clear();
    const int beschreibung = objectWithText(form, QStringLiteral("Erste Zeile\r\nZweite Zeile"));
    ASSERT_GE(beschreibung, 0);
    UserDoor::queueAnswer(QStringLiteral("Eins\nZwei"));
    form.frxReport1ClickObject(0, beschreibung, Qt::ControlModifier);
    // The stored \r\n opens in the editor as \n, and the answer's \n splits the object into
    // separate lines.
    EXPECT_EQ(UserDoor::lastShown().detail, QStringLiteral("Erste Zeile\nZweite Zeile"));
    EXPECT_EQ(form.report().page(0).objects[beschreibung].lines, QStringList({"Eins", "Zwei"}));

    UserDoor::clear();
    // Switching edit mode on shows one information prompt; from then on a plain click opens the
    // editor. No answer is queued for that editor, and the text must stay as set before.
    form.btTextEdit->click();
    EXPECT_TRUE(form.btTextEdit->isChecked());
    ASSERT_EQ(UserDoor::shown().size(), 1);
    EXPECT_EQ(UserDoor::lastShown().title, QStringLiteral("Druckvorschau"));
    EXPECT_EQ(UserDoor::lastShown().text, QStringLiteral("Ausdruck anpassen"));
    EXPECT_TRUE(UserDoor::lastShown().detail.startsWith(QStringLiteral("<b>Der Bearbeitungsmodus wurde aktiviert.</b>")));
    form.frxReport1ClickObject(0, konzert, Qt::NoModifier); // cancelled
    EXPECT_EQ(UserDoor::lastShown().detail, QStringLiteral("Konzert\nder Chöre"));
    EXPECT_EQ(form.report().objectText(0, konzert), QStringLiteral("Konzert\nder Chöre"));

    UserDoor::clear();
    // The second click switches edit mode off again.
    form.btTextEdit->click(); // off: nothing shown
    form.frxReport1ClickObject(0, konzert, Qt::NoModifier);
    EXPECT_TRUE(UserDoor::shown().isEmpty());
}

// A real Ctrl+click on the shown page reaches the editor.
TEST_F(PreviewTest, CtrlClickOnThePage)
{
    TfrmPreviewFR form;
    prepare(form);
    form.resize(900, 700);
    form.show();
    // Zooming to the whole page puts the object on the viewport.
    form.btZoomPageClick();
    const int konzert = objectWithText(form, QStringLiteral("Konzert"));
    ASSERT_GE(konzert, 0);
    const QRectF rect = form.report().page(0).objects[konzert].rect;
    // The click point is the page's top-left corner plus the object's centre converted from
    // millimetres to pixels; for example, a centre at (20, 10) mm at 3 pixels per mm lies 60 and
    // 30 pixels from the corner.
    const QPoint at = form.frxPreview1->pageRect(0).topLeft() +
                      (rect.center() * form.frxPreview1->pixelsPerMm()).toPoint();
    UserDoor::queueAnswer(QStringLiteral("Chorkonzert"));
    QTest::mouseClick(form.frxPreview1->viewport(), Qt::LeftButton, Qt::ControlModifier, at);
    EXPECT_EQ(form.report().objectText(0, konzert), QStringLiteral("Chorkonzert"));
}

// "Drucken" prints the pages on the printer chosen in the dialog.
TEST_F(PreviewTest, PrintGoesToTheChosenPrinter)
{
    TfrmPreviewFR form;
    prepare(form);
    const QString file = temp.path() + QStringLiteral("druck.pdf");
    // The answer given to the print dialog is a file name, so the pages end up in a PDF that
    // pdfText can read.
    UserDoor::queueAnswer(file);
    form.btPrintClick();
    EXPECT_EQ(UserDoor::lastShown().kind, QStringLiteral("form:QPrintDialog"));
    EXPECT_TRUE(pdfText(file).contains(QStringLiteral("Konzert")));
}

} // namespace
