#pragma once

#include "platform/report/PreparedPage.h"

#include <QList>
#include <QPointF>
#include <QString>

// The pages a report was prepared into, and what the preview may change in them:
// delete a page, and replace an object's text for this printout only.
class PreparedReport {
public:
    int pageCount() const { return int(pages_.size()); }
    const PreparedPage& page(int index) const { return pages_.at(index); }
    const QList<PreparedPage>& pages() const { return pages_; }
    void appendPage(PreparedPage page) { pages_.append(std::move(page)); }
    PreparedPage& pageForLayout(int index) { return pages_[index]; }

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
    const PreparedObject* textObject(int pageIndex, int objectIndex) const;

    QList<PreparedPage> pages_;
};
