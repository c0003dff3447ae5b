#pragma once

#include "platform/report/PlaceholderText.h"
#include "platform/report/PreparedObject.h"
#include "platform/report/ReportTemplate.h"

#include <QList>

#include <functional>
#include <optional>

// One band filled with the current values, laid out at the origin: stretched texts
// grown, the band as tall as its tallest object, stretched lines and texts that stretch
// to the band down to its bottom.
struct RenderedBand {
    // A text that names a value known only later (the page count): its parts, to be
    // joined once the value is known.
    struct Deferred {
        int objectIndex = 0;
        QList<PlaceholderText::Part> parts;
    };

    double heightMm = 0.0;
    QList<PreparedObject> objects;
    QList<Deferred> deferred;

    // Moves every object by (dx, dy).
    void translate(double dx, double dy);
};

class BandRenderer {
public:
    // A variable's value now, or nothing when it must wait for the second pass.
    using Values = std::function<std::optional<QString>(const QString& name)>;

    static RenderedBand render(const ReportBand& band, const Values& values);
};
