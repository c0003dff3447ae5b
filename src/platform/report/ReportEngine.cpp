/*
 * Turns a template and a row source into pages. layOut() drives a Layout over the rows; it renders
 * bands through BandRenderer, places them column by column, cuts what runs past a column's bottom
 * and hands each finished page to a callback. prepare() collects the pages packed in a
 * PreparedReport and then records the final count. write() either streams each page to a PageSink
 * filled in with a count of 0, or, when some text prints the page count, prepares everything first
 * and then hands the pages over. Page number and page count stay pending parts on each page until
 * it is handed out.
 */
#include "platform/report/ReportEngine.h"

#include "platform/report/BandRenderer.h"

#include <functional>
#include <optional>

namespace {

// Tolerance for comparing millimetre positions, so rounding in summed heights does not move a band
// to a new column.
constexpr double epsilonMm = 0.001;

// Lays the rows out page by page; a finished page goes to pages_.
class Layout {
public:
    using Pages = std::function<bool(PreparedPage&& page)>;

    Layout(const ReportTemplate& report, const ReportVariables& variables, Pages pages)
        : t_(report), variables_(variables), pages_(std::move(pages))
    {
    }

    // False once a finished page was refused.
    bool ok() const { return ok_; }

    void placeRow()
    {
        // The row is rendered before the group check, so that with keepWithNext the header's room
        // can include the row's height.
        RenderedBand row = renderRow();
        if (t_.groupHeader) {
            const QString group = variable(t_.groupHeader->condition);
            // group_ is empty before the first row, so the first row always opens a group.
            if (!group_ || *group_ != group) {
                closeGroup();
                group_ = group;
                RenderedBand header = render(*t_.groupHeader);
                const bool keep = t_.groupHeader->keepWithNext;
                // No group header is repeated here, since the header being placed is itself the
                // group header.
                makeRoom(header.heightMm + (keep ? row.heightMm : 0.0), false);
                place(std::move(header));
                if (keep) {
                    place(std::move(row));
                    // The row skips its own makeRoom, because room for header and row together was
                    // made above.
                    rowPlaced();
                    return;
                }
            }
        }
        makeRoom(row.heightMm, true);
        place(std::move(row));
        rowPlaced();
    }

    // Finishes the last page; the number of pages.
    int finish()
    {
        // The last group's footer and the column footer go onto the page before it is finished;
        // with no rows at all, a page with only page header and footer is still produced.
        closeGroup();
        closeColumn();
        if (!page_)
            startPage();
        finishPage();
        return pageCount_;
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
        // The child band is placed right under the master row and counted into its height, so both
        // move to a new column together; it is left out when its visibility variable is set and
        // yields an empty value.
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
        // E.g. rows A, A, B: the footer is rendered after the second A and placed when B opens its
        // group; a lone B then gets no footer.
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

    void finishPage()
    {
        // Once a page was refused, no further page is handed over and the current one is dropped.
        if (page_ && ok_)
            ok_ = pages_(std::move(*page_));
        page_.reset();
    }

    void startPage()
    {
        finishPage();
        // pageCount_ is incremented before use, so the first page is number 1.
        page_.emplace(QSizeF(t_.pageWidthMm, t_.pageHeightMm), ++pageCount_);
        bodyTop_ = t_.marginTopMm;
        bodyBottom_ = t_.pageHeightMm - t_.marginBottomMm;
        // Page header and footer sit at the left margin, not at the column's left, and the body
        // shrinks by their heights.
        if (t_.pageHeader) {
            RenderedBand header = render(*t_.pageHeader);
            header.translate(t_.marginLeftMm, bodyTop_);
            bodyTop_ += header.heightMm;
            addToPage(std::move(header));
        }
        if (t_.pageFooter) {
            RenderedBand footer = render(*t_.pageFooter);
            bodyBottom_ -= footer.heightMm;
            footer.translate(t_.marginLeftMm, bodyBottom_);
            addToPage(std::move(footer));
        }
        column_ = 0;
        y_ = bodyTop_;
        columnTop_ = bodyTop_;
    }

    void addToPage(RenderedBand band)
    {
        auto& objects = page_->objects;
        for (auto& d : band.deferred)
            page_->pending.append({int(objects.size()) + d.objectIndex, std::move(d.parts)});
        objects.append(std::move(band.objects));
    }

    // Whether the column holds data below its column header.
    bool columnUsed() const { return y_ > columnTop_ + epsilonMm; }

    // Where data ends in a column: room is kept for the column footer.
    double dataBottom() const { return bodyBottom_ - (t_.columnFooter ? t_.columnFooter->heightMm : 0.0); }

    void nextColumn()
    {
        // A new column starts at the body top again; openColumn() then places its header and sets
        // columnTop_.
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
        if (!t_.columnFooter || !page_ || !columnUsed())
            return;
        // The footer goes right under the data, but never lower than dataBottom(), since a row cut
        // at the bottom can leave y_ past it.
        y_ = std::min(y_, dataBottom());
        place(render(*t_.columnFooter), bodyBottom_);
    }

    // Moves on to a fresh column when `needed` does not fit below what this column
    // holds; an unused column takes anything (cut at its bottom), so nothing loops.
    void makeRoom(double needed, bool repeatGroupHeader)
    {
        if (!page_) {
            startPage();
        } else if (y_ + needed > dataBottom() + epsilonMm && columnUsed()) {
            closeColumn();
            nextColumn();
        } else {
            return;
        }
        openColumn();
        // The current group's header is repeated atop the new column or page only for rows
        // (repeatGroupHeader true) and only once a group has been opened.
        if (repeatGroupHeader && t_.groupHeader && t_.groupHeader->reprintOnNewColumn && group_)
            place(render(*t_.groupHeader));
    }

    void place(RenderedBand band) { place(std::move(band), dataBottom()); }

    void place(RenderedBand band, double bottom)
    {
        // y_ advances by the full band height even when the band is cut, so a row taller than the
        // column leaves y_ below its bottom.
        band.translate(columnLeft(), y_);
        y_ += band.heightMm;
        clip(band, bottom);
        addToPage(std::move(band));
    }

    // Cuts what reaches below bottom; only a row taller than a column does.
    static void clip(RenderedBand& band, double bottom)
    {
        // newIndex maps each old object index to its index among the kept objects, or -1, so
        // deferred texts follow their objects or are dropped with them.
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

    const ReportTemplate& t_;
    const ReportVariables& variables_;
    Pages pages_;
    bool ok_ = true;
    std::optional<PreparedPage> page_;
    int pageCount_ = 0;
    std::optional<QString> group_;
    int groupRows_ = 0;
    std::optional<RenderedBand> footer_;
    int column_ = 0;
    double y_ = 0.0;
    double columnTop_ = 0.0;
    double bodyTop_ = 0.0;
    double bodyBottom_ = 0.0;
};

// Pulls the rows until a page is refused; the number of pages.
int layOut(const ReportTemplate& report, ReportDataSource& rows, const ReportVariables& variables,
           const Layout::Pages& pages)
{
    Layout layout(report, variables, pages);
    // A refused page stops pulling rows; finish() still runs, but finishPage() hands nothing over
    // once ok_ is false.
    for (bool more = rows.first(); more && layout.ok(); more = rows.next())
        layout.placeRow();
    return layout.finish();
}

bool namesPageCount(const ReportBand& band)
{
    // Only the page count matters here; a page number alone does not make write() lay out the
    // whole report first.
    for (const ReportItem& item : band.items)
        for (const PlaceholderText::Part& part : PlaceholderText::parse(item.text))
            if (part.variable && part.text.compare(ReportEngine::totalPagesVariable(), Qt::CaseInsensitive) == 0)
                return true;
    return false;
}

} // namespace

PreparedReport ReportEngine::prepare(const ReportTemplate& report, ReportDataSource& rows, const ReportVariables& variables,
                                     const QString& spillFolder)
{
    PreparedReport prepared(spillFolder);
    // When the spill file could not be set up, the report comes back empty with its error.
    if (!prepared.errorText().isEmpty())
        return prepared;
    const int count = layOut(report, rows, variables, [&prepared](PreparedPage&& page) {
        return prepared.appendPage(page);
    });
    // Set after layout because the count is known only then; page() uses it when it unpacks a
    // page.
    prepared.setPrintedPageCount(count);
    return prepared;
}

bool ReportEngine::write(const ReportTemplate& report, ReportDataSource& rows, const ReportVariables& variables,
                         PageSink& pages, const QString& spillFolder, QString* error)
{
    if (printsPageCount(report)) {
        const PreparedReport prepared = prepare(report, rows, variables, spillFolder);
        bool ok = prepared.errorText().isEmpty();
        for (int i = 0; ok && i < prepared.pageCount(); ++i)
            ok = pages.addPage(prepared.page(i)) && prepared.errorText().isEmpty();
        if (error)
            *error = prepared.errorText();
        return ok;
    }
    bool ok = true;
    layOut(report, rows, variables, [&pages, &ok](PreparedPage&& page) {
        page.fillIn(0);
        ok = pages.addPage(page);
        return ok;
    });
    return ok;
}

bool ReportEngine::printsPageCount(const ReportTemplate& report)
{
    // Each optional band is checked only when present; the master data band is checked last,
    // unconditionally.
    for (const auto* band : {&report.pageHeader, &report.pageFooter, &report.columnHeader, &report.columnFooter,
                             &report.groupHeader, &report.groupFooter, &report.child})
        if (*band && namesPageCount(**band))
            return true;
    return namesPageCount(report.masterData);
}
