/*
 * Tests the preview window TfrmTBPreviewFR, which lays out a collection's modules as a report with
 * filter boxes, status panels, page deletion, printing and PDF export. The fixture writes rows
 * straight into the Textbausteine table and reloads the collection's lists. It also fixes the
 * clock and the program name and version, so that date and header values are predictable. The
 * tests cover the report's value resolver, filtering by area and rating, the collection choice
 * outliving the window, page-count rules, the PDF's content and metadata, printing through
 * UserDoor, Esc, and a failing table. Screenshots are taken only when a shots folder is
 * configured.
 */
#include "support/Shots.h"
#include "TextbausteineFixture.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QTest>
#include <QUrl>

#include "platform/report/ReportPreview.h"
#include "platform/system/Clock.h"
#include "platform/widgets/StatusPanels.h"
#include "library/TfrmTBPreviewFR.h"
#include "support/PdfTools.h"

// Q_INIT_RESOURCE may not be used inside a namespace, so the resource registration sits in this
// free function outside it.
static void initLibraryResources()
{
    Q_INIT_RESOURCE(library_data);
}

namespace {

// One table row as put() writes it; the group is always 0, and an empty format string means no
// format.
struct Row {
    int sammlung;
    const char* kz;
    const char* text;
    const char* bereich;
    int wertung;
    const char* format;
};

// Collection 3 holds two areas and ratings; collection 5 one module; collection 1 none.
const Row Rows[] = {
    {3, "GUT", "arbeitet gut mit", "Deutsch", 2, ""},
    {3, "AUFS", "schreibt sorgfältig", "Deutsch", 0, ""},
    {3, "BLOCK", "{\\rtf1 formatiert}", "Deutsch", 2, ""},
    {3, "LAUF", "läuft ausdauernd", "Sport", 2, ""},
    {3, "BALL", "spielt fair", "Sport", 5, "RTF"},
    {5, "FREMD", "aus einer anderen Sammlung", "Kunst", 1, ""},
};

class TBPreviewTest : public TextbausteineFixture {
protected:
    // The base fixture is set up first, then resources, program identity and a fixed clock, so
    // that Datum, Jahr, Monat, PName and PVersion resolve to the constants checked below.
    void SetUp() override
    {
        TextbausteineFixture::SetUp();
        initLibraryResources();
        QXProgObj->PName = QStringLiteral("JWD Zeitbuch");
        QXProgObj->PVersion = QStringLiteral("4.2");
        Clock::setFixed(QDateTime(QDate(2025, 3, 7), QTime(10, 0)));
    }
    void TearDown() override
    {
        // The clock is reset before the base teardown so that no later test sees the fixed time.
        Clock::reset();
        TextbausteineFixture::TearDown();
    }

    void put(const Row& row)
    {
        Query query(&database);
        // Named parameters take every value, including texts with quotes or braces such as the RTF
        // row.
        query.setSql(QStringLiteral("INSERT INTO Textbausteine (SammlungID, GruppeID, KZ, Text, Format, Fachbereich, "
                                    "Wertung) VALUES (:S, 0, :KZ, :T, :F, :B, :W)"));
        query.paramByName(QStringLiteral("S")).setAsInteger(row.sammlung);
        query.paramByName(QStringLiteral("KZ")).setAsString(QString::fromUtf8(row.kz));
        query.paramByName(QStringLiteral("T")).setAsString(QString::fromUtf8(row.text));
        query.paramByName(QStringLiteral("F")).setAsString(QString::fromUtf8(row.format));
        query.paramByName(QStringLiteral("B")).setAsString(QString::fromUtf8(row.bereich));
        query.paramByName(QStringLiteral("W")).setAsInteger(row.wertung);
        query.execSql();
    }

    // The fixture's rows, the collection's lists reloaded, collection 3 chosen.
    void fill()
    {
        for (const Row& row : Rows)
            put(row);
        // Collection 3 is chosen before the lists are reloaded, and the tests expect the area list
        // to follow this choice.
        tb().ASammlungID = 3;
        tb().SetSammlungen();
        tb().SetFachbereiche();
    }

    // Many long modules in collection 3, for a list of several pages.
    void fillPages()
    {
        // Each text is the sentence repeated four times, and sixty such modules K00 to K59
        // (zero-padded through arg) are meant to overflow onto several pages.
        const QString text = QStringLiteral("Nimmt aktiv am Unterricht teil, arbeitet sorgfältig und hilft anderen gern. ")
                                 .repeated(4);
        for (int i = 0; i < 60; ++i)
            put({3, QStringLiteral("K%1").arg(i, 2, 10, QLatin1Char('0')).toUtf8().constData(), text.toUtf8().constData(),
                 "Deutsch", 0, ""});
        tb().ASammlungID = 3;
        tb().SetSammlungen();
        tb().SetFachbereiche();
    }

    // The codes in the query's order.
    QStringList listed()
    {
        QStringList codes;
        // Walks the whole query, so afterwards the cursor stands at its end.
        for (tb().QY.first(); !tb().QY.eof(); tb().QY.next())
            codes.append(tb().QY.fieldByName(QStringLiteral("KZ")).asString());
        return codes;
    }

    static QStringList items(const QComboBox* box)
    {
        QStringList texts;
        for (int i = 0; i < box->count(); ++i)
            texts.append(box->itemText(i));
        return texts;
    }

    // Moves the open query to the module with the code.
    void moveTo(const QString& kz)
    {
        for (tb().QY.first(); !tb().QY.eof(); tb().QY.next())
            if (tb().QY.fieldByName(QStringLiteral("KZ")).asString() == kz)
                return;
        FAIL() << kz.toStdString();
    }
};

// Every name the window answers, in any letter case; a module's values from the current row.
TEST_F(TBPreviewTest, ResolverAnswersEveryName)
{
    // The cases show that names match in any letter case and that TB.* values come from the
    // current row. A plain "KZ", a bare "TB" or an unknown name gives an empty string, a rating of
    // 0 shows as empty, and formatted text appears as "[Textblock] " plus the code.
    fill();
    tb().Gruppenbezeichnung = QStringLiteral("Fach");
    TfrmTBPreviewFR form(tb());
    ASSERT_TRUE(form.prepare());
    // Area index 1 sets the collection's ABereich, which TB.ABereich reports.
    form.cbBereich->setCurrentIndex(1); // "Deutsch"

    const struct {
        const char* kz; // the current row
        const char* name;
        const char* value;
    } cases[] = {
        {"GUT", "Datum", "07.03.2025"},
        {"GUT", "jahr", "2025"},
        {"GUT", "MONAT", "03"},
        {"GUT", "PName", "JWD Zeitbuch"},
        {"GUT", "pversion", "4.2"},
        {"GUT", "TBGruppenbezeichnung", "Fach"},
        {"GUT", "tbbausteinsammlung", "3"},
        {"GUT", "TB.DataFile", ""},
        {"GUT", "TB.KZ", "GUT"},
        {"GUT", "tb.kz", "GUT"},
        {"GUT", "TB.Text", "arbeitet gut mit"},
        {"GUT", "TB.Bereich", "Deutsch"},
        {"GUT", "TB.ABereich", "Deutsch"},
        {"GUT", "TB.Wertung", "2"},
        {"AUFS", "TB.Wertung", ""},
        {"BLOCK", "TB.TEXT", "[Textblock] BLOCK"},
        {"GUT", "TB.Unbekannt", ""},
        {"GUT", "Unbekannt", ""},
        {"GUT", "KZ", ""},
        {"GUT", "TB", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        moveTo(QString::fromLatin1(c.kz));
        EXPECT_EQ(form.frxReport1GetValue(QString::fromLatin1(c.name)), QString::fromUtf8(c.value));
    }

    // Each way a module counts as formatted: by its format or by the start of its text.
    const struct {
        const char* format;
        const char* text;
        bool formatted;
    } formats[] = {{"RTF", "schlicht", true},
                   {"WPT", "schlicht", true},
                   {"", "<!WPTools_Format V=610/>Text", true},
                   {"", "{\\rtf1\\ansi Text}", true},
                   {"TXT", "schlicht", false}};
    // Each pass rewrites GUT's format and text, then reruns the report so that the query reads the
    // changed row before moveTo finds it again.
    for (const auto& f : formats) {
        SCOPED_TRACE(f.text);
        Query query(&database);
        query.setSql(QStringLiteral("UPDATE Textbausteine SET Format=:F, Text=:T WHERE KZ='GUT'"));
        query.paramByName(QStringLiteral("F")).setAsString(QString::fromLatin1(f.format));
        query.paramByName(QStringLiteral("T")).setAsString(QString::fromLatin1(f.text));
        query.execSql();
        form.RunReport();
        moveTo(QStringLiteral("GUT"));
        EXPECT_EQ(form.frxReport1GetValue(QStringLiteral("TB.Text")),
                  f.formatted ? QStringLiteral("[Textblock] GUT") : QString::fromLatin1(f.text));
    }

    // Without an open query a module's value cannot be read: empty, nothing escapes.
    tb().QY.close();
    EXPECT_EQ(form.frxReport1GetValue(QStringLiteral("TB.KZ")), QString());
    EXPECT_EQ(form.frxReport1GetValue(QStringLiteral("TB.Wertung")), QString());
}

// The area and rating boxes filter the list and leave their choice in the collection.
TEST_F(TBPreviewTest, FilterBoxesChooseTheListedModules)
{
    fill();
    TfrmTBPreviewFR form(tb());
    ASSERT_TRUE(form.prepare());
    EXPECT_EQ(items(form.cbSammlung), QStringList({"1", "3", "5"}));
    EXPECT_EQ(form.cbSammlung->currentText(), "3");
    EXPECT_EQ(items(form.cbBereich), QStringList({"<alle>", "Deutsch", "Sport"}));
    // Ten ratings; the cases below show that the box index is the rating itself, with 0 meaning
    // any rating.
    EXPECT_EQ(form.cbTBWertung->count(), 10);

    const struct {
        int bereich; // index in the area box
        int wertung;
        const char* abereich;
        QStringList codes;
    } cases[] = {
        {0, 0, "", {"AUFS", "BLOCK", "GUT", "BALL", "LAUF"}},
        {1, 0, "Deutsch", {"AUFS", "BLOCK", "GUT"}},
        {2, 0, "Sport", {"BALL", "LAUF"}},
        {0, 2, "", {"BLOCK", "GUT", "LAUF"}},
        {1, 2, "Deutsch", {"BLOCK", "GUT"}},
        {2, 9, "Sport", {}},
        {0, 0, "", {"AUFS", "BLOCK", "GUT", "BALL", "LAUF"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bereich << "/" << c.wertung);
        form.cbBereich->setCurrentIndex(c.bereich);
        form.cbTBWertung->setCurrentIndex(c.wertung);
        EXPECT_EQ(tb().ABereich, QString::fromLatin1(c.abereich));
        EXPECT_EQ(tb().AWertung, c.wertung);
        EXPECT_EQ(listed(), c.codes);
        EXPECT_EQ(form.wpStatus->panelText(1), QStringLiteral("%1 Textbausteine").arg(c.codes.size()));
        // The five short modules fit on one page; an empty list has no page at all.
        EXPECT_EQ(form.report().pageCount(), c.codes.isEmpty() ? 0 : 1);
    }

    if (!shotsFolder().isEmpty()) {
        form.resize(1100, 760);
        form.show();
        form.btZoomWidthClick();
        shoot(&form, QStringLiteral("tbpreview"));
    }
}

// The window opens with the collection's choice; a choice not there falls back to the first
// item. Choosing a collection reloads its areas; the choice outlives the window, the query not.
TEST_F(TBPreviewTest, CollectionChoiceStaysInTheCollection)
{
    fill();
    // The stored "sport" is matched in any case and replaced by the box's spelling, and rating 5
    // leaves only BALL.
    tb().ABereich = QStringLiteral("sport");
    tb().AWertung = 5;
    {
        TfrmTBPreviewFR form(tb());
        ASSERT_TRUE(form.prepare());
        EXPECT_EQ(form.cbBereich->currentText(), "Sport");
        EXPECT_EQ(tb().ABereich, "Sport");
        EXPECT_EQ(listed(), QStringList({"BALL"}));
        EXPECT_EQ(form.windowTitle(), QStringLiteral(" Textbausteinliste Druckvorschau"));
        EXPECT_EQ(form.cbBereich->toolTip(), QStringLiteral("Auswahl Fachbereich"));

        // The rating goes back to 0 first, because FREMD has rating 1 and would otherwise be
        // filtered out in collection 5.
        form.cbTBWertung->setCurrentIndex(0);
        form.cbSammlung->setCurrentText(QStringLiteral("5"));
        EXPECT_EQ(tb().ASammlungID, 5);
        EXPECT_EQ(tb().Bereiche, QStringList({"Kunst"}));
        EXPECT_EQ(items(form.cbBereich), QStringList({"<alle>", "Kunst"}));
        EXPECT_EQ(form.cbBereich->currentIndex(), 0);
        EXPECT_EQ(tb().ABereich, QString());
        EXPECT_EQ(listed(), QStringList({"FREMD"}));
        EXPECT_EQ(form.frxReport1GetValue(QStringLiteral("TBBausteinsammlung")), "5");
        form.show();
        form.btCloseClick();
        // Closing the window closes the query, but ASammlungID and Bereiche still hold collection
        // 5 after the window is destroyed.
        EXPECT_FALSE(tb().QY.isActive());
    }
    EXPECT_EQ(tb().ASammlungID, 5);
    EXPECT_EQ(tb().Bereiche, QStringList({"Kunst"}));

    // A collection number the table does not hold: "1" is offered first and chosen.
    tb().ASammlungID = 8;
    tb().AWertung = 12;
    TfrmTBPreviewFR form(tb());
    ASSERT_TRUE(form.prepare());
    EXPECT_EQ(form.cbSammlung->currentText(), "1");
    EXPECT_EQ(form.cbTBWertung->currentIndex(), 0);
    EXPECT_EQ(tb().AWertung, 0);
}

// An empty list shows no page; one page frames it navy, more pages red; deleting a page needs
// more than one.
TEST_F(TBPreviewTest, PageCountRules)
{
    // Navy frames a single page; red is expected for no pages and for several.
    const QColor navy(0, 0, 128);
    {
        TfrmTBPreviewFR form(tb());
        ASSERT_TRUE(form.prepare());
        EXPECT_EQ(form.report().pageCount(), 0);
        EXPECT_EQ(form.wpStatus->panelText(0), QString());
        EXPECT_EQ(form.wpStatus->panelText(1), QStringLiteral("0 Textbausteine"));
        EXPECT_FALSE(form.pmnuDeletePage->isEnabled());
        EXPECT_EQ(form.frxPreview1->activeFrameColor(), QColor(Qt::red));
        // Nothing to print or save: no printer dialog, no file chooser.
        form.btPrintClick();
        form.btPDFClick();
        EXPECT_TRUE(UserDoor::shown().isEmpty());
    }
    fill();
    {
        TfrmTBPreviewFR form(tb());
        ASSERT_TRUE(form.prepare());
        EXPECT_EQ(form.report().pageCount(), 1);
        EXPECT_EQ(form.frxPreview1->activeFrameColor(), navy);
        EXPECT_FALSE(form.pmnuDeletePage->isEnabled());
    }
    // fillPages adds the sixty long modules to the rows from fill, giving at least three pages.
    fillPages();
    TfrmTBPreviewFR form(tb());
    ASSERT_TRUE(form.prepare());
    const int pages = form.report().pageCount();
    ASSERT_GE(pages, 3);
    EXPECT_EQ(form.frxPreview1->activeFrameColor(), QColor(Qt::red));
    EXPECT_TRUE(form.pmnuDeletePage->isEnabled());
    // Pages are deleted until one remains. At that point the menu entry is disabled, and a further
    // click leaves the count at one.
    while (form.report().pageCount() > 1)
        form.pmnuDeletePageClick();
    EXPECT_EQ(form.frxPreview1->activeFrameColor(), navy);
    EXPECT_FALSE(form.pmnuDeletePage->isEnabled());
    form.pmnuDeletePageClick();
    EXPECT_EQ(form.report().pageCount(), 1);

}

// "PDF" proposes "Textbausteine.pdf", writes the list with the document information and opens it.
TEST_F(TBPreviewTest, PdfOfTheList)
{
    fill();
    fillPages();
    TfrmTBPreviewFR form(tb());
    ASSERT_TRUE(form.prepare());
    const int pages = form.report().pageCount();
    const QString file = temp.path() + QStringLiteral("Liste.pdf");
    // The queued path answers the file chooser, which is expected to propose Textbausteine.pdf.
    UserDoor::queueAnswer(file);
    form.btPDFClick();
    const UserDoor::Prompt chooser = UserDoor::shown().value(0);
    EXPECT_EQ(chooser.kind, QStringLiteral("saveFile"));
    EXPECT_TRUE(chooser.text.endsWith(QStringLiteral("/Textbausteine.pdf"))) << chooser.text.toStdString();
    ASSERT_TRUE(QFile::exists(file));
    // The written file is expected to be opened once it is saved.
    EXPECT_EQ(launches.opened(), QStringList{file});
    if (const QString shots = shotsFolder(); !shots.isEmpty()) {
        QFile::remove(shots + QStringLiteral("/Textbausteine.pdf"));
        QFile::copy(file, shots + QStringLiteral("/Textbausteine.pdf"));
    }

    EXPECT_EQ(pdfInfo(file, "Author"), "JWD");
    EXPECT_EQ(pdfInfo(file, "Creator"), "JWD Zeitbuch");
    EXPECT_EQ(pdfInfo(file, "Producer"), "JWD Zeitbuch");
    EXPECT_EQ(pdfInfo(file, "Title"), "Textbausteinsammlung");
    EXPECT_EQ(pdfInfo(file, "Pages"), QString::number(pages));
    const QString text = runTool("pdftotext", {"-layout", file, "-"});
    // " +" allows for the layout gaps between columns, and brackets are escaped because these are
    // regular expressions. AUFS's line ends after its area because a rating of 0 prints blank.
    // BALL has the RTF format, so its text appears only as the placeholder.
    for (const char* row : {"GUT +arbeitet gut mit +Deutsch +2", "AUFS +schreibt sorgfältig +Deutsch\n",
                            "BALL +\\[Textblock\\] BALL +Sport +5", "BLOCK +\\[Textblock\\] BLOCK", "K59 +Nimmt aktiv"})
        EXPECT_TRUE(text.contains(QRegularExpression(QString::fromUtf8(row)))) << row;
    // FREMD belongs to collection 5, so it never appears in collection 3's list.
    EXPECT_FALSE(text.contains("FREMD"));
    EXPECT_FALSE(text.contains("spielt fair"));
    for (int page = 1; page <= pages; ++page)
        EXPECT_TRUE(text.contains(QStringLiteral("Seite %1\n").arg(page))) << page;
    // The page header, with the collection number and the program line, must repeat exactly once
    // per page.
    EXPECT_EQ(text.count("Bausteinsammlung Nr. 3"), pages);
    EXPECT_EQ(text.count(QRegularExpression(QStringLiteral("^\\f?Textbausteine +JWD Zeitbuch$"),
                                            QRegularExpression::MultilineOption)),
              pages);
}

// PrintTBListe shows the preview at the user door; "Drucken" goes on to the printer dialog and
// prints there. The query is closed afterwards.
TEST_F(TBPreviewTest, PrintTBListeThroughTheUserDoor)
{
    fill();
    const QString file = temp.path() + QStringLiteral("Druck.pdf");
    // The first answer presses "Drucken" in the preview, and the second supplies the output file
    // for the printer dialog.
    UserDoor::queueAnswer(QStringLiteral("Drucken"));
    UserDoor::queueAnswer(file);
    tb().PrintTBListe();
    ASSERT_EQ(UserDoor::shown().size(), 2);
    EXPECT_EQ(UserDoor::shown().at(0).kind, QStringLiteral("form:TfrmTBPreviewFR"));
    EXPECT_EQ(UserDoor::shown().at(0).text, QStringLiteral("5 Textbausteine"));
    EXPECT_EQ(UserDoor::shown().at(1).kind, QStringLiteral("form:QPrintDialog"));
    EXPECT_EQ(UserDoor::shown().at(1).text, QStringLiteral("1"));
    const QString text = runTool("pdftotext", {"-layout", file, "-"});
    EXPECT_TRUE(text.contains("[Textblock] BALL"));
    EXPECT_TRUE(text.contains("Seite 1"));
    EXPECT_FALSE(tb().QY.isActive());
}

// Esc closes the shown window with OK; a faulty table ends in a German message, not an escape.
TEST_F(TBPreviewTest, EscAndEngineFailure)
{
    fill();
    {
        TfrmTBPreviewFR form(tb());
        ASSERT_TRUE(form.prepare());
        form.show();
        // Esc closes with Accepted, not Rejected, and closes the query too.
        QTest::keyClick(&form, Qt::Key_Escape);
        EXPECT_EQ(form.result(), QDialog::Accepted);
        EXPECT_FALSE(form.isVisible());
        EXPECT_FALSE(tb().QY.isActive());
    }
    TfrmTBPreviewFR form(tb());
    ASSERT_TRUE(form.prepare());
    // The table is removed after prepare, so the next filter change makes the query fail. The
    // expected result is a German message through UserDoor and an emptied report, not an
    // exception.
    removeTable();
    UserDoor::clear();
    form.cbTBWertung->setCurrentIndex(2);
    ASSERT_FALSE(UserDoor::shown().isEmpty());
    EXPECT_EQ(UserDoor::shown().last().text, QStringLiteral("Fehler beim Zugriff auf die Textbausteine"));
    EXPECT_EQ(form.report().pageCount(), 0);
    EXPECT_EQ(form.wpStatus->panelText(1), QStringLiteral("0 Textbausteine"));
}

} // namespace
