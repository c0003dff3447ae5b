#pragma once

#include <QList>
#include <QWidget>

#include "platform/widgets/RibbonPage.h"

class QAbstractButton;
class QStackedWidget;
class QTabBar;
class QToolButton;

// A command ribbon: an application-menu button at the left,
// a row of page tabs, an optional help button at the right, and below them
// the groups of the current page.
class RibbonBar : public QWidget {
    Q_OBJECT
public:
    explicit RibbonBar(QWidget* parent = nullptr);

    RibbonPage* addPage(const QString& title);
    int pageCount() const { return static_cast<int>(pages_.size()); }
    RibbonPage* page(int index) const;

    int currentPage() const;
    void setCurrentPage(int index);

    // The button shows the menu's title and opens the menu below itself.
    void setApplicationMenu(QMenu* menu);
    QToolButton* applicationButton() const { return appButton_; }

    // A small button at the right end of the tab row.
    void setHelpAction(QAction* action);
    QToolButton* helpButton() const { return helpButton_; }

    QTabBar* tabBar() const { return tabBar_; }
    // The first ribbon button bound to the action, or nullptr.
    RibbonButton* buttonFor(const QAction* action) const;

    // A hint with a bold title over its text, as rich text for a tooltip.
    static QString hintHtml(const QString& title, const QString& text);
    static void setHint(QAction* action, const QString& title, const QString& text);

signals:
    void currentPageChanged(int index);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void buildTabRow();

    QWidget* tabRow_ = nullptr;
    QToolButton* appButton_ = nullptr;
    QTabBar* tabBar_ = nullptr;
    QToolButton* helpButton_ = nullptr;
    QStackedWidget* stack_ = nullptr;
    QList<RibbonPage*> pages_;
};
