#pragma once

#include "platform/report/PagePacker.h"
#include "platform/report/PreparedPage.h"

#include <QByteArray>
#include <QList>
#include <QPointF>
#include <QString>

#include <optional>

// The pages a report was prepared into, and what the preview may change in them:
// delete a page, and replace an object's text for this printout only. The pages are kept
// packed; page() unpacks one with its page number and the page count filled in.
class PreparedReport {
public:
    int pageCount() const { return int(pages_.size()); }
    PreparedPage page(int index) const;
    QSizeF pageSizeMm(int index) const { return sizes_.at(index); }

    void appendPage(const PreparedPage& page);
    // The page count printed on the pages ("Seite 3 von 5"), once all are laid out.
    void setPrintedPageCount(int count) { printedCount_ = count; }

    // Removes a page. The other pages keep the page numbers printed on them when the
    // report was prepared ("Seite 3 von 5" stays), as a printout of chosen pages would.
    bool deletePage(int index);

    // The text object under a point (mm on the page), the topmost one, or -1.
    int hitTest(int pageIndex, const QPointF& pointMm) const;
    QString objectName(int pageIndex, int objectIndex) const;
    QString objectText(int pageIndex, int objectIndex) const;
    // Replaces a text object's text, broken anew into lines within its box (lines
    // beyond the box are cut); false for no such text object.
    bool setObjectText(int pageIndex, int objectIndex, const QString& text);

private:
    // The text object, or nothing.
    std::optional<PreparedObject> textObject(int pageIndex, int objectIndex) const;

    PagePacker packer_;
    QList<QByteArray> pages_;
    QList<QSizeF> sizes_;
    int printedCount_ = 0;
};
