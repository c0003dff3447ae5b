/*
 * Builds the print dialog, which shows the report catalogue as a tree that stays expanded.
 * Selecting a node goes through tvFormuChanging into setFormular, which enables or disables
 * printing. A double click or "&Vorschau" closes the dialog with Preview set, "&Drucken" closes it
 * without. execute first asks the user door; in scripted mode chooseScripted picks the node by its
 * text instead of running the dialog.
 */
#include "reports/TDBPrintFRM.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "platform/widgets/StockIcons.h"
#include "platform/widgets/UserDoor.h"
#include "reports/ReportCatalogue.h"

namespace {

QPushButton* button(QWidget* parent, const QString& name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    // Turning off auto-default keeps Enter on btnClose, the only default button.
    b->setAutoDefault(false);
    return b;
}

QIcon reportIcon(ReportCatalogue::Procedure procedure)
{
    // Terminplan reports get the calendar icon, and every other procedure gets the print icon.
    return StockIcons::icon(procedure == ReportCatalogue::Procedure::Terminplan ? StockIcons::Calendar
                                                                                 : StockIcons::Print);
}

} // namespace

TDBPrintFRM::TDBPrintFRM(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DBPrintFRM"));
    setWindowTitle(QStringLiteral("Drucken"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    resize(380, 360);

    tvFormu = new QTreeWidget(this);
    tvFormu->setObjectName(QStringLiteral("tvFormu"));
    tvFormu->setHeaderHidden(true);
    tvFormu->setRootIsDecorated(false);
    tvFormu->setItemsExpandable(false);
    tvFormu->setExpandsOnDoubleClick(false);
    tvFormu->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvFormu->setSelectionMode(QAbstractItemView::SingleSelection);
    tvFormu->setIconSize(QSize(16, 16));
    // fillTree must run before expandAll, which expands only the nodes that exist at that moment.
    fillTree();
    tvFormu->expandAll();

    btPrint = button(this, QStringLiteral("btPrint"), QStringLiteral("&Drucken"));
    btPreview = button(this, QStringLiteral("btPreview"), QStringLiteral("&Vorschau"));
    // The preview button is hidden, so in the interactive dialog a preview is reached only by a
    // double click on a report.
    btPreview->setVisible(false);
    btnClose = button(this, QStringLiteral("btnClose"), QStringLiteral("&Schließen"));
    btnClose->setDefault(true);

    connect(tvFormu, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current) { tvFormuChanging(current); });
    connect(tvFormu, &QTreeWidget::itemDoubleClicked, this, &TDBPrintFRM::tvFormuDblClick);
    // The tree stays fully expanded.
    connect(tvFormu, &QTreeWidget::itemCollapsed, tvFormu, &QTreeWidget::expandItem);
    connect(btPrint, &QPushButton::clicked, this, &TDBPrintFRM::btPrintClick);
    connect(btPreview, &QPushButton::clicked, this, &TDBPrintFRM::btPreviewClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btPrint);
    buttons->addWidget(btPreview);
    buttons->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tvFormu);
    layout->addLayout(buttons);
}

void TDBPrintFRM::fillTree()
{
    const QIcon groupIcon = style()->standardIcon(QStyle::SP_DirIcon);
    QTreeWidgetItem* group = nullptr;
    for (const ReportCatalogue::Report& report : ReportCatalogue::reports()) {
        // A group node is created only when the group differs from the previous entry's. This
        // relies on the catalogue keeping each group's reports next to each other.
        if (!group || group->text(0) != report.group) {
            group = new QTreeWidgetItem(tvFormu, QStringList{report.group});
            group->setIcon(0, groupIcon);
        }
        auto* leaf = new QTreeWidgetItem(group, QStringList{report.name});
        leaf->setIcon(0, reportIcon(report.procedure));
    }
}

void TDBPrintFRM::setFormular(const QString& value)
{
    FFormular = value;
    // The preview button follows the print button, so both are enabled exactly when a report is
    // chosen.
    btPrint->setEnabled(!FFormular.isEmpty());
    btPreview->setEnabled(btPrint->isEnabled());
}

void TDBPrintFRM::tvFormuChanging(QTreeWidgetItem* node)
{
    // A node counts as a report only if it has no children and is not the first top-level item.
    const bool report = node && node->childCount() == 0 && node != tvFormu->topLevelItem(0);
    setFormular(report ? node->text(0) : QString());
}

void TDBPrintFRM::tvFormuDblClick()
{
    QTreeWidgetItem* node = tvFormu->currentItem();
    // Double-clicking a group or empty space does nothing. Only a childless node closes the
    // dialog.
    if (!node || node->childCount() > 0)
        return;
    FPreview = true;
    accept();
}

void TDBPrintFRM::btPreviewClick()
{
    tvFormuDblClick();
}

void TDBPrintFRM::btPrintClick()
{
    FPreview = false;
    accept();
}

// setCurrentItem emits currentItemChanged, which runs tvFormuChanging and sets Formular. A group
// leaves "&Drucken" disabled, so the method answers false. For a name that occurs more than once,
// the first match in tree order is taken.
bool TDBPrintFRM::chooseScripted(const QVariant& answer)
{
    if (answer.typeId() != QMetaType::QString)
        return false;
    const QList<QTreeWidgetItem*> found =
        tvFormu->findItems(answer.toString(), Qt::MatchExactly | Qt::MatchRecursive);
    if (found.isEmpty())
        return false;
    tvFormu->setCurrentItem(found.first());
    if (!btPrint->isEnabled())
        return false;
    btPrintClick();
    return true;
}

bool TDBPrintFRM::execute()
{
    // Everything is reset on every call, so an earlier choice or preview flag never carries over
    // into a new run.
    setWindowTitle(QStringLiteral("Drucken"));
    setFormular(QString());
    FPreview = false;
    tvFormu->expandAll();

    QStringList reports;
    for (const ReportCatalogue::Report& report : ReportCatalogue::reports())
        reports.append(report.name);
    UserDoor::Prompt prompt;
    prompt.kind = QStringLiteral("form:TDBPrintFRM");
    prompt.title = windowTitle();
    // The scripted side receives the report names, one per line, in catalogue order.
    prompt.detail = reports.join(QLatin1Char('\n'));
    prompt.buttons = {btPrint->text(), btnClose->text()};
    const QVariant answer = UserDoor::ask(prompt);
    const bool ok = UserDoor::scripted() ? chooseScripted(answer) : exec() == QDialog::Accepted;
    // Even an accepted dialog answers false while no report is chosen.
    return ok && !FFormular.isEmpty();
}
