/*
 * Puts the page number and page count into a page's waiting texts and breaks them into lines for
 * their boxes.
 */
#include "platform/report/PreparedPage.h"

#include "platform/report/ReportEngine.h"

void PreparedPage::fillIn(int pageCount)
{
    const QString total = QString::number(pageCount);
    const QString page = QString::number(number);
    for (const Pending& p : pending)
        objects[p.object].setText(PlaceholderText::join(p.parts, [&](const QString& name) {
            // Only the page count's name gets the count; any other pending name gets this page's
            // number.
            return name.compare(ReportEngine::totalPagesVariable(), Qt::CaseInsensitive) == 0 ? total : page;
        }));
    pending.clear();
}
