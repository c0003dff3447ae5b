/*
 * Checks TemplateLoader against its built-in report templates and against hand-made XML. A
 * template is loaded by resource name, from bytes or from a file. Each call returns a result that
 * tests false on failure and writes a German message through the error pointer. The built-in cases
 * check page size, margins, header and footer items and the optional bands. The malformed cases
 * check that every refusal shares one prefix with a line number and also names its own cause. A
 * last minimal template checks that each attribute reaches the model.
 */
#include "platform/report/TemplateLoader.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace {

// The eight built-in templates, spelled as their loaded names must read. The loader is asked for
// them in lower case, so a lower-case lookup must still find each one.
const QStringList builtIn = {"FR3_Zeitbuch",           "FR3_Zeitbuch_B",    "FR3_Zeitbuch_C",
                             "FR3_Zeitbuch_Kategorien", "FR3_Zeitbuch_Orte", "FR3_Terminplan",
                             "FR3_Terminplan_B",        "FR3_Terminplan_C"};

// Returns a pointer into band.items, valid only while the band lives, or null when no item has
// that name.
const ReportItem* item(const ReportBand& band, const QString& name)
{
    for (const ReportItem& i : band.items)
        if (i.name == name)
            return &i;
    return nullptr;
}

TEST(TemplateLoader, EveryBuiltInTemplateLoadsWithItsListBand)
{
    // The resource list must hold exactly as many names as builtIn, so a template added without a
    // matching entry here fails.
    EXPECT_EQ(TemplateLoader::resourceNames().size(), builtIn.size());
    for (const QString& name : builtIn) {
        SCOPED_TRACE(name.toStdString());
        QString error;
        // Asked for in lower case, yet the check below expects the name in its mixed-case
        // spelling.
        const auto t = TemplateLoader::fromResource(name.toLower(), &error);
        ASSERT_TRUE(t) << error.toStdString();
        EXPECT_EQ(t->name, name);
        EXPECT_EQ(t->masterData.name, "Zeitbuch");
        EXPECT_EQ(QSizeF(t->pageWidthMm, t->pageHeightMm), QSizeF(210, 297));
        // Only FR3_Terminplan_C has a 10 mm left margin; each of the other seven uses 15 mm.
        EXPECT_EQ(t->marginLeftMm, name == "FR3_Terminplan_C" ? 10 : 15);
        EXPECT_EQ(t->marginRightMm, 10);
        ASSERT_TRUE(t->pageHeader && t->pageFooter);
        EXPECT_EQ(item(*t->pageHeader, "MemoTitel")->text, "[Auswahl.Titel]");
        EXPECT_EQ(item(*t->pageFooter, "MemoSeite")->text, "Seite [PAGE#] von [TOTALPAGES#]");
        // Child and group-header bands are optional; only templates that have them are held to
        // these rules.
        if (t->child) {
            EXPECT_EQ(t->child->name, "ChildBeschreibung");
            EXPECT_EQ(t->child->visibleIfVariable, "Zeitbuch.Text");
        }
        if (t->groupHeader) {
            EXPECT_TRUE(t->groupHeader->reprintOnNewColumn);
        }
    }
}

TEST(TemplateLoader, UnknownResourceNameIsRefusedInGerman)
{
    QString error;
    EXPECT_FALSE(TemplateLoader::fromResource("FR3_Gibtsnicht", &error));
    // The German quotation marks around the name are part of the expected message.
    EXPECT_EQ(error, "Die Berichtsvorlage „FR3_Gibtsnicht“ ist nicht vorhanden.");
}

// The event title and the time share the row of the day plan without overlapping.
TEST(TemplateLoader, DayPlanTitleAndTimeDoNotOverlap)
{
    // A null error pointer is accepted when no message is wanted.
    const auto t = TemplateLoader::fromResource("FR3_Terminplan_C", nullptr);
    ASSERT_TRUE(t);
    const ReportItem* title = item(t->masterData, "MemoEreignis");
    const ReportItem* time = item(t->masterData, "MemoZeit");
    ASSERT_TRUE(title && time);
    // The title ends at or before the point where the time begins, and the time ends within the
    // column width, so both fit side by side on one row.
    EXPECT_LE(title->rect.right(), time->rect.left());
    EXPECT_LE(time->rect.right(), t->columns.widthMm);
}

// Wraps the given elements in a report root with an A4 page, so each case adds only what it needs
// to a template that would otherwise be valid.
QByteArray minimal(const QByteArray& inner)
{
    return "<report name=\"T\"><page width=\"210\" height=\"297\"/>" + inner + "</report>";
}

TEST(TemplateLoader, MalformedTemplatesAreRefusedWithAGermanMessage)
{
    // report, masterdata, line and x, nested this far, is already refused as too deep.
    const QByteArray deep = minimal("<masterdata height=\"5\"><line x=\"0\" y=\"0\" width=\"1\" height=\"0\"><x/></line></masterdata>");
    // Exactly maxElements lines plus the root, page and masterdata elements, so the count ends up
    // three over the limit.
    QByteArray many = "<report><page width=\"210\" height=\"297\"/><masterdata name=\"Z\" height=\"5\">";
    for (int i = 0; i < TemplateLoader::maxElements; ++i)
        many += "<line x=\"0\" y=\"0\" width=\"1\" height=\"0\"/>";
    many += "</masterdata></report>";
    // The loop runs maxAttributes + 1 times, one attribute over the limit.
    QByteArray attributes = "<text";
    for (int i = 0; i <= TemplateLoader::maxAttributes; ++i)
        attributes += " a" + QByteArray::number(i) + "=\"\"";
    // An unclosed line used as the prefix for 200000 nested elements, so the depth check must also
    // refuse input nested far beyond its limit.
    const QByteArray line = "<masterdata height=\"5\"><line x=\"0\" y=\"0\" width=\"1\" height=\"0\">";
    const struct {
        const char* name;
        QByteArray xml;
        const char* says;
    } cases[] = {
        {"not xml", "kein XML", "ungültiges XML"},
        {"other root", "<bericht/>", "<report> fehlt"},
        {"broken xml", minimal("<masterdata name=\"Z\" height=\"5\">"), "ungültiges XML"},
        {"entity", "<!DOCTYPE r [<!ENTITY a \"aaaa\">]><report>&a;</report>", "Entitäten"},
        {"no list band", minimal(""), "<masterdata> fehlt"},
        {"unknown element", minimal("<script/>"), "unbekanntes Element <script>"},
        {"too deep", deep, "zu tief verschachtelt"},
        {"very deep", minimal(line + QByteArray("<x>").repeated(200000)), "zu tief verschachtelt"},
        {"too many attributes", minimal("<masterdata height=\"5\">\n" + attributes + "/></masterdata>"),
         "(Zeile 2): ein Element hat mehr als 50 Attribute."},
        {"Latin-1 in a file of UTF-8",
         minimal("\n<masterdata height=\"5\"><text x=\"0\" y=\"0\" width=\"5\" height=\"5\">"
                 "Gr\xF6\xDF" "e</text></masterdata>"),
         "(Zeile 2): Zeichen in einer ungültigen Kodierung."},
        {"content after the root element", minimal("<masterdata height=\"5\"/>") + "<report/>",
         "ungültiges XML"},
        {"unknown encoding", "<?xml version=\"1.0\" encoding=\"x-nirgends\"?>" + minimal(""), "„x-nirgends“ ist unbekannt"},
        {"element in text", minimal("<masterdata height=\"5\"><text x=\"0\" y=\"0\" width=\"5\" height=\"5\"><b/></text></masterdata>"), "ein Text enthält ein Element"},
        {"too many elements", many, "zu viele Elemente"},
        {"bad number", minimal("<masterdata height=\"viel\"/>"), "height=\"viel\""},
        {"negative size", minimal("<masterdata height=\"5\"><text x=\"-1\" y=\"0\" width=\"5\" height=\"5\"/></masterdata>"), "x=\"-1\""},
        {"huge font", minimal("<masterdata height=\"5\"><text x=\"0\" y=\"0\" width=\"5\" height=\"5\" size=\"5000\"/></masterdata>"), "size"},
        {"column beyond margin", minimal("<columns count=\"2\" width=\"100\" positions=\"0 100\"/><masterdata height=\"5\"/>"), "rechten Rand"},
        {"positions missing", minimal("<columns count=\"2\" width=\"50\" positions=\"0\"/><masterdata height=\"5\"/>"), "positions"},
        {"slanted line", minimal("<masterdata height=\"5\"><line x=\"0\" y=\"0\" width=\"5\" height=\"5\"/></masterdata>"), "Linie"},
        {"no room", minimal("<pageheader height=\"200\"/><pagefooter height=\"80\"/><masterdata height=\"5\"/>"), "keinen Platz"},
        {"no room for column bands", minimal("<pageheader height=\"200\"/><columnheader height=\"50\"/><columnfooter height=\"30\"/><masterdata height=\"5\"/>"), "keinen Platz"},
        {"bad colour", minimal("<masterdata height=\"5\"><text x=\"0\" y=\"0\" width=\"5\" height=\"5\" fill=\"grünlich\"/></masterdata>"), "Farbe"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        EXPECT_FALSE(TemplateLoader::fromBytes(c.xml, &error));
        // Even input that is not XML at all must get the prefix that carries a line number.
        EXPECT_TRUE(error.startsWith("Die Berichtsvorlage ist fehlerhaft (Zeile ")) << error.toStdString();
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.says))) << error.toStdString();
    }
}

TEST(TemplateLoader, OversizedFileIsRefusedBeforeReading)
{
    TempDir dir;
    QByteArray big = minimal("<masterdata height=\"5\"/>");
    // maxBytes spaces after a valid template make the file larger than maxBytes by the template's
    // own length.
    big.append(QByteArray(TemplateLoader::maxBytes, ' '));
    QString error;
    EXPECT_FALSE(TemplateLoader::fromFile(dir.write("gross.xml", big), &error));
    EXPECT_EQ(error, QString("Die Berichtsvorlage ist zu groß (höchstens %1 Bytes).").arg(TemplateLoader::maxBytes));
    // A missing file is refused with a different message from an oversized one.
    EXPECT_FALSE(TemplateLoader::fromFile(dir.file("fehlt.xml"), &error));
    EXPECT_TRUE(error.contains("kann nicht geöffnet werden"));
}

TEST(TemplateLoader, ReadsTheModel)
{
    // The character references at the end of the text must come through as a carriage return and
    // line feed.
    const QByteArray xml = minimal(
        "<columns count=\"2\" width=\"90\" positions=\"0 92.5\"/>"
        "<groupheader name=\"G\" height=\"9\" condition=\"Zeitbuch.Jahr\" keepwithnext=\"true\"/>"
        "<masterdata name=\"Zeitbuch\" height=\"5\">"
        "<text name=\"M\" x=\"1\" y=\"2\" width=\"30\" height=\"4\" size=\"16\" bold=\"true\" align=\"center\""
        " stretch=\"true\" wrap=\"false\" frame=\"left bottom\" framewidth=\"0.5\" fill=\"#000000\" color=\"#ffffff\">"
        "Jahr [Zeitbuch.Jahr]&#13;&#10;Ende</text>"
        "<line x=\"0\" y=\"0\" width=\"0\" height=\"5\" linewidth=\"0.5\" stretch=\"true\"/>"
        "</masterdata>");
    QString error;
    const auto t = TemplateLoader::fromBytes(xml, &error);
    ASSERT_TRUE(t) << error.toStdString();
    EXPECT_EQ(t->columns.count, 2);
    EXPECT_EQ(t->columns.positionsMm, QList<double>({0, 92.5}));
    EXPECT_TRUE(t->groupHeader->keepWithNext);
    // The XML sets no reprint attribute, so the loaded value stays false.
    EXPECT_FALSE(t->groupHeader->reprintOnNewColumn);
    const ReportItem& text = t->masterData.items.at(0);
    EXPECT_EQ(text.rect, QRectF(1, 2, 30, 4));
    // The XML names no font family, so Arial is what the loader fills in.
    EXPECT_EQ(text.font.family, "Arial");
    EXPECT_EQ(text.font.sizePt, 16);
    EXPECT_TRUE(text.font.bold && text.stretch && !text.wordWrap);
    EXPECT_EQ(text.align, TextAlign::Center);
    EXPECT_TRUE(text.frame.left && text.frame.bottom && !text.frame.top && !text.frame.right);
    EXPECT_EQ(text.fill, QColor(Qt::black));
    EXPECT_EQ(text.color, QColor(Qt::white));
    EXPECT_EQ(text.text, "Jahr [Zeitbuch.Jahr]\r\nEnde");
    const ReportItem& line = t->masterData.items.at(1);
    // A line with width 0 and height 5 is vertical and is accepted, unlike the slanted line among
    // the malformed cases.
    EXPECT_EQ(line.kind, ReportItem::Kind::Line);
    EXPECT_TRUE(line.stretch);
    EXPECT_EQ(line.lineWidthMm, 0.5);
}

} // namespace
