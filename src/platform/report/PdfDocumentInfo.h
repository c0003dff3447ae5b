#pragma once

#include <QString>

// What a PDF file says about itself in its document information.
struct PdfDocumentInfo {
    QString title;
    QString subject;
    QString author;
    QString creator;
    QString producer; // empty: the PDF writer's own name
};
