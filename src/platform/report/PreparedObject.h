#pragma once

#include "platform/report/ReportTemplate.h"

#include <QGlyphRun>
#include <QList>
#include <QRectF>
#include <QStringList>

// One drawing object of a prepared page, in millimetres from the page's top left
// corner, its text already broken into the lines that are drawn and shaped into glyphs.
struct PreparedObject {
    static constexpr double paddingXMm = 0.5;
    static constexpr double paddingYMm = 0.3;

    ReportItem::Kind kind = ReportItem::Kind::Text;
    QString name;
    QRectF rect; // a line runs from rect's top left to its bottom right
    QString text;
    QStringList lines;
    // Per line, the glyphs that draw it (see TextMeasure::Lines).
    QList<QList<QGlyphRun>> glyphs;
    double lineHeightMm = 0.0;
    ReportFont font;
    TextAlign align = TextAlign::Left;
    bool wordWrap = true;
    FrameSides frame;
    QColor fill;
    QColor color = QColor(Qt::black);
    double lineWidthMm = 0.2;

    bool isText() const { return kind == ReportItem::Kind::Text; }
    // Sets the text and breaks it into the lines that fit the box, at least one.
    void setText(const QString& value);
    // Breaks the text into lines for the box width; with grow, the box grows to hold
    // them all, else the lines are cut to the box height.
    void breakText(bool grow);
    // Cuts the object at a page position: false when nothing of it remains.
    bool clipBottom(double bottomMm);

private:
    void keepLines(qsizetype count);
};
