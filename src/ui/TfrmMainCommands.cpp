// The command handlers of the main window.
#include "ui/TfrmMain.h"

#include <QAction>
#include <QTableView>

#include "database/DBFolderList.h"
#include "database/TdmData.h"
#include "database/TQXDBStatus.h"
#include "frame/QXProg.h"
#include "platform/widgets/RibbonBar.h"
#include "reports/FormularPrint.h"
#include "reports/TDBPrintFRM.h"
#include "ui/DataActions.h"
#include "ui/TfrmDatenblatt.h"

namespace {

QString makerUrl(const char* path)
{
    return QString::fromLatin1(MakerHomePage) + QString::fromLatin1(path);
}

} // namespace

bool TfrmMain::runOnTable(const std::function<void()>& action)
{
    return DataActions::run(this, action);
}

bool TfrmMain::savePendingEdit()
{
    if (frmDatenblatt)
        frmDatenblatt->commitEditors();
    Table& table = dmData->tbDaten;
    if (!table.isActive() || !table.isEditing())
        return true;
    return runOnTable([&table] { table.checkBrowseMode(); });
}

void TfrmMain::btOpenClick()
{
    if (!QXProgObj->CheckDataDir(false))
        return;
    // Another database closes this one: an edit that cannot be saved keeps it open.
    if (!savePendingEdit())
        return;
    dmData->DBSelect();
    UpdateStatus();
    focusList();
}

// The backup dialog runs with the database closed; it opens it again afterwards.
void TfrmMain::btBackupClick()
{
    if (!savePendingEdit())
        return;
    dmData->DBClose();
    UpdateStatus();
    dmData->DBBackup();
    UpdateStatus();
    focusList();
}

// The print dialog chooses a report; its procedure asks for the selection and shows the preview.
void TfrmMain::btPrintClick()
{
    if (!savePendingEdit())
        return;
    QString formular;
    bool preview = false;
    {
        TDBPrintFRM dialog(this);
        if (!dialog.execute())
            return;
        formular = dialog.Formular();
        preview = dialog.Preview();
    }
    if (!formular.isEmpty())
        PrintFormular(formular, preview);
    UpdateStatus();
}

bool TfrmMain::IsFirstStart(const QString& aFileName, const QString& dataDir, bool dbOpen)
{
    return !dbOpen && aFileName.isEmpty() && DBFolderList::databases(dataDir).isEmpty();
}

void TfrmMain::OfferFirstDatabase()
{
    if (IsFirstStart(QXProgObj->AFileName(), QXProgObj->DataDir(), QXDBStatusObj->DBOpen))
        btOpenClick();
}

void TfrmMain::mnuMainMenuItems2Click()
{
    close();
}

void TfrmMain::AdvToolBarButton9Click()
{
    QXProgObj->CreateDesktopIcon();
}

void TfrmMain::pmnuJWDInternetseiteClick()
{
    const QObject* item = sender();
    if (item == pmnuJWDInternetseite)
        QXProgObj->StartURL(makerUrl(""));
    else if (item == pmnuJWDHilfeSeite)
        QXProgObj->StartURL(makerUrl("hilfe/"));
    else if (item == pmnuDownloadAnleitung)
        QXProgObj->StartURL(makerUrl("download/jwd-zeitbuch-anleitung.pdf"));
}

void TfrmMain::AdvToolBarButton7Click()
{
    QXProgObj->ShowProgInfo(QString());
}

void TfrmMain::AdvToolBarPagerHelpClick()
{
    AdvToolBarPager->setCurrentPage(2);
    QXProgObj->ShowProgInfo(QStringLiteral("Info"));
}

void TfrmMain::StatusBarPanelClick(int index)
{
    if (index != 2 || !QXDBStatusObj || !QXDBStatusObj->DBOpen)
        return;
    if (!dmData->DBFilter().isEmpty())
        runOnTable([] { dmData->setDBFilter(QString()); });
    dbgDaten->viewport()->update();
    UpdateStatus();
}
