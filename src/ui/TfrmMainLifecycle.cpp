// Creation, refresh and closing of the main window.
#include "ui/TfrmMain.h"

#include <QCloseEvent>
#include <QLabel>
#include <QTableView>

#include "database/TdmData.h"
#include "database/TQXDBStatus.h"
#include "database/TQXZeitbuch.h"
#include "frame/FormPlacement.h"
#include "frame/Progini.h"
#include "frame/QXProg.h"
#include "platform/system/Clock.h"
#include "platform/system/OperationScope.h"
#include "platform/widgets/RibbonBar.h"
#include "platform/widgets/RibbonButton.h"
#include "platform/widgets/StatusPanels.h"
#include "ui/MainStatus.h"
#include "ui/TfrmDatenblatt.h"

namespace {

constexpr int HintHidePause = 7500;
constexpr int FilterPanel = 2;

QString placementKey()
{
    return QXProgObj->RegKeyUser + QStringLiteral("/Ansicht");
}

void setHintHidePause(QWidget* root)
{
    const auto widgets = root->findChildren<QWidget*>();
    for (QWidget* widget : widgets)
        widget->setToolTipDuration(HintHidePause);
}

bool databaseOpen()
{
    return QXDBStatusObj && QXDBStatusObj->DBOpen;
}

int listedEvents()
{
    return databaseOpen() && dmData->tbDaten.isActive() ? dmData->tbDaten.recordCount() : 0;
}

} // namespace

void TfrmMain::FormCreate()
{
    setHintHidePause(this);
    lbProgName->setText(QStringLiteral("JWD Zeitbuch"));
    LoadFormPlacement(this, placementKey());
    ProgIniLoad();
    // Asked again although the start-up asked already; after a refusal at either ask no
    // database opens and the window closes itself.
    if (!QXProgObj->CheckPWProg())
        FProgramRefused = true;
    if (FProgramRefused) {
        applyCommandStates(false);
        close();
        return;
    }
    try {
        dmData->DBOpen();
    } catch (...) {
        // The data module reports what it can; the window follows the database status.
    }
    UpdateStatus();
    focusList();
}

void TfrmMain::focusList()
{
    if (dbgDaten->isHidden())
        return;
    listChanged();
    dbgDaten->setFocus();
}

void TfrmMain::UpdateCount()
{
    StatusBar->setPanelText(1, MainStatus::CountPanelText(databaseOpen(), listedEvents()));
}

void TfrmMain::UpdateStatus()
{
    const bool dbOpen = databaseOpen();
    MainStatus::Input input;
    input.pName = QXProgObj->PName;
    input.aFileName = QXProgObj->AFileName();
    input.dbOpen = dbOpen;
    input.recordCount = listedEvents();
    input.filtered = dbOpen && dmData->tbDaten.filtered();
    input.readOnly = QXProgObj->ReadOnly;
    input.bezeichnung = QXZeitbuchObj ? QXZeitbuchObj->Bezeichnung : QString();
    input.flTitle = QXZeitbuchObj ? QXZeitbuchObj->FLTitle : QString();
    input.today = DateTimeValue::fromDate(Clock::today());
    input.hintPanel = StatusBar->panelText(3);
    const MainStatus::View view = MainStatus::Compute(input);

    StatusBar->setPanelText(0, view.datePanel);
    setWindowTitle(view.caption);
    StatusBar->setPanelText(1, view.countPanel);
    StatusBar->setPanelText(FilterPanel, view.filterPanel);
    StatusBar->setPanelText(3, view.hintPanel);
    if (view.filterHighlighted) {
        StatusBar->setPanelHighlighted(FilterPanel, *view.filterHighlighted);
        if (RibbonButton* button = AdvToolBarPager->buttonFor(btFilter)) {
            QPalette pal = button->palette();
            pal.setColor(QPalette::ButtonText, *view.filterHighlighted ? QColor(Qt::red) : QColor(Qt::black));
            button->setPalette(pal);
            QFont font = button->font();
            font.setBold(*view.filterHighlighted);
            button->setFont(font);
        }
    }

    applyCommandStates(view.workControlsVisible);
    dbgDaten->setVisible(view.workControlsVisible);
    pnKalender->setVisible(view.workControlsVisible);

    lbDBBezeichnung->setText(view.listTitle);
    lbProgName->setText(view.programLabel);
    StatusBar->update();
}

void TfrmMain::closeEvent(QCloseEvent* event)
{
    if (!FClosed) {
        if (!FormCloseQuery()) {
            event->ignore();
            return;
        }
        FormClose();
        FClosed = true;
    }
    event->accept();
}

bool TfrmMain::FormCloseQuery()
{
    // An event that cannot be saved keeps the program open rather than being lost on close;
    // a saved one is in the backup.
    if (dmData && !savePendingEdit())
        return false;
    // No backup is offered after a refused program password.
    if (FProgramRefused || !QXProgObj->AutoBackup || !dmData)
        return true;
    return dmData->DBAutoBackup();
}

void TfrmMain::EndWithoutQuestions()
{
    if (FClosed)
        return;
    if (dmData && dmData->tbDaten.isActive() && dmData->tbDaten.isEditing())
        runOnTable([] { dmData->tbDaten.cancel(); });
    FormClose();
    FClosed = true;
}

void TfrmMain::FormClose()
{
    OperationScope::processEvents();
    // The sheet is a window of its own: left open, it would keep the program running.
    if (frmDatenblatt)
        frmDatenblatt->hide();
    if (dmData)
        dmData->DBClose();
    ProgIniSave();
    SaveFormPlacement(this, placementKey());
}
