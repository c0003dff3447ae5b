#pragma once

#include "platform/report/ReportTemplate.h"

#include <QFont>
#include <QGlyphRun>
#include <QList>
#include <QStringList>

// Measures and breaks text with the font metrics of a 1200 dpi device without hinting,
// never with the screen's, so lines and pages break alike on screen, paper and PDF.
class TextMeasure {
public:
    static constexpr double dpi = 1200.0;

    // Text broken into lines, each with the glyphs it is drawn with: shaped once here, in
    // pixels of dpi from the line's top left corner, already aligned within the width.
    struct Lines {
        QStringList texts;
        QList<QList<QGlyphRun>> glyphs;
    };

    // The font a text is measured and drawn with.
    static QFont font(const ReportFont& style);
    static double lineHeightMm(const ReportFont& style);
    // Splits at line breaks (CR LF, CR or LF) and, with wordWrap, at word boundaries
    // (inside a word when it alone is wider than the width).
    static Lines layOut(const QString& text, const ReportFont& style, double widthMm, bool wordWrap, TextAlign align);
    static QStringList breakLines(const QString& text, const ReportFont& style, double widthMm, bool wordWrap);
};
