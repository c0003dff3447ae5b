/*
 * Turns one report band into placed objects. Each item is copied, text items get their
 * placeholders filled from Values, and the band grows to fit texts that break into more lines.
 * Placeholders whose value is not yet known are kept in deferred with the object's index, so a
 * later pass can fill them; until then they are joined as empty text. Once the height is final,
 * stretched zero-width lines and texts marked stretchToBand are extended down to it.
 */
#include "platform/report/BandRenderer.h"

namespace {

PreparedObject objectOf(const ReportItem& item)
{
    PreparedObject object;
    object.kind = item.kind;
    object.name = item.name;
    object.rect = item.rect;
    object.font = item.font;
    object.align = item.align;
    object.wordWrap = item.wordWrap;
    object.frame = item.frame;
    object.fill = item.fill;
    object.color = item.color;
    object.lineWidthMm = item.lineWidthMm;
    return object;
}

// Puts in the values known now; false when one must wait, whose part stays a variable.
bool resolveNow(QList<PlaceholderText::Part>& parts, const BandRenderer::Values& values)
{
    bool complete = true;
    for (PlaceholderText::Part& part : parts) {
        if (!part.variable)
            continue;
        if (const std::optional<QString> value = values(part.text))
            part = {*value, false};
        else
            complete = false;
    }
    return complete;
}

} // namespace

void RenderedBand::translate(double dx, double dy)
{
    for (PreparedObject& object : objects)
        object.rect.translate(dx, dy);
}

RenderedBand BandRenderer::render(const ReportBand& band, const Values& values)
{
    RenderedBand result;
    result.heightMm = band.heightMm;
    for (const ReportItem& item : band.items) {
        PreparedObject object = objectOf(item);
        if (item.kind == ReportItem::Kind::Text) {
            auto parts = PlaceholderText::parse(item.text);
            if (!resolveNow(parts, values))
                result.deferred.append({int(result.objects.size()), parts});
            object.text = PlaceholderText::join(parts, [](const QString&) { return QString(); });
            object.breakText(item.stretch);
            // The height is the larger of the set height and the lowest text bottom after
            // breaking; for example, a 10 mm band with a text ending at 14 mm becomes 14 mm tall.
            result.heightMm = std::max(result.heightMm, object.rect.bottom());
        }
        result.objects.append(object);
    }
    // This needs a second loop because the final height is known only after every text has been
    // broken. Index i matches because each item appended exactly one object.
    for (int i = 0; i < band.items.size(); ++i) {
        const ReportItem& item = band.items.at(i);
        const bool stretchedLine = item.kind == ReportItem::Kind::Line && item.stretch && item.rect.width() == 0;
        const bool levelledText = item.kind == ReportItem::Kind::Text && item.stretchToBand;
        if (stretchedLine || levelledText)
            result.objects[i].rect.setBottom(std::max(result.objects[i].rect.bottom(), result.heightMm));
    }
    return result;
}
