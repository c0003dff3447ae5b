/*
 * Builds one captioned ribbon group: buttons go into a horizontal row, large ones directly and
 * small ones stacked in columns of up to kSmallPerColumn, with the caption pinned under the row by
 * a stretch. Every added button is also kept in buttons_ in the order it was added.
 */
#include "platform/widgets/RibbonGroup.h"

#include "platform/widgets/RibbonColors.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {
constexpr int kSmallPerColumn = 3;
}

RibbonGroup::RibbonGroup(const QString& title, QWidget* parent) : QWidget(parent)
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(5, 3, 7, 2);
    outer->setSpacing(1);
    row_ = new QHBoxLayout;
    row_->setSpacing(2);
    row_->setContentsMargins(0, 0, 0, 0);
    outer->addLayout(row_);
    outer->addStretch(1);
    caption_ = new QLabel(title, this);
    caption_->setTextFormat(Qt::PlainText);
    caption_->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    QPalette pal = caption_->palette();
    pal.setColor(QPalette::WindowText, RibbonColors::caption());
    caption_->setPalette(pal);
    outer->addWidget(caption_);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
}

QString RibbonGroup::title() const
{
    return caption_->text();
}

RibbonButton* RibbonGroup::addLargeAction(QAction* action, QMenu* menu)
{
    auto* button = new RibbonButton(action, RibbonButton::Kind::Large, menu, this);
    row_->addWidget(button, 0, Qt::AlignTop);
    // Clearing the open column means a small button added after a large one starts a new column to
    // its right instead of filling the earlier one.
    smallColumn_ = nullptr;
    buttons_.append(button);
    return button;
}

RibbonButton* RibbonGroup::addSmallAction(QAction* action, QMenu* menu)
{
    // A new column opens when none is open or the open one is full, so four small buttons in a row
    // give columns of three and one.
    if (!smallColumn_ || smallColumn_->count() >= kSmallPerColumn) {
        smallColumn_ = new QVBoxLayout;
        smallColumn_->setSpacing(0);
        smallColumn_->setContentsMargins(0, 0, 0, 0);
        smallColumn_->setAlignment(Qt::AlignTop);
        row_->addLayout(smallColumn_);
    }
    auto* button = new RibbonButton(action, RibbonButton::Kind::Small, menu, this);
    button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    smallColumn_->addWidget(button);
    buttons_.append(button);
    return button;
}

void RibbonGroup::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(RibbonColors::line());
    const int x = width() - 1;
    painter.drawLine(x, 4, x, height() - 5);
}
