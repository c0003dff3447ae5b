/*
 * Holds each prepared page as packed bytes, kept either in memory or in a shared PageFile with
 * only its place recorded, next to the page's size. page() unpacks a copy and fills in its
 * numbers. Each preview query unpacks the page afresh. An edit packs the changed page into memory,
 * where it takes precedence over its copy in the file.
 */
#include "platform/report/PreparedReport.h"

PreparedReport::PreparedReport(const QString& spillFolder)
{
    if (!spillFolder.isEmpty())
        file_ = std::make_shared<PageFile>(spillFolder);
}

// A page that cannot be read back is blank; errorText() says why.
PreparedPage PreparedReport::page(int index) const
{
    const Slot& slot = pages_.at(index);
    // Bytes held in memory take precedence over the file; this is how an edited page replaces its
    // spilled copy.
    const QByteArray packed = slot.bytes.isEmpty() && file_ ? file_->read(slot.place) : slot.bytes;
    if (packed.isEmpty())
        return PreparedPage(sizes_.at(index), index + 1);
    PreparedPage page = packer_.unpack(packed);
    // The count comes from setPrintedPageCount(); until that is called, the count prints as 0.
    page.fillIn(printedCount_);
    return page;
}

bool PreparedReport::appendPage(const PreparedPage& page)
{
    Slot slot;
    const QByteArray packed = packer_.pack(page);
    // Without a file the packed bytes stay in the slot; a failed append leaves pages_ and sizes_
    // unchanged.
    if (!file_)
        slot.bytes = packed;
    else if (!file_->append(packed, &slot.place))
        return false;
    pages_.append(slot);
    sizes_.append(page.sizeMm);
    return true;
}

bool PreparedReport::deletePage(int index)
{
    if (index < 0 || index >= pageCount())
        return false;
    // Only the slot and size are removed; nothing here removes the page's bytes from the file.
    pages_.removeAt(index);
    sizes_.removeAt(index);
    return true;
}

int PreparedReport::hitTest(int pageIndex, const QPointF& pointMm) const
{
    if (pageIndex < 0 || pageIndex >= pageCount())
        return -1;
    const PreparedPage unpacked = page(pageIndex);
    const auto& objects = unpacked.objects;
    // Searching from the last object finds the one drawn on top.
    for (int i = int(objects.size()) - 1; i >= 0; --i)
        if (objects.at(i).isText() && objects.at(i).rect.contains(pointMm))
            return i;
    return -1;
}

std::optional<PreparedObject> PreparedReport::textObject(int pageIndex, int objectIndex) const
{
    if (pageIndex < 0 || pageIndex >= pageCount())
        return std::nullopt;
    PreparedPage unpacked = page(pageIndex);
    if (objectIndex < 0 || objectIndex >= unpacked.objects.size() || !unpacked.objects.at(objectIndex).isText())
        return std::nullopt;
    return std::move(unpacked.objects[objectIndex]);
}

QString PreparedReport::objectName(int pageIndex, int objectIndex) const
{
    const auto object = textObject(pageIndex, objectIndex);
    return object ? object->name : QString();
}

QString PreparedReport::objectText(int pageIndex, int objectIndex) const
{
    const auto object = textObject(pageIndex, objectIndex);
    return object ? object->text : QString();
}

// The page is packed again with its numbers filled in, so the new text stays as it is.
bool PreparedReport::setObjectText(int pageIndex, int objectIndex, const QString& text)
{
    // Checks the indices and the object's kind first, so the objects[] access below is in range.
    if (!textObject(pageIndex, objectIndex))
        return false;
    PreparedPage changed = page(pageIndex);
    changed.objects[objectIndex].setText(text);
    // From now on the page is held in bytes, so page() no longer reads it from the file.
    pages_[pageIndex].bytes = packer_.pack(changed);
    return true;
}
