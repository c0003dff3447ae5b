#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QList>
#include <QString>

#include <vector>

// The word-wrapped lines of a module text in one font for a given width. Widths come from
// cached advances of single characters, so thousands of rows are fitted in a blink; the grid
// paints exactly these lines, so a fitted row always shows its whole text. Line breaks in the
// text start a new line; a word wider than the width is broken between characters.
class TBTextLines {
public:
    explicit TBTextLines(const QFont& font);

    struct Line {
        int start = 0;
        int length = 0;
    };

    QList<Line> lines(const QString& text, qreal width) const;
    int count(const QString& text, qreal width) const;
    qreal lineSpacing() const { return metrics_.lineSpacing(); }
    qreal ascent() const { return metrics_.ascent(); }

private:
    template <typename AddLine>
    void wrap(const QString& text, qreal width, AddLine addLine) const;
    qreal advance(const QString& text, int at, int& length) const;
    qreal measure(QChar c) const;

    QFontMetricsF metrics_;
    mutable std::vector<float> advances_; // per BMP character; negative until measured
};
