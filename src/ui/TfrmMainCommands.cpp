// The command handlers of the main window.
#include "ui/TfrmMain.h"

#include <QAction>
#include <QTableView>

#include "database/DBFolderList.h"
#include "database/TdmData.h"
#include "database/TQXDBStatus.h"
#include "frame/QXProg.h"
#include "platform/widgets/RibbonBar.h"

namespace {

QString makerUrl(const char* path)
{
    return QString::fromLatin1(MakerHomePage) + QString::fromLatin1(path);
}

} // namespace

void TfrmMain::btOpenClick()
{
    if (!QXProgObj->CheckDataDir(false))
        return;
    dmData->DBSelect();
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
        dmData->setDBFilter(QString());
    dbgDaten->viewport()->update();
    UpdateStatus();
}
