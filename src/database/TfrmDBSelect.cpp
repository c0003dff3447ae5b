/*
 * Lists the database folders inside FaDir and lets the user pick one, which is then stored in
 * FaDBName. Each change of the selection updates FaDBName and enables or disables OK together with
 * the select and delete menu entries. ShowList fills the list. When the list is empty it calls
 * CreateMusterdaten once, then selects the current name or else the first entry. New databases are
 * made through the NewDatabase callback, after which the list is refilled. execute() runs the
 * dialog modally or with a scripted answer and clears FaDBName when nothing is chosen.
 */
#include "database/TfrmDBSelect.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <utility>

#include "database/DBFolderList.h"
#include "frame/QXMessageTitle.h"
#include "platform/widgets/Ask.h"
#include "platform/widgets/LightMarkup.h"
#include "platform/widgets/TaskDialog.h"
#include "platform/widgets/UserDoor.h"

namespace {

// A flat tool button with its caption beside the icon.
QToolButton* speedButton(QWidget* parent, const QString& name, const QString& caption, const QIcon& icon)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(caption);
    button->setIcon(icon);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    return button;
}

} // namespace

TfrmDBSelect::TfrmDBSelect(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDBSelect"));
    setWindowTitle(QStringLiteral("Zeitbuch auswählen"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setMinimumSize(440, 300);
    setMaximumWidth(448);
    // The width is held between 440 and 448, so 444 is within range.
    resize(444, 340);

    tvFormu = new QTreeWidget(this);
    tvFormu->setObjectName(QStringLiteral("tvFormu"));
    tvFormu->setHeaderHidden(true);
    // A flat list: the entries have no children, so no expand markers are needed.
    tvFormu->setRootIsDecorated(false);
    tvFormu->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvFormu->setSelectionMode(QAbstractItemView::SingleSelection);
    tvFormu->setMouseTracking(true);
    tvFormu->setAttribute(Qt::WA_Hover);
    tvFormu->setIconSize(QSize(16, 16));
    // With CustomContextMenu the tree emits customContextMenuRequested with viewport coordinates,
    // which the handler maps to global ones.
    tvFormu->setContextMenuPolicy(Qt::CustomContextMenu);

    btOK = new QPushButton(QStringLiteral("OK"), this);
    btOK->setObjectName(QStringLiteral("btOK"));
    btOK->setToolTip(QStringLiteral("Schule auswählen"));
    btOK->setDefault(true);
    btCancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    btCancel->setObjectName(QStringLiteral("btCancel"));
    btCancel->setAutoDefault(false);
    btNew = speedButton(this, QStringLiteral("btNew"), QStringLiteral("Neue Zeitbuch"),
                        style()->standardIcon(QStyle::SP_FileDialogNewFolder));
    btHelp = speedButton(this, QStringLiteral("btHelp"), QStringLiteral("Datenordner"),
                         style()->standardIcon(QStyle::SP_DirOpenIcon));
    btHelp->setToolTip(QStringLiteral("Datenordner anzeigen"));

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    mnuNew = PopupMenu1->addAction(QStringLiteral("neue Datenbank anlegen..."));
    mnuNew->setObjectName(QStringLiteral("mnuNew"));
    mnuSelect = PopupMenu1->addAction(QStringLiteral("Datenbank auswählen"));
    mnuSelect->setObjectName(QStringLiteral("mnuSelect"));
    mnuDelete = PopupMenu1->addAction(QStringLiteral("Datenbank löschen..."));
    mnuDelete->setObjectName(QStringLiteral("mnuDelete"));

    connect(tvFormu, &QTreeWidget::itemSelectionChanged, this, [this] {
        const QList<QTreeWidgetItem*> selected = tvFormu->selectedItems();
        // When nothing is selected an empty name is passed, which disables OK and the select and
        // delete entries.
        tvFormuChanging(selected.isEmpty() ? QString() : selected.first()->text(0));
    });
    connect(tvFormu, &QTreeWidget::itemDoubleClicked, this, &TfrmDBSelect::tvFormuDblClick);
    connect(tvFormu, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu1->popup(tvFormu->viewport()->mapToGlobal(pos)); });
    connect(mnuNew, &QAction::triggered, this, &TfrmDBSelect::btNewClick);
    // Select from the menu accepts only while OK is enabled, the same as a double-click.
    connect(mnuSelect, &QAction::triggered, this, &TfrmDBSelect::tvFormuDblClick);
    connect(mnuDelete, &QAction::triggered, this, &TfrmDBSelect::mnuDeleteClick);
    connect(btNew, &QToolButton::clicked, this, &TfrmDBSelect::btNewClick);
    connect(btHelp, &QToolButton::clicked, this, &TfrmDBSelect::btHelpClick);
    connect(btOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btNew);
    buttons->addWidget(btHelp);
    buttons->addStretch(1);
    buttons->addWidget(btOK);
    buttons->addWidget(btCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tvFormu, 1);
    layout->addLayout(buttons);
}

void TfrmDBSelect::SetDBListe()
{
    // slDirs keeps every subfolder; only names that DBFolderList::isDatabaseName accepts get a
    // row.
    slDirs = DBFolderList::subFolders(FaDir);
    tvFormu->clear();
    const QIcon icon = style()->standardIcon(QStyle::SP_DirIcon);
    for (const QString& name : std::as_const(slDirs)) {
        if (!DBFolderList::isDatabaseName(name))
            continue;
        auto* node = new QTreeWidgetItem(tvFormu, QStringList{name});
        node->setIcon(0, icon);
    }
}

void TfrmDBSelect::tvFormuChanging(const QString& aText)
{
    FaDBName = aText;
    const bool chosen = !aText.isEmpty();
    btOK->setEnabled(chosen);
    mnuSelect->setEnabled(chosen);
    mnuDelete->setEnabled(chosen);
}

void TfrmDBSelect::tvFormuDblClick()
{
    if (btOK->isEnabled())
        accept();
}

void TfrmDBSelect::btNewClick()
{
    // NewDatabase may be unset; the list is rebuilt only when the callback reports success.
    if (NewDatabase && NewDatabase(QString())) {
        SetDBListe();
        tvFormu->expandAll();
    }
    tvFormu->setFocus();
}

void TfrmDBSelect::mnuDeleteClick()
{
    // Nothing is deleted here; the message only shows the folder to remove by hand.
    Ask::information(this, QXMessageTitle(),
                     QStringLiteral("Datenbank löschen:\rLöschen Sie im Explorer den entsprechenden Datenordner.\r\r")
                         + FaDir + FaDBName);
}

void TfrmDBSelect::btHelpClick()
{
    TaskDialog::Options options;
    options.title = QXMessageTitle();
    options.instruction = QStringLiteral("Aktueller Datenordner");
    options.icon = TaskDialog::Icon::Warning;
    // FaDir is escaped because the content is markup.
    options.content = QStringLiteral("<B>") + LightMarkup::escape(FaDir) + QStringLiteral("</B><BR><BR>")
        + QStringLiteral("In diesem Ordner werden die Datenbankdateien auf der Festplatte gespeichert.<BR><BR>")
        + QStringLiteral("Über  <i>Datei>Datensicherung>Speichern</i>  können Sie bei Bedarf einen anderen "
                         "Datenordner festlegen.");
    TaskDialog::ask(options, this);
}

void TfrmDBSelect::ShowList()
{
    // OK stays disabled until a selection is made in selectCurrentNode.
    btOK->setEnabled(false);
    SetDBListe();
    // An empty list triggers CreateMusterdaten, if it is set, and one rebuild; the list can still
    // be empty afterwards.
    if (tvFormu->topLevelItemCount() == 0) {
        if (CreateMusterdaten)
            CreateMusterdaten();
        SetDBListe();
    }
    tvFormu->expandAll();
    selectCurrentNode();
    // The data folder button appears only when no database is listed.
    btHelp->setVisible(tvFormu->topLevelItemCount() == 0);
}

bool TfrmDBSelect::execute()
{
    ShowList();
    QStringList listed;
    for (int i = 0; i < tvFormu->topLevelItemCount(); ++i)
        listed.append(tvFormu->topLevelItem(i)->text(0));
    UserDoor::Prompt prompt;
    prompt.kind = QStringLiteral("form:TfrmDBSelect");
    prompt.title = windowTitle();
    prompt.text = FaDir;
    prompt.detail = listed.join(QLatin1Char('\n'));
    prompt.buttons = {btOK->text(), btCancel->text()};
    const QVariant answer = UserDoor::ask(prompt);
    // A cancelled dialog or an unusable scripted answer both give false.
    const bool ok = UserDoor::scripted() ? chooseScripted(answer) : exec() == QDialog::Accepted;
    if (!ok)
        FaDBName.clear();
    return ok;
}

void TfrmDBSelect::selectCurrentNode()
{
    QTreeWidgetItem* node = nullptr;
    // The first row whose text matches FaDBName exactly, case-sensitive; otherwise the first row;
    // with no rows, everything is disabled.
    for (int i = 0; i < tvFormu->topLevelItemCount() && !node; ++i) {
        if (tvFormu->topLevelItem(i)->text(0) == FaDBName)
            node = tvFormu->topLevelItem(i);
    }
    if (!node)
        node = tvFormu->topLevelItem(0);
    if (node) {
        // Selecting it enables OK, so Enter opens it at once.
        tvFormu->setCurrentItem(node);
        tvFormu->scrollToItem(node);
    } else {
        tvFormuChanging(QString());
    }
    tvFormu->setFocus();
}

bool TfrmDBSelect::chooseScripted(const QVariant& answer)
{
    // A Bool answer of true accepts whatever selectCurrentNode preselected.
    if (answer.typeId() == QMetaType::Bool)
        return answer.toBool() && btOK->isEnabled(); // OK on the selection as the dialog opened
    if (answer.typeId() != QMetaType::QString)
        return false;
    const QString name = answer.toString();
    if (name.isEmpty())
        return false;
    // A text answer picks the row with exactly that name: for "Klasse B" among "Klasse A" and
    // "Klasse B", the second row is selected and FaDBName becomes "Klasse B".
    for (int i = 0; i < tvFormu->topLevelItemCount(); ++i) {
        QTreeWidgetItem* node = tvFormu->topLevelItem(i);
        if (node->text(0) == name) {
            tvFormu->setCurrentItem(node);
            return btOK->isEnabled();
        }
    }
    // An unknown name cancels and leaves the selection as it was.
    return false;
}
