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
#include "frame/QXFile.h"
#include "frame/QXMessageDlg.h"
#include "platform/widgets/Ask.h"
#include "publish/ExportHomepage.h"
#include "ui/DataActions.h"
#include "ui/TfrmDatenblatt.h"
#include "ui/TfrmExport.h"
#include "ui/TfrmHilfeFernwartung.h"
#include "ui/TfrmImportData.h"

#include <QFileInfo>
#include <QScopeGuard>

namespace {

// Joins the maker's home page and a relative path, each read as Latin-1; an empty path gives the
// home page itself.
QString makerUrl(const char* path)
{
    return QString::fromLatin1(MakerHomePage) + QString::fromLatin1(path);
}

} // namespace

// Runs the command through DataActions::run. The result is false when it failed, and its error has
// already been shown.
bool TfrmMain::runOnTable(const std::function<void()>& action)
{
    return DataActions::run(this, action);
}

// Editor contents must reach the table before the editing check, or a typed value would be neither
// saved nor noticed.
bool TfrmMain::savePendingEdit()
{
    if (frmDatenblatt)
        frmDatenblatt->commitEditors();
    Table& table = dmData->tbDaten;
    // Nothing is pending when the table is inactive or only browsing, so every caller may go on.
    if (!table.isActive() || !table.isEditing())
        return true;
    return runOnTable([&table] { table.checkBrowseMode(); });
}

void TfrmMain::btOpenClick()
{
    // Without a usable data folder nothing is selected.
    if (!QXProgObj->CheckDataDir(false))
        return;
    // Another database closes this one: an edit that cannot be saved keeps it open.
    if (!savePendingEdit())
        return;
    // The selection may open, change or close a database, so the status and list follow
    // afterwards.
    dmData->DBSelect();
    UpdateStatus();
    focusList();
}

// The backup dialog runs with the database closed; it opens it again afterwards.
void TfrmMain::btBackupClick()
{
    if (!savePendingEdit())
        return;
    // UpdateStatus runs twice: once to hide the work controls while the database is closed, once
    // after the backup reopens it.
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
    // Also after a cancelled dialog.
    const auto refresh = qScopeGuard([this] { UpdateStatus(); });
    QString formular;
    bool preview = false;
    {
        // The dialog lives in its own block, so it is gone before the report is printed.
        TDBPrintFRM dialog(this);
        if (!dialog.execute())
            return;
        formular = dialog.Formular();
        preview = dialog.Preview();
    }
    // An empty report name prints nothing; the scope guard still refreshes the status.
    if (!formular.isEmpty())
        PrintFormular(formular, preview);
}

// The target file first, then the filter; the file's extension chooses the format.
void TfrmMain::AdvToolBarButton3Click()
{
    if (!savePendingEdit())
        return;
    QString file = Ask::saveFileName(this, QStringLiteral("Zeitbuchdaten speichern unter..."),
                                     PathJoin(GetMyDocumentsDir(), QStringLiteral("Zeitbuchdaten.db")),
                                     QStringLiteral("JWD Zeitbuchdaten (*.db);;XML-Datendatei (*.xml)"));
    if (file.isEmpty())
        return;
    // A name with no extension becomes a database file: "Daten" turns into "Daten.db", while
    // "Daten.txt" keeps TXT and is refused.
    if (QFileInfo(file).suffix().isEmpty())
        file += QStringLiteral(".db");
    // Upper-cased, so "x.Xml" counts as XML.
    const QString extension = QFileInfo(file).suffix().toUpper();
    if (extension != QLatin1String("DB") && extension != QLatin1String("XML")) {
        Ask::warning(this, QString(),
                     QStringLiteral("Die Datei „%1“ hat eine unbekannte Endung.\r\n\r\nDaten können nur als JWD "
                                    "Zeitbuchdaten (*.db) oder als XML-Datendatei (*.xml) exportiert werden.")
                         .arg(QFileInfo(file).fileName()));
        return;
    }
    // The filter dialog comes after the file check; cancelling it writes nothing.
    TfrmExport dialog(this);
    if (!dialog.execute())
        return;
    if (extension == QLatin1String("DB"))
        dmData->DBExportSQLite(file, dialog.DatumA, dialog.DatumE, dialog.Kategorie, dialog.Ort, dialog.Mark,
                               dialog.HP);
    else
        dmData->DBExportXML(file, dialog.DatumA, dialog.DatumE, dialog.Kategorie, dialog.Ort, dialog.Mark,
                            dialog.HP);
}

void TfrmMain::AdvToolBarButton4Click()
{
    if (!savePendingEdit())
        return;
    dmData->DBImportXML();
    // Repaints the list so imported rows show.
    dbgDaten->viewport()->update();
}

void TfrmMain::acImportDataExecute()
{
    // The database check comes first, so nothing is saved when no database is open.
    if (!QXDBStatusObj->DBOpen || !savePendingEdit())
        return;
    TfrmImportData dialog(this);
    dialog.execute();
}

void TfrmMain::pmnuHomepageClipboardClick()
{
    // The confirmation shows only when the save and the clipboard export both succeed.
    if (!savePendingEdit() || !ExportHomepageClipboard(this))
        return;
    QXMessageDlg(this, QStringLiteral("Kalender in Zwischenablage kopiert"),
                 QStringLiteral("Ein Kalender im HTML-Format wurde in die Zwischenablage kopiert.<br><br>Wenn Sie "
                                "jetzt in die Textverarbeitung der Homepage wechseln, können Sie dort den Kalender "
                                "durch Drücken von STRG+V einfügen."));
}

void TfrmMain::pmnuHomepageFTPClick()
{
    if (savePendingEdit())
        ExportHomepageFTP(this);
}

bool TfrmMain::IsFirstStart(const QString& aFileName, const QString& dataDir, bool dbOpen)
{
    // True only when all three hold: no open database, no chosen file name and no database in the
    // data folder.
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
    // The sender picks the address; any other sender opens nothing.
    const QObject* item = sender();
    if (item == pmnuJWDInternetseite)
        QXProgObj->StartURL(makerUrl(""));
    else if (item == pmnuJWDHilfeSeite)
        QXProgObj->StartURL(makerUrl("hilfe/"));
    else if (item == pmnuDownloadAnleitung)
        QXProgObj->StartURL(makerUrl("download/jwd-zeitbuch-anleitung.pdf"));
}

void TfrmMain::pmnuFernwartungClick()
{
    TfrmHilfeFernwartung dialog(this);
    dialog.execute();
}

void TfrmMain::AdvToolBarButton7Click()
{
    QXProgObj->ShowProgInfo(QString());
}

void TfrmMain::AdvToolBarPagerHelpClick()
{
    // Page index 2 is the "Hilfe" page.
    AdvToolBarPager->setCurrentPage(2);
    QXProgObj->ShowProgInfo(QStringLiteral("Info"));
}

void TfrmMain::StatusBarPanelClick(int index)
{
    // Only the filter button panel acts, and only with an open database.
    if (index != 2 || !QXDBStatusObj || !QXDBStatusObj->DBOpen)
        return;
    // An empty filter skips the table call, but the list is still repainted and the status
    // refreshed.
    if (!dmData->DBFilter().isEmpty())
        runOnTable([] { dmData->setDBFilter(QString()); });
    dbgDaten->viewport()->update();
    UpdateStatus();
}
