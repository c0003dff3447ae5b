#pragma once

#include "platform/report/PreparedPage.h"

#include <QPointF>

class QPainter;

// Draws a prepared page on any device: the preview at any zoom, a printer, a PDF.
// Positions come from the page in millimetres; text is drawn as text from the glyphs the
// layout shaped, line by line as prepared, so every device shows the same breaks.
class ReportPainter {
public:
    // pxPerMm: device pixels per millimetre; originPx: where the page's top left
    // corner lies on the device.
    static void paintPage(QPainter& painter, const PreparedPage& page, double pxPerMm, const QPointF& originPx = {});
};
