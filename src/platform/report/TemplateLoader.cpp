/*
 * Parses XML report templates into ReportTemplate values. TemplateParser reads through an XmlFeed,
 * which limits the attributes per element and refuses document types and unknown or invalid
 * encodings. On top of that, the parser counts elements and nesting depth, rejects stray text,
 * entity references and unknown tags, and checks every number, flag, colour and keyword against
 * fixed ranges. Each problem throws LoadError with a German message that carries the line number.
 * fromBytes catches it and returns an empty optional with the text, while fromFile and
 * fromResource only check the size and locate the bytes first.
 */
#include "platform/report/TemplateLoader.h"

#include "platform/system/XmlFeed.h"

#include <QDir>
#include <QFile>
#include <QXmlStreamReader>

#include <cmath>

// Q_INIT_RESOURCE cannot be used inside a namespace, so it sits in a file-scope function. It
// registers the compiled-in report_templates resources before resourceFolder is listed.
static void initReportResources()
{
    Q_INIT_RESOURCE(report_templates);
}

namespace {

// Thrown only by failAt and caught only in fromBytes, so parse either returns a whole template or
// nothing.
struct LoadError {
    QString message;
};

class TemplateParser {
public:
    // xml_ refers to the reader inside feed_, so feed_ must stay declared before xml_ for the
    // reference to bind to a constructed reader.
    explicit TemplateParser(const QByteArray& xml)
        : feed_(xml, TemplateLoader::maxAttributes), xml_(feed_.reader())
    {
    }

    ReportTemplate parse()
    {
        // The root attributes are read while the reader still stands on <report>.
        if (!nextStartElement() || xml_.name() != QLatin1String("report"))
            fail(QStringLiteral("das Element <report> fehlt"));
        ReportTemplate t;
        t.name = xml_.attributes().value(QLatin1String("name")).toString();
        bool hasPage = false, hasMaster = false, hasColumns = false;
        // Each reader below consumes its element up to the end tag, so the loop always resumes at
        // the level of <report>'s children. A repeated element replaces the earlier one.
        while (nextStartElement()) {
            const QString tag = xml_.name().toString();
            if (tag == QLatin1String("page")) {
                readPage(t);
                hasPage = true;
            } else if (tag == QLatin1String("columns")) {
                readColumns(t);
                hasColumns = true;
            } else if (tag == QLatin1String("pageheader")) {
                t.pageHeader = readBand(ReportBand::Kind::PageHeader, t);
            } else if (tag == QLatin1String("pagefooter")) {
                t.pageFooter = readBand(ReportBand::Kind::PageFooter, t);
            } else if (tag == QLatin1String("columnheader")) {
                t.columnHeader = readBand(ReportBand::Kind::ColumnHeader, t);
            } else if (tag == QLatin1String("columnfooter")) {
                t.columnFooter = readBand(ReportBand::Kind::ColumnFooter, t);
            } else if (tag == QLatin1String("groupheader")) {
                t.groupHeader = readBand(ReportBand::Kind::GroupHeader, t);
            } else if (tag == QLatin1String("groupfooter")) {
                t.groupFooter = readBand(ReportBand::Kind::GroupFooter, t);
            } else if (tag == QLatin1String("masterdata")) {
                t.masterData = readBand(ReportBand::Kind::MasterData, t);
                hasMaster = true;
            } else if (tag == QLatin1String("child")) {
                t.child = readBand(ReportBand::Kind::Child, t);
            } else {
                fail(QStringLiteral("unbekanntes Element <%1>").arg(tag));
            }
        }
        // Only comments and processing instructions may follow the closing </report>.
        readToEnd();
        if (!hasPage)
            fail(QStringLiteral("das Element <page> fehlt"));
        if (!hasMaster)
            fail(QStringLiteral("das Datenband <masterdata> fehlt"));
        // The fallback is one column spanning the whole printable width. It is computed after the
        // loop, so the margins from <page> apply wherever that element stands.
        if (!hasColumns)
            t.columns = {1, t.printableWidthMm(), {0.0}};
        if (t.groupFooter && !t.groupHeader)
            fail(QStringLiteral("ein Gruppenfuß ohne Gruppenkopf"));
        // These checks run once everything is read, so element order does not matter to them.
        // readBand, however, limits a band's height by the page height known at that moment, which
        // is 297 mm if <page> comes later.
        checkColumns(t);
        checkBandHeights(t);
        return t;
    }

    [[noreturn]] void fail(const QString& what) const { failAt(xml_.lineNumber(), what); }

    [[noreturn]] static void failAt(qint64 line, const QString& what)
    {
        throw LoadError{
            QStringLiteral("Die Berichtsvorlage ist fehlerhaft (Zeile %1): %2.").arg(line).arg(what)};
    }

private:
    // The next token, unless the feed refused what the reader was to see next.
    QXmlStreamReader::TokenType readNext()
    {
        // The feed's refusal is checked after every token; a refused token never reaches the
        // callers.
        const QXmlStreamReader::TokenType token = feed_.readNext();
        switch (feed_.refusal()) {
        case XmlFeed::Refusal::None:
            return token;
        case XmlFeed::Refusal::TooManyAttributes:
            // The refused line is used here, because the reader's own line number may differ from
            // it.
            failAt(feed_.refusedLine(),
                   QStringLiteral("ein Element hat mehr als %1 Attribute").arg(TemplateLoader::maxAttributes));
        case XmlFeed::Refusal::DocumentType:
            failAt(feed_.refusedLine(), noDeclarations());
        case XmlFeed::Refusal::UnknownEncoding:
            fail(QStringLiteral("die Zeichenkodierung „%1“ ist unbekannt").arg(feed_.unknownEncoding()));
        case XmlFeed::Refusal::InvalidEncoding:
            failAt(feed_.refusedLine(), QStringLiteral("Zeichen in einer ungültigen Kodierung"));
        case XmlFeed::Refusal::TooLong: // a feed over bytes in memory sets no bound: their size is one
            break;
        }
        // TooLong falls through and returns the token as read.
        return token;
    }

    static QString noDeclarations()
    {
        return QStringLiteral("Dokumenttypdefinitionen und Entitäten sind nicht erlaubt");
    }

    // Moves to the next start element at or below the current level; false at the
    // end of the current element.
    bool nextStartElement()
    {
        // depth_ rises with each start element and falls with each end element consumed here or in
        // readContent.
        while (!xml_.atEnd()) {
            const auto token = readNext();
            switch (token) {
            case QXmlStreamReader::StartElement:
                if (++elements_ > TemplateLoader::maxElements)
                    fail(QStringLiteral("zu viele Elemente (höchstens %1)").arg(TemplateLoader::maxElements));
                if (++depth_ > TemplateLoader::maxDepth)
                    fail(QStringLiteral("zu tief verschachtelt"));
                return true;
            case QXmlStreamReader::EndElement:
                // Returning false at an end tag is what stops each caller's while
                // (nextStartElement()) loop at the end of its own element.
                --depth_;
                return false;
            case QXmlStreamReader::DTD:
            case QXmlStreamReader::EntityReference:
                fail(noDeclarations());
            case QXmlStreamReader::Characters:
                // Whitespace between elements is allowed; any other character data fails.
                if (!xml_.isWhitespace())
                    fail(QStringLiteral("unerwarteter Text"));
                break;
            default:
                break;
            }
        }
        // At the end of input, false is returned only if the reader reported no error.
        checkXml();
        return false;
    }

    void checkXml() const
    {
        if (xml_.hasError())
            fail(QStringLiteral("ungültiges XML"));
    }

    // Reads on after the root element: anything there but comments and processing instructions
    // makes the template no XML.
    void readToEnd()
    {
        while (!xml_.atEnd())
            readNext();
        checkXml();
    }

    // Used for elements that must be empty, such as <page>, <columns> and <line>. It consumes
    // their end tag and fails on any child.
    void skipToEnd()
    {
        if (nextStartElement())
            fail(QStringLiteral("unerwartetes Element <%1>").arg(xml_.name().toString()));
    }

    QString attr(const char* name) const { return xml_.attributes().value(QLatin1String(name)).toString(); }

    double number(const char* name, double min, double max, std::optional<double> fallback = {}) const
    {
        const QString text = attr(name);
        if (text.isEmpty() && fallback)
            return *fallback;
        bool ok = false;
        const double v = text.toDouble(&ok);
        if (!ok || !std::isfinite(v) || v < min || v > max)
            fail(QStringLiteral("%1=\"%2\" ist keine Zahl von %3 bis %4").arg(QLatin1String(name), text).arg(min).arg(max));
        return v;
    }

    bool flag(const char* name) const
    {
        const QString text = attr(name);
        // Only the exact lowercase words are accepted; a missing attribute counts as false.
        if (text.isEmpty() || text == QLatin1String("false"))
            return false;
        if (text == QLatin1String("true"))
            return true;
        fail(QStringLiteral("%1=\"%2\" ist weder true noch false").arg(QLatin1String(name), text));
    }

    QColor color(const char* name, const QColor& fallback) const
    {
        const QString text = attr(name);
        if (text.isEmpty())
            return fallback;
        // "none" yields an invalid QColor, which ReportItem treats as "no fill". Other text goes
        // to QColor::fromString, for example "#ff0000".
        if (text == QLatin1String("none"))
            return {};
        const QColor c = QColor::fromString(text);
        if (!c.isValid())
            fail(QStringLiteral("%1=\"%2\" ist keine Farbe").arg(QLatin1String(name), text));
        return c;
    }

    void readPage(ReportTemplate& t)
    {
        // width and height are both required and describe the page upright. With landscape they
        // are swapped: width 210 and height 297 give a 297 × 210 mm page.
        const double w = number("width", 50, 2000);
        const double h = number("height", 50, 2000);
        const QString orientation = attr("orientation");
        if (!orientation.isEmpty() && orientation != QLatin1String("portrait") && orientation != QLatin1String("landscape"))
            fail(QStringLiteral("orientation=\"%1\" ist weder portrait noch landscape").arg(orientation));
        t.landscape = orientation == QLatin1String("landscape");
        t.pageWidthMm = t.landscape ? h : w;
        t.pageHeightMm = t.landscape ? w : h;
        t.marginLeftMm = number("left", 0, 500, 10.0);
        t.marginRightMm = number("right", 0, 500, 10.0);
        t.marginTopMm = number("top", 0, 500, 10.0);
        t.marginBottomMm = number("bottom", 0, 500, 10.0);
        // For example, a 210 mm page with 100 mm on each side leaves exactly 10 mm and passes,
        // while 101 mm on each side fails.
        if (t.printableWidthMm() < 10 || t.pageHeightMm - t.marginTopMm - t.marginBottomMm < 10)
            fail(QStringLiteral("die Ränder lassen keinen Platz für den Inhalt"));
        skipToEnd();
    }

    void readColumns(ReportTemplate& t)
    {
        // int() truncates, so count="2.7" gives 2 columns.
        t.columns.count = int(number("count", 1, 8));
        t.columns.widthMm = number("width", 1, 2000);
        t.columns.positionsMm.clear();
        // There must be one space-separated left edge per column, for example count="2" with
        // positions="0 95".
        const QStringList parts = attr("positions").split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (parts.size() != t.columns.count)
            fail(QStringLiteral("positions nennt nicht für jede Spalte eine Stelle"));
        for (const QString& p : parts) {
            bool ok = false;
            const double v = p.toDouble(&ok);
            if (!ok || !std::isfinite(v) || v < 0 || v > 2000)
                fail(QStringLiteral("positions=\"%1\" ist keine Liste von Zahlen").arg(attr("positions")));
            t.columns.positionsMm.append(v);
        }
        skipToEnd();
    }

    void checkColumns(const ReportTemplate& t) const
    {
        // The 0.01 mm tolerance absorbs rounding. For example, 95 mm columns at 0 and 95 fill a
        // 190 mm printable width exactly and pass.
        for (double left : t.columns.positionsMm)
            if (left + t.columns.widthMm > t.printableWidthMm() + 0.01)
                fail(QStringLiteral("eine Spalte reicht über den rechten Rand"));
    }

    void checkBandHeights(const ReportTemplate& t) const
    {
        double fixed = 0;
        // Only the page and column headers and footers count, and together they must leave some
        // height strictly free for the data.
        for (const auto* band : {&t.pageHeader, &t.pageFooter, &t.columnHeader, &t.columnFooter})
            if (*band)
                fixed += (*band)->heightMm;
        if (fixed >= t.pageHeightMm - t.marginTopMm - t.marginBottomMm)
            fail(QStringLiteral("Seiten- und Spaltenkopf und -fuß lassen keinen Platz für die Daten"));
    }

    ReportBand readBand(ReportBand::Kind kind, const ReportTemplate& t)
    {
        ReportBand band;
        band.kind = kind;
        band.name = attr("name");
        band.heightMm = number("height", 0, t.pageHeightMm);
        band.condition = attr("condition");
        // Every band kind reads these attributes, but only a group header is required to have a
        // condition.
        band.keepWithNext = flag("keepwithnext");
        band.reprintOnNewColumn = flag("reprint");
        band.visibleIfVariable = attr("visibleif");
        if (kind == ReportBand::Kind::GroupHeader && band.condition.isEmpty())
            fail(QStringLiteral("der Gruppenkopf hat keine Bedingung"));
        while (nextStartElement()) {
            const QString tag = xml_.name().toString();
            if (tag == QLatin1String("text"))
                band.items.append(readText());
            else if (tag == QLatin1String("line"))
                band.items.append(readLine());
            else
                fail(QStringLiteral("unbekanntes Element <%1>").arg(tag));
        }
        return band;
    }

    QRectF readRect() const
    {
        // All four coordinates are required and each must lie between 0 and 2000 mm.
        return QRectF(number("x", 0, 2000), number("y", 0, 2000), number("width", 0, 2000), number("height", 0, 2000));
    }

    ReportItem readText()
    {
        ReportItem item;
        item.kind = ReportItem::Kind::Text;
        item.name = attr("name");
        item.rect = readRect();
        const QString family = attr("font");
        if (!family.isEmpty())
            item.font.family = family;
        item.font.sizePt = number("size", 1, 200, 10.0);
        item.font.bold = flag("bold");
        item.align = readAlign();
        // Wrapping is on unless the value is exactly "false"; unlike flag, other values are not
        // rejected.
        item.wordWrap = attr("wrap") != QLatin1String("false");
        item.stretch = flag("stretch");
        item.stretchToBand = flag("stretchtoband");
        item.frame = readFrame();
        item.fill = color("fill", {});
        item.color = color("color", Qt::black);
        // Read last, because readContent consumes the element's content and end tag, after which
        // the reader no longer stands on this element's attributes.
        item.text = readContent();
        return item;
    }

    QString readContent()
    {
        QString text;
        while (!xml_.atEnd()) {
            const auto token = readNext();
            if (token == QXmlStreamReader::Characters) {
                // Several character tokens, for example split by a comment, are joined. The length
                // is checked as the text grows.
                text += xml_.text();
                if (text.size() > TemplateLoader::maxTextLength)
                    fail(QStringLiteral("ein Text ist länger als %1 Zeichen").arg(TemplateLoader::maxTextLength));
            } else if (token == QXmlStreamReader::EndElement) {
                // The end tag is consumed here rather than in nextStartElement, so the depth must
                // be lowered here as well.
                --depth_;
                return text;
            } else if (token == QXmlStreamReader::StartElement) {
                fail(QStringLiteral("ein Text enthält ein Element"));
            } else if (token == QXmlStreamReader::DTD || token == QXmlStreamReader::EntityReference) {
                fail(noDeclarations());
            }
        }
        checkXml();
        return text;
    }

    TextAlign readAlign() const
    {
        const QString a = attr("align");
        if (a.isEmpty() || a == QLatin1String("left"))
            return TextAlign::Left;
        if (a == QLatin1String("right"))
            return TextAlign::Right;
        if (a == QLatin1String("center"))
            return TextAlign::Center;
        fail(QStringLiteral("align=\"%1\" ist nicht left, right oder center").arg(a));
    }

    FrameSides readFrame() const
    {
        FrameSides frame;
        // Takes space-separated sides such as "left top" or "all". Repeated sides are harmless.
        for (const QString& side : attr("frame").split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (side == QLatin1String("left")) frame.left = true;
            else if (side == QLatin1String("top")) frame.top = true;
            else if (side == QLatin1String("right")) frame.right = true;
            else if (side == QLatin1String("bottom")) frame.bottom = true;
            else if (side == QLatin1String("all")) frame.left = frame.top = frame.right = frame.bottom = true;
            else fail(QStringLiteral("frame=\"%1\" nennt eine unbekannte Seite").arg(attr("frame")));
        }
        // The frame width is read and checked even when no side is set.
        frame.widthMm = number("framewidth", 0.05, 10, 0.2);
        return frame;
    }

    ReportItem readLine()
    {
        ReportItem item;
        item.kind = ReportItem::Kind::Line;
        item.name = attr("name");
        item.rect = readRect();
        // A line where both the width and the height are zero passes this check.
        if (item.rect.width() > 0 && item.rect.height() > 0)
            fail(QStringLiteral("eine Linie ist weder waagerecht noch senkrecht"));
        item.lineWidthMm = number("linewidth", 0.05, 10, 0.2);
        item.color = color("color", Qt::black);
        item.stretch = flag("stretch");
        skipToEnd();
        return item;
    }

    XmlFeed feed_;
    QXmlStreamReader& xml_;
    // elements_ counts over the whole document, while depth_ holds only the current nesting.
    int elements_ = 0;
    int depth_ = 0;
};

} // namespace

std::optional<ReportTemplate> TemplateLoader::fromBytes(const QByteArray& xml, QString* error)
{
    // The byte limit is checked before any parsing starts.
    if (xml.size() > maxBytes) {
        if (error)
            *error = QStringLiteral("Die Berichtsvorlage ist zu groß (höchstens %1 Bytes).").arg(maxBytes);
        return std::nullopt;
    }
    try {
        TemplateParser parser(xml);
        return parser.parse();
    } catch (const LoadError& e) {
        if (error)
            *error = e.message;
        return std::nullopt;
    }
}

std::optional<ReportTemplate> TemplateLoader::fromFile(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("Die Berichtsvorlage „%1“ kann nicht geöffnet werden.").arg(path);
        return std::nullopt;
    }
    if (file.size() > maxBytes) {
        if (error)
            *error = QStringLiteral("Die Berichtsvorlage ist zu groß (höchstens %1 Bytes).").arg(maxBytes);
        return std::nullopt;
    }
    // Reading one byte past the limit means a file that grew after the size check is still
    // rejected by fromBytes.
    return fromBytes(file.read(maxBytes + 1), error);
}

QStringList TemplateLoader::resourceNames()
{
    initReportResources();
    // Lists only files, sorted by name.
    return QDir(resourceFolder()).entryList(QDir::Files, QDir::Name);
}

std::optional<ReportTemplate> TemplateLoader::fromResource(const QString& name, QString* error)
{
    // Names match regardless of case, the first match wins, and fromFile receives the entry's own
    // spelling.
    for (const QString& entry : resourceNames())
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return fromFile(resourceFolder() + entry, error);
    if (error)
        *error = QStringLiteral("Die Berichtsvorlage „%1“ ist nicht vorhanden.").arg(name);
    return std::nullopt;
}
