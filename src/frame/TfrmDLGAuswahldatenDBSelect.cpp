/*
 * Shows one category's selection list as a grid of tick, code and text, and answers the ticked
 * codes. execute stores the category, default codes and mode. LoadList rebuilds the grid from
 * QXOptionsObj and pre-ticks the default codes. Then either runScripted replays a scripted answer
 * or the dialog runs modally, and result reads the ticks back in row order. A row's tick is kept
 * as "J" or "N" in the UserRole data of its column 0 item, written by setTicked and read by
 * isTicked.
 */
#include "frame/TfrmDLGAuswahldatenDBSelect.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableWidget>
#include <QVBoxLayout>

#include "frame/QXEinstellungen.h"
#include "frame/QXProg.h"
#include "frame/QXText.h"
#include "platform/widgets/UserDoor.h"

namespace {

// These tick markers go into column 0's UserRole data; the same letters start each row line of the
// user door prompt's detail.
const QString Ticked = QStringLiteral("J");
const QString Unticked = QStringLiteral("N");

} // namespace

TfrmDLGAuswahldatenDBSelect::TfrmDLGAuswahldatenDBSelect(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDLGAuswahldatenDBSelect"));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setMinimumSize(200, 200);
    resize(320, 360);
    // Centres the dialog horizontally over the active window, 40 pixels below its top: a window at
    // left 100 and 800 wide puts this 320-wide dialog at x = 100 + (800 - 320) / 2 = 340.
    if (const QWidget* active = QApplication::activeWindow()) {
        const QRect area = active->frameGeometry();
        move(area.left() + (area.width() - width()) / 2, area.top() + 40);
    }

    // Column 0 holds the tick, column 1 the code and column 2 the text; setTicked, result and
    // rowOfCode rely on these positions.
    sg = new QTableWidget(0, 3, this);
    sg->setObjectName(QStringLiteral("sg"));
    sg->horizontalHeader()->hide();
    sg->verticalHeader()->hide();
    sg->verticalHeader()->setDefaultSectionSize(18);
    sg->setSelectionBehavior(QAbstractItemView::SelectRows);
    sg->setSelectionMode(QAbstractItemView::SingleSelection);
    // Cells are never edited in place; ticks change only through the click, double-click and
    // button handlers.
    sg->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sg->setColumnWidth(0, 20);
    sg->setColumnWidth(1, 70);
    sg->horizontalHeader()->setStretchLastSection(true);
    sg->setContextMenuPolicy(Qt::CustomContextMenu);

    btAuswahlAlle = new QPushButton(QStringLiteral("alle"), this);
    btAuswahlAlle->setObjectName(QStringLiteral("btAuswahlAlle"));
    btAuswahlAlle->setToolTip(QStringLiteral("Alle Einträge auswählen"));
    btAuswahlKeiner = new QPushButton(QStringLiteral("kein"), this);
    btAuswahlKeiner->setObjectName(QStringLiteral("btAuswahlKeiner"));
    btAuswahlKeiner->setToolTip(QStringLiteral("Keinen Eintrag auswählen"));
    btOK = new QPushButton(QStringLiteral("OK"), this);
    btOK->setObjectName(QStringLiteral("btOK"));
    // With auto-default off, Return on a focused button does not click it, so keyPressEvent's
    // accept handles Return instead of, for example, "alle" ticking every row.
    for (QPushButton* button : {btAuswahlAlle, btAuswahlKeiner, btOK})
        button->setAutoDefault(false);

    pmnuTools = new QMenu(this);
    pmnuEdit = pmnuTools->addAction(QStringLiteral("Liste bearbeiten..."));
    pmnuEdit->setObjectName(QStringLiteral("pmnuEdit"));
    pmnuPrintListe = pmnuTools->addAction(QStringLiteral("Liste drucken"));
    pmnuPrintListe->setObjectName(QStringLiteral("pmnuPrintListe"));

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(btAuswahlAlle);
    bottom->addWidget(btAuswahlKeiner);
    bottom->addStretch(1);
    bottom->addWidget(btOK);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(sg, 1);
    layout->addLayout(bottom);

    connect(btAuswahlAlle, &QPushButton::clicked, this, &TfrmDLGAuswahldatenDBSelect::btAuswahlAlleClick);
    connect(btAuswahlKeiner, &QPushButton::clicked, this, &TfrmDLGAuswahldatenDBSelect::btAuswahlKeinerClick);
    connect(btOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(pmnuEdit, &QAction::triggered, this, &TfrmDLGAuswahldatenDBSelect::pmnuEditClick);
    connect(pmnuPrintListe, &QAction::triggered, this, &TfrmDLGAuswahldatenDBSelect::pmnuPrintListeClick);
    // Only a click in the tick column changes a tick; clicks on code or text merely select the
    // row.
    connect(sg, &QTableWidget::cellClicked, this, [this](int row, int column) {
        if (column == 0)
            sgClickCell(row);
    });
    connect(sg, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { sgDblClick(row); });
    // Printing is offered only for a non-empty list; the menu pops up at the clicked point mapped
    // to screen coordinates.
    connect(sg, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        pmnuPrintListe->setEnabled(FAnzahl > 0);
        pmnuTools->popup(sg->viewport()->mapToGlobal(pos));
    });
}

QString TfrmDLGAuswahldatenDBSelect::execute(const QString& AKategorie, const QString& AVorgabeKZ, bool AMehrfachauswahl)
{
    // FAnzahl is reset here before LoadList sets it again from the loaded entries.
    FAnzahl = 0;
    FKategorie = AKategorie;
    FVorgabeKZ = AVorgabeKZ;
    FMehrfachauswahl = AMehrfachauswahl;
    // Ticking all is possible only in multiple mode; LoadList also hides the button when the list
    // is empty.
    btAuswahlAlle->setEnabled(AMehrfachauswahl);
    LoadList();

    UserDoor::Prompt prompt;
    prompt.kind = QStringLiteral("form:TfrmDLGAuswahldatenDBSelect");
    prompt.title = windowTitle();
    // The prompt detail has one line per row, giving tick, code and text separated by tabs, for
    // example "J\tA\tFirst" for a ticked row with code A.
    QStringList rows;
    for (int row = 0; row < sg->rowCount(); ++row)
        rows.append((isTicked(row) ? Ticked : Unticked) + QLatin1Char('\t') + sg->item(row, 1)->text() +
                    QLatin1Char('\t') + sg->item(row, 2)->text());
    prompt.detail = rows.join(QLatin1Char('\n'));
    prompt.buttons = {btOK->text()};
    const QVariant answer = UserDoor::ask(prompt);
    // A scripted answer is replayed on the live grid instead of showing the dialog; both paths
    // yield true only when the selection was confirmed.
    const bool ok = UserDoor::scripted() ? runScripted(answer) : exec() == QDialog::Accepted;
    // A cancel hands the default codes back unchanged, even if ticks were changed.
    return ok ? result() : AVorgabeKZ;
}

QString TfrmDLGAuswahldatenDBSelect::result() const
{
    // An empty list answers "{EMPTY}", while a non-empty list with nothing ticked answers an empty
    // text.
    if (FAnzahl < 1)
        return QStringLiteral("{EMPTY}");
    QStringList codes;
    for (int row = 0; row < sg->rowCount(); ++row)
        if (isTicked(row))
            codes.append(sg->item(row, 1)->text());
    // Single mode keeps only the first ticked code: with A and C ticked it answers "A", where
    // multiple mode answers "A,C".
    if (!FMehrfachauswahl && codes.size() > 1)
        codes = codes.mid(0, 1);
    return codes.join(QLatin1Char(','));
}

void TfrmDLGAuswahldatenDBSelect::LoadList()
{
    setWindowTitle(QStringLiteral("Auswahl ") + FKategorie + QStringLiteral("  (Bitte ankreuzen)"));
    // Clearing the rows drops the old items and ticks, so a reload starts again from the default
    // codes.
    sg->setRowCount(0);
    // Without an options object the list is empty.
    const QList<TQXOptions::Entry> entries =
        QXOptionsObj ? QXOptionsObj->ListEntries(FKategorie) : QList<TQXOptions::Entry>();
    FAnzahl = int(entries.size());
    sg->setRowCount(FAnzahl);
    for (int row = 0; row < FAnzahl; ++row) {
        auto* check = new QTableWidgetItem;
        check->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable); // ticked by sgClickCell only
        sg->setItem(row, 0, check);
        sg->setItem(row, 1, new QTableWidgetItem(entries.at(row).name));
        sg->setItem(row, 2, new QTableWidgetItem(entries.at(row).text));
        // setTicked restyles every column of the row, so it must run after all three items exist.
        setTicked(row, false);
    }
    int firstTicked = -1;
    // Default tokens are numbered from 1. Each token ticks every row with that code, and unknown
    // codes are skipped. With defaults "C,A" over rows A, B, C, rows 2 and 0 are ticked and
    // firstTicked ends at 0.
    for (int i = 1; i <= QXText::TokenCount(FVorgabeKZ, QLatin1Char(',')); ++i) {
        const QString code = QXText::GetToken(FVorgabeKZ, QLatin1Char(','), i);
        for (int row = 0; row < FAnzahl; ++row) {
            if (sg->item(row, 1)->text() == code) {
                setTicked(row, true);
                firstTicked = firstTicked < 0 ? row : std::min(firstTicked, row);
            }
        }
    }
    // Scrolls the topmost ticked row into view.
    if (firstTicked >= 0)
        sg->scrollToItem(sg->item(firstTicked, 1));
    btAuswahlAlle->setVisible(FAnzahl > 0);
    btAuswahlKeiner->setVisible(FAnzahl > 0);
}

bool TfrmDLGAuswahldatenDBSelect::isTicked(int row) const
{
    const QTableWidgetItem* check = sg->item(row, 0);
    // A row without a tick item, which includes any row out of range, counts as unticked.
    return check && check->data(Qt::UserRole).toString() == Ticked;
}

// The check cell holds "J" or "N"; a ticked row is yellow and bold.
void TfrmDLGAuswahldatenDBSelect::setTicked(int row, bool ticked)
{
    QTableWidgetItem* check = sg->item(row, 0);
    if (!check)
        return;
    check->setData(Qt::UserRole, ticked ? Ticked : Unticked);
    check->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    // Requires an item in every column of the row, since each one is bolded and filled.
    for (int column = 0; column < sg->columnCount(); ++column) {
        QTableWidgetItem* item = sg->item(row, column);
        QFont font = item->font();
        font.setBold(ticked);
        item->setFont(font);
        item->setBackground(ticked ? QBrush(Qt::yellow) : QBrush());
    }
}

void TfrmDLGAuswahldatenDBSelect::sgClickCell(int row)
{
    // Rows out of range are ignored, which covers the -1 that rowOfCode gives for an unknown code.
    if (row < 0 || row >= sg->rowCount())
        return;
    const bool wasTicked = isTicked(row);
    // Single mode clears all ticks and ticks the clicked row, so clicking the ticked row leaves it
    // ticked instead of unticking it.
    if (!FMehrfachauswahl) {
        for (int r = 0; r < sg->rowCount(); ++r)
            setTicked(r, false);
        setTicked(row, true);
        return;
    }
    setTicked(row, !wasTicked);
}

void TfrmDLGAuswahldatenDBSelect::sgDblClick(int row)
{
    if (row < 0 || row >= sg->rowCount())
        return;
    // A double click ticks the row and confirms at once; in multiple mode the other ticks stay and
    // are answered too.
    if (!FMehrfachauswahl)
        for (int r = 0; r < sg->rowCount(); ++r)
            setTicked(r, false);
    setTicked(row, true);
    accept();
}

void TfrmDLGAuswahldatenDBSelect::btAuswahlAlleClick()
{
    for (int row = 0; row < sg->rowCount(); ++row)
        setTicked(row, true);
    // Repaints the grid after the bulk change.
    sg->viewport()->update();
}

void TfrmDLGAuswahldatenDBSelect::btAuswahlKeinerClick()
{
    for (int row = 0; row < sg->rowCount(); ++row)
        setTicked(row, false);
    sg->viewport()->update();
}

void TfrmDLGAuswahldatenDBSelect::pmnuEditClick()
{
    // Editing the list needs the administrator password. The reload afterwards re-applies the
    // default ticks and drops ticks made in this dialog.
    if (!QXProgObj || !QXProgObj->CheckPWAdmin() || !QXOptionsObj)
        return;
    QXOptionsObj->DLGAuswahldatenEdit(FKategorie, QString());
    LoadList();
}

void TfrmDLGAuswahldatenDBSelect::pmnuPrintListeClick()
{
    if (QXOptionsObj)
        QXOptionsObj->AuswahldatenPrint(FKategorie);
}

void TfrmDLGAuswahldatenDBSelect::keyPressEvent(QKeyEvent* event)
{
    // Return and Enter confirm the selection from anywhere in the dialog.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        accept();
        return;
    }
    QDialog::keyPressEvent(event); // Esc rejects
}

int TfrmDLGAuswahldatenDBSelect::rowOfCode(const QString& code) const
{
    // Gives the first row with that code, or -1.
    for (int row = 0; row < sg->rowCount(); ++row)
        if (sg->item(row, 1)->text() == code)
            return row;
    return -1;
}

bool TfrmDLGAuswahldatenDBSelect::runScripted(const QVariant& answer)
{
    // A single text is taken as a one-step list.
    const QStringList steps =
        answer.typeId() == QMetaType::QStringList ? answer.toStringList() : QStringList{answer.toString()};
    for (const QString& step : steps) {
        // Takes everything after the first colon: "click:A" gives "A", and "click:A:1" gives
        // "A:1".
        const QString argument = step.section(QLatin1Char(':'), 1);
        if (step == QLatin1String("OK"))
            return true;
        if (step == QLatin1String("Esc"))
            return false;
        // A step acts only where the user could act: "alle" needs multiple mode and a non-empty
        // list, "kein" a non-empty list, and "print" at least one entry. Unknown steps are
        // skipped.
        if (step == QLatin1String("alle") && btAuswahlAlle->isEnabled() && btAuswahlAlle->isVisibleTo(this))
            btAuswahlAlleClick();
        else if (step == QLatin1String("kein") && btAuswahlKeiner->isVisibleTo(this))
            btAuswahlKeinerClick();
        else if (step.startsWith(QLatin1String("click:")))
            sgClickCell(rowOfCode(argument));
        else if (step.startsWith(QLatin1String("dblclick:")) && rowOfCode(argument) >= 0) {
            sgDblClick(rowOfCode(argument));
            return true;
        } else if (step == QLatin1String("edit"))
            pmnuEditClick();
        else if (step == QLatin1String("print") && FAnzahl > 0)
            pmnuPrintListeClick();
    }
    // Running out of steps cancels.
    return false;
}
