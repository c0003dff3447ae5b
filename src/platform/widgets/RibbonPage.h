#pragma once

#include <QList>
#include <QWidget>

#include "platform/widgets/RibbonGroup.h"

class QHBoxLayout;

// One tab of the ribbon: a row of groups from the left.
class RibbonPage : public QWidget {
    Q_OBJECT
public:
    explicit RibbonPage(const QString& title, QWidget* parent = nullptr);

    QString title() const { return title_; }
    RibbonGroup* addGroup(const QString& title);
    const QList<RibbonGroup*>& groups() const { return groups_; }

private:
    QString title_;
    QHBoxLayout* row_;
    QList<RibbonGroup*> groups_;
};
