/*
 * Builds the navigator row with one tool button per Button value, each carrying an icon drawn on a
 * 32-pixel canvas. A click runs beforeAction, then either the action given through setAction or
 * the built-in dataset operation wrapped in DataActions::run, and afterwards works out again which
 * buttons are enabled. The buttons are also refreshed when the dataset's notifier reports a state
 * change, or a data change that names no field.
 */
#include "ui/DBNavigator.h"

#include "platform/dataset/Dataset.h"
#include "platform/dataset/DatasetNotifier.h"
#include "platform/widgets/Ask.h"
#include "ui/DataActions.h"
#include "ui/DrawnPixmap.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

namespace {

void drawButton(QPainter& p, DBNavigator::Button which)
{
    // The coordinates below refer to the 32 by 32 canvas that buttonIcon passes to DrawnPixmap.
    const QColor blue(0, 70, 140);
    QPainterPath path;
    switch (which) {
    case DBNavigator::Prior:
        path.addPolygon(QPolygonF({QPointF(22, 7), QPointF(22, 25), QPointF(9, 16)}));
        p.fillPath(path, blue);
        break;
    case DBNavigator::Next:
        path.addPolygon(QPolygonF({QPointF(10, 7), QPointF(10, 25), QPointF(23, 16)}));
        p.fillPath(path, blue);
        break;
    case DBNavigator::Insert:
        p.fillRect(14, 7, 4, 18, blue);
        p.fillRect(7, 14, 18, 4, blue);
        break;
    case DBNavigator::Delete:
        p.fillRect(7, 14, 18, 4, blue);
        break;
    case DBNavigator::Post:
        p.setPen(QPen(QColor(0, 130, 40), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({QPointF(7, 17), QPointF(13, 23), QPointF(25, 9)}));
        break;
    case DBNavigator::Cancel:
        p.setPen(QPen(QColor(190, 30, 30), 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(9, 9, 23, 23);
        p.drawLine(23, 9, 9, 23);
        break;
    }
}

// Drawn in code so they stay sharp at every scaling.
QIcon buttonIcon(DBNavigator::Button which)
{
    QIcon icon;
    icon.addPixmap(DrawnPixmap(32, [which](QPainter& p) { drawButton(p, which); }));
    return icon;
}

} // namespace

DBNavigator::DBNavigator(Dataset& dataset, QWidget* parent) : QWidget(parent), dataset_(dataset)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(1);
    // The buttons are created in enum order, so buttons_ and actions_ are indexed by Button, and
    // ButtonCount must cover every enumerator.
    for (int i = 0; i < ButtonCount; ++i) {
        auto* button = new QToolButton(this);
        button->setIcon(buttonIcon(static_cast<Button>(i)));
        button->setIconSize(QSize(16, 16));
        button->setMinimumSize(30, 26);
        button->setAutoRaise(false);
        // The index is captured instead of the action, so click looks up actions_ at the moment of
        // the click and setAction also takes effect after construction.
        connect(button, &QToolButton::clicked, this, [this, i] { click(static_cast<Button>(i)); });
        buttons_[i] = button;
        row->addWidget(button);
    }
    DatasetNotifier* notifier = dataset.notifier();
    connect(notifier, &DatasetNotifier::stateChanged, this, &DBNavigator::updateButtons);
    // A notification that names a field does not refresh the buttons; only one without a field
    // does.
    connect(notifier, &DatasetNotifier::dataChanged, this, [this](Field* field) {
        if (!field)
            updateButtons();
    });
    updateButtons();
}

void DBNavigator::setHint(Button which, const QString& hint)
{
    buttons_[which]->setToolTip(hint);
}

void DBNavigator::setAction(Button which, std::function<void()> action)
{
    actions_[which] = std::move(action);
}

void DBNavigator::click(Button which)
{
    if (beforeAction)
        beforeAction();
    if (actions_[which])
        actions_[which]();
    else
        runDefault(which);
    // The buttons are refreshed after every action, so they match the dataset even when the action
    // raised no notification.
    updateButtons();
}

void DBNavigator::runDefault(Button which)
{
    switch (which) {
    case Prior:
        DataActions::run(this, [this] { dataset_.prior(); });
        break;
    case Next:
        DataActions::run(this, [this] { dataset_.next(); });
        break;
    case Insert:
        DataActions::run(this, [this] { dataset_.insert(); });
        break;
    case Delete:
        // Delete asks first; answering no skips the operation.
        if (Ask::yesNo(window(), QString(), QStringLiteral("Datensatz löschen?")))
            DataActions::run(this, [this] { dataset_.deleteRecord(); });
        break;
    case Post:
        DataActions::run(this, [this] { dataset_.post(); });
        break;
    case Cancel:
        DataActions::run(this, [this] { dataset_.cancel(); });
        break;
    }
}

void DBNavigator::updateButtons()
{
    const bool active = dataset_.isActive();
    const bool editing = dataset_.isEditing();
    const bool modify = active && dataset_.canModify();
    // With 5 rows and current row 4, Prior is enabled and Next is not, because 4 < 4 fails. A
    // current row of -1 disables both.
    const int row = dataset_.currentViewRow();
    const int rows = active ? dataset_.viewRowCount() : 0;
    buttons_[Prior]->setEnabled(active && row > 0);
    buttons_[Next]->setEnabled(active && row >= 0 && row < rows - 1);
    buttons_[Insert]->setEnabled(modify);
    // Delete additionally needs at least one record.
    buttons_[Delete]->setEnabled(modify && !dataset_.isEmpty());
    buttons_[Post]->setEnabled(modify && editing);
    buttons_[Cancel]->setEnabled(modify && editing);
}
