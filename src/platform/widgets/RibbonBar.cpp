/*
 * A ribbon widget. A tab row holds an optional application-menu button, a QTabBar and an optional
 * help button, above a QStackedWidget with one RibbonPage per tab. addPage appends to pages_, the
 * stack and the tab bar in the same order, so one index names the same page in all three. The tab
 * bar's currentChanged drives the stack. paintEvent draws the strip behind the tab row and the
 * body below it, with a line under each; the hint helpers build rich-text tool tips.
 */
#include "platform/widgets/RibbonBar.h"

#include "platform/widgets/RibbonColors.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The application button: the menu's title on the accent colour.
class ApplicationButton : public QToolButton {
public:
    explicit ApplicationButton(QWidget* parent) : QToolButton(parent)
    {
        setFocusPolicy(Qt::NoFocus);
        setPopupMode(QToolButton::InstantPopup);
        setAttribute(Qt::WA_Hover);
        // Expanding vertically lets the button fill the height of the tab row.
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    }

    QSize sizeHint() const override
    {
        const QFontMetrics fm = fontMetrics();
        // Adds 34 pixels of horizontal padding to the title and 12 pixels to the height of one
        // line.
        return {fm.horizontalAdvance(text()) + 34, fm.height() + 12};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        QColor fill = RibbonColors::accent();
        // A pressed button darkens (factor 120) and a hovered one lightens (factor 115).
        if (isDown())
            fill = fill.darker(120);
        else if (underMouse())
            fill = fill.lighter(115);
        painter.fillRect(rect(), fill);
        painter.setPen(Qt::white);
        painter.setFont(font());
        painter.drawText(rect(), Qt::AlignCenter, text());
    }

};

QString tabBarStyle()
{
    const QString line = RibbonColors::line().name();
    const QString body = RibbonColors::body().name();
    const QString text = RibbonColors::text().name();
    const QString accent = RibbonColors::accent().name();
    // The placeholders %1 to %4 are line, body, text and accent. A selected tab takes the body
    // colour with a line-coloured border and no bottom edge, so it joins the page area below it.
    return QStringLiteral(
               "QTabBar { background: transparent; }"
               "QTabBar::tab { background: transparent; color: %3; padding: 4px 15px 5px 15px;"
               " margin: 3px 1px 0px 1px; border: 1px solid transparent; border-bottom: none; }"
               "QTabBar::tab:selected { background: %2; border-color: %1; color: %4; }"
               "QTabBar::tab:hover:!selected { color: %4; }")
        .arg(line, body, text, accent);
}

} // namespace

RibbonBar::RibbonBar(QWidget* parent) : QWidget(parent)
{
    QPalette pal = palette();
    pal.setColor(QPalette::Window, RibbonColors::body());
    pal.setColor(QPalette::WindowText, RibbonColors::text());
    pal.setColor(QPalette::ButtonText, RibbonColors::text());
    pal.setColor(QPalette::Button, RibbonColors::body());
    setPalette(pal);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    auto* layout = new QVBoxLayout(this);
    // The one-pixel bottom margin keeps free the row where paintEvent draws the bottom line.
    layout->setContentsMargins(0, 0, 0, 1);
    layout->setSpacing(0);
    buildTabRow();
    layout->addWidget(tabRow_);
    stack_ = new QStackedWidget(this);
    layout->addWidget(stack_);
    // A tab index works directly as a stack index, since addPage keeps both in the same order.
    connect(tabBar_, &QTabBar::currentChanged, this, [this](int index) {
        stack_->setCurrentIndex(index);
        emit currentPageChanged(index);
    });
}

void RibbonBar::buildTabRow()
{
    tabRow_ = new QWidget(this);
    auto* row = new QHBoxLayout(tabRow_);
    row->setContentsMargins(0, 0, 4, 0);
    row->setSpacing(4);

    appButton_ = new ApplicationButton(tabRow_);
    // Stays hidden until setApplicationMenu receives a menu.
    appButton_->hide();
    row->addWidget(appButton_);

    tabBar_ = new QTabBar(tabRow_);
    tabBar_->setDrawBase(false);
    tabBar_->setExpanding(false);
    tabBar_->setFocusPolicy(Qt::NoFocus);
    tabBar_->setStyleSheet(tabBarStyle());
    // Bottom alignment seats the tabs on the line between the strip and the body.
    row->addWidget(tabBar_, 0, Qt::AlignBottom);
    row->addStretch(1);

    helpButton_ = new QToolButton(tabRow_);
    helpButton_->setAutoRaise(true);
    helpButton_->setFocusPolicy(Qt::NoFocus);
    helpButton_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    helpButton_->setIconSize(QSize(16, 16));
    helpButton_->hide();
    row->addWidget(helpButton_, 0, Qt::AlignVCenter);
}

RibbonPage* RibbonBar::addPage(const QString& title)
{
    auto* page = new RibbonPage(title, stack_);
    pages_.append(page);
    stack_->addWidget(page);
    tabBar_->addTab(title);
    return page;
}

RibbonPage* RibbonBar::page(int index) const
{
    // An out-of-range index yields nullptr.
    return index >= 0 && index < pages_.size() ? pages_[index] : nullptr;
}

int RibbonBar::currentPage() const
{
    return tabBar_->currentIndex();
}

void RibbonBar::setCurrentPage(int index)
{
    if (index >= 0 && index < pages_.size())
        tabBar_->setCurrentIndex(index);
}

void RibbonBar::setApplicationMenu(QMenu* menu)
{
    appButton_->setMenu(menu);
    // A null menu clears the title and hides the button.
    appButton_->setText(menu ? menu->title() : QString());
    appButton_->setVisible(menu != nullptr);
}

void RibbonBar::setHelpAction(QAction* action)
{
    helpButton_->setDefaultAction(action);
    helpButton_->setVisible(action != nullptr);
}

RibbonButton* RibbonBar::buttonFor(const QAction* action) const
{
    // The search runs in page, group and button order, so the first match wins.
    for (const RibbonPage* page : pages_) {
        for (const RibbonGroup* group : page->groups()) {
            for (RibbonButton* button : group->buttons()) {
                if (button->defaultAction() == action)
                    return button;
            }
        }
    }
    return nullptr;
}

QString RibbonBar::hintHtml(const QString& title, const QString& text)
{
    // Escaping happens before '\n' becomes <br>, so the text cannot add markup but keeps its line
    // breaks.
    auto escaped = [](const QString& s) { return s.toHtmlEscaped().replace(QLatin1Char('\n'), QLatin1String("<br>")); };
    QString html;
    if (!title.isEmpty())
        html += QStringLiteral("<p style='margin:0'><b>%1</b></p>").arg(escaped(title));
    if (!text.isEmpty())
        html += QStringLiteral("<p style='margin:%1 0 0 0'>%2</p>").arg(QString::number(title.isEmpty() ? 0 : 4), escaped(text));
    return html;
}

void RibbonBar::setHint(QAction* action, const QString& title, const QString& text)
{
    action->setToolTip(hintHtml(title, text));
}

void RibbonBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // split is the bottom pixel row of the tab row. The strip fills everything down to and
    // including it, the body fills below it, and the separating line is drawn on that row.
    const int split = tabRow_->geometry().bottom();
    painter.fillRect(QRect(0, 0, width(), split + 1), RibbonColors::strip());
    painter.fillRect(QRect(0, split + 1, width(), height() - split - 1), RibbonColors::body());
    painter.setPen(RibbonColors::line());
    painter.drawLine(0, split, width(), split);
    // This line lands on the pixel row kept free by the layout's bottom margin.
    painter.drawLine(0, height() - 1, width(), height() - 1);
}
