/*
 * Lays out a ribbon tab's groups left to right; a trailing stretch packs them at the left.
 */
#include "platform/widgets/RibbonPage.h"

#include <QHBoxLayout>

RibbonPage::RibbonPage(const QString& title, QWidget* parent) : QWidget(parent), title_(title)
{
    row_ = new QHBoxLayout(this);
    row_->setContentsMargins(3, 2, 3, 2);
    row_->setSpacing(0);
    row_->addStretch(1);
}

RibbonGroup* RibbonPage::addGroup(const QString& title)
{
    auto* group = new RibbonGroup(title, this);
    // Inserting before the last item keeps that stretch last.
    row_->insertWidget(row_->count() - 1, group);
    groups_.append(group);
    return group;
}
