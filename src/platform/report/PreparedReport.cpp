#include "platform/report/PreparedReport.h"

PreparedPage PreparedReport::page(int index) const
{
    PreparedPage page = packer_.unpack(pages_.at(index));
    page.fillIn(printedCount_);
    return page;
}

void PreparedReport::appendPage(const PreparedPage& page)
{
    pages_.append(packer_.pack(page));
    sizes_.append(page.sizeMm);
}

bool PreparedReport::deletePage(int index)
{
    if (index < 0 || index >= pageCount())
        return false;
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
    if (!textObject(pageIndex, objectIndex))
        return false;
    PreparedPage changed = page(pageIndex);
    changed.objects[objectIndex].setText(text);
    pages_[pageIndex] = packer_.pack(changed);
    return true;
}
