#pragma once

#include <QColor>
#include <QList>
#include <QRectF>
#include <QString>

#include <optional>

// A report template in memory: page, columns and bands with their objects. All lengths
// are millimetres; positions of band objects are relative to the band's top left
// corner, which is the column's left edge for column bands and the left margin for the
// page header and footer.

enum class TextAlign { Left, Right, Center };

struct ReportFont {
    QString family = QStringLiteral("Arial");
    double sizePt = 10.0;
    bool bold = false;
};

struct FrameSides {
    bool left = false;
    bool top = false;
    bool right = false;
    bool bottom = false;
    double widthMm = 0.2;

    bool any() const { return left || top || right || bottom; }
};

struct ReportItem {
    enum class Kind { Text, Line };
    Kind kind = Kind::Text;
    QString name;
    // Text: the box. Line: from (x, y) to (x + width, y + height); one of width and
    // height is zero.
    QRectF rect;
    // Text with [Variable] placeholders.
    QString text;
    ReportFont font;
    TextAlign align = TextAlign::Left;
    bool wordWrap = true;
    // Text: the box grows with its text. Vertical line: it reaches the band's bottom.
    bool stretch = false;
    // Text: the box reaches down to the band's bottom once the band is as tall as its tallest
    // object, so boxes side by side end level.
    bool stretchToBand = false;
    FrameSides frame;
    QColor fill;                       // invalid: no fill
    QColor color = QColor(Qt::black);  // text or line colour
    double lineWidthMm = 0.2;
};

struct ReportBand {
    enum class Kind { PageHeader, PageFooter, ColumnHeader, ColumnFooter, GroupHeader, GroupFooter, MasterData, Child };
    Kind kind = Kind::MasterData;
    QString name;
    double heightMm = 0.0;
    QList<ReportItem> items;
    // Group header: the variable whose text starts a new group when it changes.
    QString condition;
    bool keepWithNext = false;
    bool reprintOnNewColumn = false;
    // Child band: shown exactly when this variable's text is not empty (empty name:
    // always shown).
    QString visibleIfVariable;
};

struct ReportColumns {
    int count = 1;
    double widthMm = 0.0;
    QList<double> positionsMm; // left edges relative to the left margin
};

struct ReportTemplate {
    QString name;
    double pageWidthMm = 210.0;   // after the orientation is applied
    double pageHeightMm = 297.0;
    bool landscape = false;
    double marginLeftMm = 10.0;
    double marginRightMm = 10.0;
    double marginTopMm = 10.0;
    double marginBottomMm = 10.0;
    ReportColumns columns;
    std::optional<ReportBand> pageHeader;
    std::optional<ReportBand> pageFooter;
    // Heads every column that holds data, under the page header.
    std::optional<ReportBand> columnHeader;
    // Closes every column that holds data, right under its last band.
    std::optional<ReportBand> columnFooter;
    std::optional<ReportBand> groupHeader;
    // Closes a group of the group header; left out for a group of a single row.
    std::optional<ReportBand> groupFooter;
    ReportBand masterData;
    std::optional<ReportBand> child;

    double printableWidthMm() const { return pageWidthMm - marginLeftMm - marginRightMm; }
};
