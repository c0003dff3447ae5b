/*
 * Tests the rich-text help window and its ShowRTFHinweis wrapper on the program fixture, with the
 * prompt log cleared before each test. Every test loads the same help resource. The tests check
 * the window title, the text's sections and formats, read-only viewing and zoom, how each way of
 * closing sets the dialog result, how a missing resource is reported, and printing to a PDF file
 * that is then read back with PDF tools. Answers queued with UserDoor decide how the window and
 * the print dialog are answered, and UserDoor::shown() is checked for what was displayed.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QWheelEvent>

#include "support/Shots.h"
#include "frame/ProgFixture.h"
#include "library/ShowRTFHinweis.h"
#include "library/TfrmQXRTFMessageWPT.h"
#include "support/PdfTools.h"
#include "support/ShownMessages.h"

namespace {

// The only resource name the tests load; the missing-resource test expects a lower-case spelling
// or a relative path of the same name not to find it.
const QString Help = QStringLiteral("RFT_InfoTextbausteine");

class HelpViewerTest : public ProgFixture {
protected:
    void SetUp() override
    {
        ProgFixture::SetUp();
        // Clearing keeps answers and prompts of an earlier test out of this one, because several
        // tests count the prompts shown.
        UserDoor::clear();
    }
};

TEST_F(HelpViewerTest, CaptionIsProgramNameAndTitle)
{
    const QString name = QXProgObj->PName;
    // Caption rule, traced: title " Hilfe" gives name + " - " + " Hilfe" with two spaces, an empty
    // title falls back to " Hinweis", and "Textbausteine" gives a single space.
    const struct {
        const char* title;
        QString caption;
    } cases[] = {
        {" Hilfe", name + " -  Hilfe"},
        {"", name + " -  Hinweis"},
        {"Textbausteine", name + " - Textbausteine"},
    };
    for (const auto& c : cases) {
        TfrmQXRTFMessageWPT window;
        ASSERT_TRUE(window.load(Help, QString::fromUtf8(c.title)));
        EXPECT_EQ(window.windowTitle(), c.caption) << c.title;
    }
}

// The help text has its title in green 16 pt, its body in 10 pt, and every section.
TEST_F(HelpViewerTest, HelpTextHasItsSectionsAndLook)
{
    TfrmQXRTFMessageWPT window;
    ASSERT_TRUE(window.load(Help, " Hilfe"));
    const QString text = window.wpt1->toPlainText();
    for (const char* section : {"Textbausteine\n", "Textbausteinsammlung bearbeiten", "Einzelne Textbausteine markieren",
                                "Textbausteine beim Schreiben einfügen", "Textbausteine austauschen", "F12", "#",
                                "gelben Stern", "Neu:", "Bearbeiten:", "Kopieren:", "Löschen:", "Fachbereich:"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(section))) << section;
    // The first block is the title, and its first fragment's char format carries colour, size and
    // font family; the first fragment of the next block stands for the body text.
    const QTextBlock title = window.wpt1->document()->firstBlock();
    EXPECT_EQ(title.text(), "Textbausteine");
    const QTextCharFormat titleFormat = title.begin().fragment().charFormat();
    EXPECT_EQ(titleFormat.foreground().color(), QColor(0, 128, 0));
    EXPECT_DOUBLE_EQ(titleFormat.fontPointSize(), 16.0);
    EXPECT_TRUE(titleFormat.fontFamilies().toStringList().contains("Arial"));
    const QTextCharFormat body = title.next().begin().fragment().charFormat();
    EXPECT_DOUBLE_EQ(body.fontPointSize(), 10.0);
    window.resize(760, 640);
    shoot(&window, QStringLiteral("help-viewer"));
}

TEST_F(HelpViewerTest, ReadOnlyWithoutCaretAndScrollingOnlyVertically)
{
    TfrmQXRTFMessageWPT window;
    ASSERT_TRUE(window.load(Help, QString()));
    // The small size makes the help text overflow, so the vertical scroll bar gets a maximum above
    // 0 while horizontal scrolling stays off.
    window.resize(300, 200);
    window.show();
    QApplication::processEvents();
    QTextBrowser* view = window.wpt1;
    EXPECT_TRUE(view->isReadOnly());
    EXPECT_EQ(view->textInteractionFlags(), Qt::NoTextInteraction);
    EXPECT_EQ(view->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_GT(view->verticalScrollBar()->maximum(), 0);
    const QString before = view->toPlainText();
    // The keys reach the view, but the text must stay unchanged.
    QTest::keyClicks(view, "abc");
    EXPECT_EQ(view->toPlainText(), before);

    // Ctrl and the wheel zoom in.
    const double size = view->font().pointSizeF();
    const QPointF at(20, 20);
    // One wheel notch up (angle delta 120) with Ctrl held, sent to the viewport, where the view
    // receives wheel events; the font's point size must grow.
    QWheelEvent wheel(at, view->viewport()->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view->viewport(), &wheel);
    EXPECT_GT(view->font().pointSizeF(), size);
}

TEST_F(HelpViewerTest, EscAndCloseButtonAnswerOkTheCloseBoxDoesNot)
{
    const struct {
        const char* how;
        int result;
    } cases[] = {{"esc", QDialog::Accepted}, {"button", QDialog::Accepted}, {"closebox", QDialog::Rejected}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        TfrmQXRTFMessageWPT window;
        ASSERT_TRUE(window.load(Help, QString()));
        window.show();
        const QString how = QString::fromLatin1(c.how);
        if (how == "esc")
            QTest::keyClick(&window, Qt::Key_Escape);
        else if (how == "button")
            window.btClose->click();
        else
            window.close();
        EXPECT_EQ(window.result(), c.result);
        EXPECT_FALSE(window.isVisible());
        // Closing empties the view.
        EXPECT_TRUE(window.wpt1->toPlainText().isEmpty());
    }
}

TEST_F(HelpViewerTest, ShowRTFHinweisAnswersAsTheWindowCloses)
{
    const struct {
        QVariant answer; // invalid: none queued, as the close box
        bool result;
    } cases[] = {{true, true}, {"Schließen", true}, {false, false}, {QVariant(), false}};
    for (const auto& c : cases) {
        UserDoor::clear();
        if (c.answer.isValid())
            UserDoor::queueAnswer(c.answer);
        EXPECT_EQ(ShowRTFHinweis(Help, " Hilfe"), c.result) << c.answer.toString().toStdString();
        // Each call shows exactly one prompt, the help form, titled like the window caption with
        // two spaces before " Hilfe".
        ASSERT_EQ(UserDoor::shown().size(), 1);
        EXPECT_EQ(UserDoor::lastShown().kind, "form:TfrmQXRTFMessageWPT");
        EXPECT_EQ(UserDoor::lastShown().title, QXProgObj->PName + " -  Hilfe");
    }
}

TEST_F(HelpViewerTest, AMissingResourceIsReportedAndNotShown)
{
    // Unknown, empty, path-like and wrongly cased names all count as missing: only the not-found
    // message appears, naming the resource as given, and no help form is shown.
    for (const char* name : {"RFT_Gibtsnicht", "", "../library/RFT_InfoTextbausteine", "rft_infotextbausteine"}) {
        SCOPED_TRACE(name);
        UserDoor::clear();
        UserDoor::queueAnswer(true);
        EXPECT_FALSE(ShowRTFHinweis(QString::fromUtf8(name), " Hilfe"));
        EXPECT_EQ(shownMessageTexts(), QStringList(QStringLiteral("Der Hilfetext „%1“ ist nicht vorhanden.").arg(name)));
        for (const UserDoor::Prompt& prompt : UserDoor::shown())
            EXPECT_NE(prompt.kind, "form:TfrmQXRTFMessageWPT");
    }
}

TEST_F(HelpViewerTest, PrintsTheHelpTextAfterThePrintDialog)
{
    TfrmQXRTFMessageWPT window;
    ASSERT_TRUE(window.load(Help, " Hilfe"));
    EXPECT_EQ(window.btPrint->toolTip(), "Hilfethema drucken");

    // First click: the print dialog is cancelled, so no PDF file may exist afterwards.
    UserDoor::queueAnswer(QVariant()); // the print dialog cancelled
    window.btPrint->click();
    EXPECT_EQ(UserDoor::lastShown().kind, "form:QPrintDialog");
    EXPECT_FALSE(QFile::exists(temp.path() + "hilfe.pdf"));

    const QString file = temp.path() + "hilfe.pdf";
    // Second click: the dialog answers with a file path, so the help text is printed to that PDF.
    // Its text and title are then read back with the PDF tools.
    UserDoor::queueAnswer(file);
    window.btPrint->click();
    const QString text = runTool("pdftotext", {file, "-"});
    EXPECT_TRUE(text.contains("Textbausteine austauschen"));
    EXPECT_TRUE(text.contains("Textbausteine beim Schreiben einfügen"));
    const QString info = runTool("pdfinfo", {file});
    EXPECT_TRUE(QRegularExpression("Title:\\s+JWD Text\\n").match(info).hasMatch()) << info.toStdString();
    // Printing leaves the view's text in place and shows no message.
    EXPECT_TRUE(window.wpt1->toPlainText().contains("Textbausteine austauschen"));
    EXPECT_TRUE(shownMessageTexts().isEmpty());
}

} // namespace
