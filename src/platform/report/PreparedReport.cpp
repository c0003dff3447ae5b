#include "platform/report/PreparedReport.h"

bool PreparedReport::deletePage(int index)
{
    if (index < 0 || index >= pageCount())
        return false;
    pages_.removeAt(index);
    return true;
}

int PreparedReport::hitTest(int pageIndex, const QPointF& pointMm) const
{
    if (pageIndex < 0 || pageIndex >= pageCount())
        return -1;
    const auto& objects = pages_.at(pageIndex).objects;
    for (int i = int(objects.size()) - 1; i >= 0; --i)
        if (objects.at(i).isText() && objects.at(i).rect.contains(pointMm))
            return i;
    return -1;
}

const PreparedObject* PreparedReport::textObject(int pageIndex, int objectIndex) const
{
    if (pageIndex < 0 || pageIndex >= pageCount())
        return nullptr;
    const auto& objects = pages_.at(pageIndex).objects;
    if (objectIndex < 0 || objectIndex >= objects.size() || !objects.at(objectIndex).isText())
        return nullptr;
    return &objects.at(objectIndex);
}

QString PreparedReport::objectName(int pageIndex, int objectIndex) const
{
    const PreparedObject* object = textObject(pageIndex, objectIndex);
    return object ? object->name : QString();
}

QString PreparedReport::objectText(int pageIndex, int objectIndex) const
{
    const PreparedObject* object = textObject(pageIndex, objectIndex);
    return object ? object->text : QString();
}

bool PreparedReport::setObjectText(int pageIndex, int objectIndex, const QString& text)
{
    if (!textObject(pageIndex, objectIndex))
        return false;
    pages_[pageIndex].objects[objectIndex].setText(text);
    return true;
}
