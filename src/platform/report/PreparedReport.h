#pragma once

#include "platform/report/PageFile.h"
#include "platform/report/PagePacker.h"
#include "platform/report/PreparedPage.h"

#include <QByteArray>
#include <QList>
#include <QPointF>
#include <QString>

#include <memory>
#include <optional>

// The pages a report was prepared into, and what the preview may change in them:
// delete a page, and replace an object's text for this printout only. The pages are kept
// packed; page() unpacks one with its page number and the page count filled in. Given a
// folder, the packed pages lie in a file there and only their places are held in memory; a
// page whose text was changed is kept in memory.
class PreparedReport {
public:
    PreparedReport() = default;
    // Keeps the pages in a file in spillFolder (private to the user); in memory when it is empty.
    explicit PreparedReport(const QString& spillFolder);

    int pageCount() const { return int(pages_.size()); }
    PreparedPage page(int index) const;
    QSizeF pageSizeMm(int index) const { return sizes_.at(index); }

    // False when the page could not be written; errorText() says why.
    bool appendPage(const PreparedPage& page);
    // Why a page could not be written or read back, in German; empty while all went well.
    QString errorText() const { return file_ ? file_->errorText() : QString(); }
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

    // A page's packed bytes: in bytes, or at place in the file while bytes is empty.
    struct Slot {
        PageFile::Place place;
        QByteArray bytes;
    };

    PagePacker packer_;
    std::shared_ptr<PageFile> file_;
    QList<Slot> pages_;
    QList<QSizeF> sizes_;
    int printedCount_ = 0;
};
