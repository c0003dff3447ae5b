#include "platform/report/ReportEngine.h"

#include "platform/report/BandRenderer.h"

namespace {

constexpr double epsilonMm = 0.001;

class Layout {
public:
    Layout(const ReportTemplate& report, const ReportVariables& variables) : t_(report), variables_(variables) {}

    void placeRow()
    {
        RenderedBand row = renderRow();
        if (t_.groupHeader) {
            const QString group = variable(t_.groupHeader->condition);
            if (!group_ || *group_ != group) {
                closeGroup();
                group_ = group;
                RenderedBand header = render(*t_.groupHeader);
                const bool keep = t_.groupHeader->keepWithNext;
                makeRoom(header.heightMm + (keep ? row.heightMm : 0.0), false);
                place(std::move(header));
                if (keep) {
                    place(std::move(row));
                    rowPlaced();
                    return;
                }
            }
        }
        makeRoom(row.heightMm, true);
        place(std::move(row));
        rowPlaced();
    }

    PreparedReport finish()
    {
        closeGroup();
        closeColumn();
        if (report_.pageCount() == 0)
            startPage();
        fillInPageCount();
        return std::move(report_);
    }

private:
    QString variable(const QString& name) const { return variables_ ? variables_(name) : QString(); }

    static bool isPageVariable(const QString& name)
    {
        return name.compare(ReportEngine::totalPagesVariable(), Qt::CaseInsensitive) == 0
            || name.compare(ReportEngine::pageNumberVariable(), Qt::CaseInsensitive) == 0;
    }

    // The page number waits too: a row is filled before it is known on which page it lands.
    std::optional<QString> value(const QString& name) const
    {
        if (isPageVariable(name))
            return std::nullopt;
        return variable(name);
    }

    RenderedBand render(const ReportBand& band) const
    {
        return BandRenderer::render(band, [this](const QString& name) { return value(name); });
    }

    RenderedBand renderRow() const
    {
        RenderedBand row = render(t_.masterData);
        if (t_.child && (t_.child->visibleIfVariable.isEmpty() || !variable(t_.child->visibleIfVariable).isEmpty())) {
            RenderedBand child = render(*t_.child);
            child.translate(0, row.heightMm);
            row.objects.append(child.objects);
            row.heightMm += child.heightMm;
        }
        return row;
    }

    // The group footer is filled while its group's last row is current, so it is rendered
    // after each row of a group that has more than one.
    void rowPlaced()
    {
        ++groupRows_;
        if (t_.groupFooter && groupRows_ > 1)
            footer_ = render(*t_.groupFooter);
    }

    void closeGroup()
    {
        if (footer_) {
            makeRoom(footer_->heightMm, false);
            place(std::move(*footer_));
        }
        footer_.reset();
        groupRows_ = 0;
    }

    double columnLeft() const { return t_.marginLeftMm + t_.columns.positionsMm.value(column_); }

    void startPage()
    {
        report_.appendPage({QSizeF(t_.pageWidthMm, t_.pageHeightMm), {}});
        const int index = report_.pageCount() - 1;
        bodyTop_ = t_.marginTopMm;
        bodyBottom_ = t_.pageHeightMm - t_.marginBottomMm;
        if (t_.pageHeader) {
            RenderedBand header = render(*t_.pageHeader);
            header.translate(t_.marginLeftMm, bodyTop_);
            bodyTop_ += header.heightMm;
            addToPage(index, std::move(header));
        }
        if (t_.pageFooter) {
            RenderedBand footer = render(*t_.pageFooter);
            bodyBottom_ -= footer.heightMm;
            footer.translate(t_.marginLeftMm, bodyBottom_);
            addToPage(index, std::move(footer));
        }
        column_ = 0;
        y_ = bodyTop_;
        columnTop_ = bodyTop_;
    }

    void addToPage(int index, RenderedBand band)
    {
        auto& objects = report_.pageForLayout(index).objects;
        for (const auto& d : band.deferred)
            deferred_.append({index, int(objects.size()) + d.objectIndex, d.parts});
        objects.append(band.objects);
    }

    // Whether the column holds data below its column header.
    bool columnUsed() const { return y_ > columnTop_ + epsilonMm; }

    // Where data ends in a column: room is kept for the column footer.
    double dataBottom() const { return bodyBottom_ - (t_.columnFooter ? t_.columnFooter->heightMm : 0.0); }

    void nextColumn()
    {
        if (column_ + 1 < t_.columns.count) {
            ++column_;
            y_ = bodyTop_;
        } else {
            startPage();
        }
    }

    void openColumn()
    {
        if (t_.columnHeader)
            place(render(*t_.columnHeader), bodyBottom_);
        columnTop_ = y_;
    }

    void closeColumn()
    {
        if (!t_.columnFooter || report_.pageCount() == 0 || !columnUsed())
            return;
        y_ = std::min(y_, dataBottom());
        place(render(*t_.columnFooter), bodyBottom_);
    }

    // Moves on to a fresh column when `needed` does not fit below what this column
    // holds; an unused column takes anything (cut at its bottom), so nothing loops.
    void makeRoom(double needed, bool repeatGroupHeader)
    {
        if (report_.pageCount() == 0) {
            startPage();
        } else if (y_ + needed > dataBottom() + epsilonMm && columnUsed()) {
            closeColumn();
            nextColumn();
        } else {
            return;
        }
        openColumn();
        if (repeatGroupHeader && t_.groupHeader && t_.groupHeader->reprintOnNewColumn && group_)
            place(render(*t_.groupHeader));
    }

    void place(RenderedBand band) { place(std::move(band), dataBottom()); }

    void place(RenderedBand band, double bottom)
    {
        band.translate(columnLeft(), y_);
        y_ += band.heightMm;
        clip(band, bottom);
        addToPage(report_.pageCount() - 1, std::move(band));
    }

    // Cuts what reaches below bottom; only a row taller than a column does.
    static void clip(RenderedBand& band, double bottom)
    {
        QList<int> newIndex;
        QList<PreparedObject> kept;
        for (PreparedObject& object : band.objects) {
            newIndex.append(object.clipBottom(bottom) ? int(kept.size()) : -1);
            if (newIndex.last() >= 0)
                kept.append(std::move(object));
        }
        band.objects = std::move(kept);
        QList<RenderedBand::Deferred> deferred;
        for (RenderedBand::Deferred& d : band.deferred)
            if (newIndex.at(d.objectIndex) >= 0)
                deferred.append({newIndex.at(d.objectIndex), std::move(d.parts)});
        band.deferred = std::move(deferred);
    }

    void fillInPageCount()
    {
        const QString total = QString::number(report_.pageCount());
        for (const Pending& p : deferred_) {
            PreparedObject& object = report_.pageForLayout(p.page).objects[p.object];
            object.setText(PlaceholderText::join(p.parts, [&](const QString& name) {
                return name.compare(ReportEngine::totalPagesVariable(), Qt::CaseInsensitive) == 0 ? total
                                                                                                   : QString::number(p.page + 1);
            }));
        }
    }

    struct Pending {
        int page = 0;
        int object = 0;
        QList<PlaceholderText::Part> parts;
    };

    const ReportTemplate& t_;
    const ReportVariables& variables_;
    PreparedReport report_;
    QList<Pending> deferred_;
    std::optional<QString> group_;
    int groupRows_ = 0;
    std::optional<RenderedBand> footer_;
    int column_ = 0;
    double y_ = 0.0;
    double columnTop_ = 0.0;
    double bodyTop_ = 0.0;
    double bodyBottom_ = 0.0;
};

} // namespace

PreparedReport ReportEngine::prepare(const ReportTemplate& report, ReportDataSource& rows, const ReportVariables& variables)
{
    Layout layout(report, variables);
    for (bool more = rows.first(); more; more = rows.next())
        layout.placeRow();
    return layout.finish();
}
