#pragma once

#include "platform/report/PlaceholderText.h"
#include "platform/report/PreparedObject.h"

#include <QList>
#include <QSizeF>

// A page ready to draw: its size and its objects in drawing order. Texts that name the page
// number or the page count wait as parts until fillIn(), once the count is known.
struct PreparedPage {
    struct Pending {
        int object = 0;
        QList<PlaceholderText::Part> parts;
    };

    PreparedPage() { ++live_; }
    PreparedPage(const QSizeF& size, int pageNumber) : sizeMm(size), number(pageNumber) { ++live_; }
    PreparedPage(const PreparedPage& other)
        : sizeMm(other.sizeMm), number(other.number), objects(other.objects), pending(other.pending)
    {
        ++live_;
    }
    PreparedPage(PreparedPage&& other) noexcept
        : sizeMm(other.sizeMm), number(other.number), objects(std::move(other.objects)),
          pending(std::move(other.pending))
    {
        ++live_;
    }
    PreparedPage& operator=(const PreparedPage&) = default;
    PreparedPage& operator=(PreparedPage&&) noexcept = default;
    ~PreparedPage() { --live_; }

    // Puts the page number and the page count into the waiting texts.
    void fillIn(int pageCount);

    // How many pages exist in memory right now, for checks that a report holds none.
    static int live() { return live_; }

    QSizeF sizeMm;
    int number = 1; // as printed on the page, from 1
    QList<PreparedObject> objects;
    QList<Pending> pending;

private:
    static inline int live_ = 0;
};
