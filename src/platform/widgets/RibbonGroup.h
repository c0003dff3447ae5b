#pragma once

#include <QList>
#include <QWidget>

#include "platform/widgets/RibbonButton.h"

class QHBoxLayout;
class QLabel;
class QVBoxLayout;

// A captioned group of ribbon buttons in one row; up to three small buttons
// stack in a column. A thin line at the right separates it from the next group.
class RibbonGroup : public QWidget {
    Q_OBJECT
public:
    explicit RibbonGroup(const QString& title, QWidget* parent = nullptr);

    QString title() const;
    RibbonButton* addLargeAction(QAction* action, QMenu* menu = nullptr);
    RibbonButton* addSmallAction(QAction* action, QMenu* menu = nullptr);
    const QList<RibbonButton*>& buttons() const { return buttons_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QHBoxLayout* row_;
    QVBoxLayout* smallColumn_ = nullptr;
    QLabel* caption_;
    QList<RibbonButton*> buttons_;
};
