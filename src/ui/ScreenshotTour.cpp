/*
 * Drives the main window through its ribbon pages, list views and dialogs, saving each as a PNG
 * whose name is a path prefix, a dash and a picture name. Dialogs opened by a trigger or click run
 * modally, so each step arms a single-shot timer before the call that opens the dialog. That timer
 * fires inside the dialog's own event loop, saves it and closes it, which lets the opening call
 * return. whenShown handles one dialog of a known class; answerInTurn chains steps for modal
 * windows that follow one another. schedule starts the tour 700 ms later, and the tour ends by
 * closing the main window.
 */
#include "ui/ScreenshotTour.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

#include <functional>

#include "database/TfrmQXDBBackup.h"
#include "database/TfrmQXDirBackupZIP.h"
#include "platform/widgets/RibbonBar.h"
#include "publish/ExportHomepage.h"
#include "publish/TfrmExportHomepage.h"
#include "publish/TfrmFTPTransfer.h"
#include "reports/PrintDateRangeBox.h"
#include "ui/TfrmDBFilter.h"
#include "ui/TfrmExport.h"
#include "ui/TfrmFerien.h"
#include "ui/TfrmHilfeFernwartung.h"
#include "ui/TfrmMain.h"
#include "ui/TfrmOptions.h"
#include "ui/TfrmUpdateWizard.h"
#include "ui/TfrmUpdates.h"

namespace ScreenshotTour {

namespace {

// Pending layout and paint events run first so the grab shows the current state. For example, path
// "shots/run" and name "Monat" give "shots/run-Monat.png".
void save(QWidget* widget, const QString& path, const QString& name)
{
    QApplication::processEvents();
    widget->grab().save(path + QLatin1Char('-') + name + QStringLiteral(".png"));
}

// Acts on the modal dialog of that class once it shows.
template <class Dialog>
void whenShown(const std::function<void(Dialog*)>& act)
{
    // The 400 ms timer must be armed before the call that opens the dialog. It then fires within
    // that dialog's nested loop.
    QTimer::singleShot(400, [act] {
        // If no modal widget is active, or it is of another class, act is not called and the
        // dialog stays open.
        if (auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget()))
            act(dialog);
    });
}

// Answers the filter dialog as a user would, once it shows.
void answerFilterDialog(const QString& path)
{
    whenShown<TfrmDBFilter>([path](TfrmDBFilter* dialog) {
        dialog->cbKategorie->setCurrentText(QStringLiteral("Schulfest"));
        save(dialog, path, QStringLiteral("Filterdialog"));
        // The OK handler commits both date fields and accepts only when neither refused its text.
        dialog->btnOK->click();
    });
}

// Saves the backup offer that closing shows, if it does, and continues without a backup.
void answerBackupOffer(const QString& path)
{
    whenShown<TfrmQXDirBackupZIP>([path](TfrmQXDirBackupZIP* dialog) {
        save(dialog, path, QStringLiteral("Datensicherung"));
        dialog->btContinue->click();
    });
}

// Saves every page of the backup dialog, once it shows, and closes it with "Schließen".
void answerBackupDialog(const QString& path)
{
    whenShown<TfrmQXDBBackup>([path](TfrmQXDBBackup* dialog) {
        for (int page = 0; page < dialog->pgc1->count(); ++page) {
            // Hidden tabs are skipped, so only visible pages get a picture.
            if (!dialog->pgc1->isTabVisible(page))
                continue;
            dialog->pgc1->setCurrentIndex(page);
            save(dialog, path, QStringLiteral("Datensicherung-") + dialog->pgc1->tabText(page));
        }
        dialog->btnOK->click();
    });
}

// Saves every page of the settings dialog, once it shows, and cancels it.
void answerOptions(const QString& path)
{
    whenShown<TfrmOptions>([path](TfrmOptions* dialog) {
        // Unlike the backup dialog, every page is saved here, whether its tab is visible or not.
        for (int page = 0; page < dialog->pgcOptions->count(); ++page) {
            dialog->pgcOptions->setCurrentIndex(page);
            save(dialog, path, QStringLiteral("Einstellungen-") + dialog->pgcOptions->tabText(page));
        }
        dialog->btCancel->click();
    });
}

void answerHolidays(const QString& path)
{
    // The holidays dialog is saved as "Feiertage" and closed with its close button.
    whenShown<TfrmFerien>([path](TfrmFerien* dialog) {
        save(dialog, path, QStringLiteral("Feiertage"));
        dialog->btClose->click();
    });
}

void answerRemoteSupport(const QString& path)
{
    // The remote-support dialog is saved and then rejected.
    whenShown<TfrmHilfeFernwartung>([path](TfrmHilfeFernwartung* dialog) {
        save(dialog, path, QStringLiteral("Fernwartung"));
        dialog->reject();
    });
}

// Saves the wizard's pages up to the components offered, and cancels before anything loads.
void answerWizard(const QString& path)
{
    whenShown<TfrmUpdateWizard>([path](TfrmUpdateWizard* wizard) {
        save(wizard, path, QStringLiteral("Online-Update-Start"));
        wizard->btStart->click();
        // The second picture is taken after the start button's click has returned.
        save(wizard, path, QStringLiteral("Online-Update-Ergebnis"));
        // A visible Next button decides whether a components page follows; without it the wizard
        // is left through Exit.
        if (wizard->btNext->isVisible()) {
            wizard->btNext->click();
            save(wizard, path, QStringLiteral("Online-Update-Komponenten"));
            wizard->btCancel->click();
        } else {
            wizard->btExit->click();
        }
    });
}

void answerUpdates(const QString& path)
{
    whenShown<TfrmUpdates>([path](TfrmUpdates* dialog) {
        save(dialog, path, QStringLiteral("Updates"));
        // The wizard's timer is armed before btProgrammUpdate opens it. The updates dialog is
        // closed once the wizard's click returns.
        answerWizard(path);
        dialog->btProgrammUpdate->click();
        dialog->btClose->click();
    });
}

// Answers the modal windows that show one after another, each with its step, as a user would.
void answerInTurn(QList<std::function<void(QWidget*)>> steps)
{
    // An empty list ends the chain.
    if (steps.isEmpty())
        return;
    // The lambda is mutable so that takeFirst can shorten its own copy of the list.
    QTimer::singleShot(400, [steps]() mutable {
        QWidget* modal = QApplication::activeModalWidget();
        // When no modal is showing, the chain stops and any remaining steps are dropped.
        if (!modal)
            return;
        const std::function<void(QWidget*)> step = steps.takeFirst();
        // The next step is armed before this one runs, because this step may open the next modal,
        // whose loop blocks until it closes. In export, the chooser step accepts the chooser, the
        // export step clicks OK, and the already-armed third timer then meets the message box.
        answerInTurn(steps);
        step(modal);
    });
}

// Types the file's name into the chooser and confirms it.
void chooseFile(QWidget* modal, const QString& file)
{
    // Anything other than a file dialog is left untouched.
    auto* chooser = qobject_cast<QFileDialog*>(modal);
    if (!chooser)
        return;
    chooser->setDirectory(QFileInfo(file).absolutePath());
    // The line edit is looked up by its object name; if it is not found, only the directory is
    // set.
    if (auto* name = chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        name->setText(QFileInfo(file).fileName());
    static_cast<QDialog*>(chooser)->accept(); // the chooser's own accept checks the name
}

// Exports every event to an XML file beside the pictures and reads it in again.
void exportAndImport(TfrmMain* window, const QString& path)
{
    const QString file = path + QStringLiteral("-Export.xml");
    // Builds a step that saves the modal under the given name and, for a message box, clicks its
    // first button.
    const auto closeMessage = [path](const QString& name) {
        return [path, name](QWidget* modal) {
            save(modal, path, name);
            if (auto* box = qobject_cast<QMessageBox*>(modal))
                box->buttons().value(0)->click();
        };
    };
    answerInTurn({[file](QWidget* modal) { chooseFile(modal, file); },
                  [path](QWidget* modal) {
                      auto* dialog = qobject_cast<TfrmExport*>(modal);
                      if (!dialog)
                          return;
                      // Selects the period covering all events before the picture and the OK.
                      dialog->pmnuAlleClick(Period::Alle);
                      save(dialog, path, QStringLiteral("Export"));
                      dialog->btnOK->click();
                  },
                  closeMessage(QStringLiteral("Export-Meldung"))});
    // The three export steps are already armed, so this trigger opens the chooser the first step
    // answers.
    window->AdvToolBarButton3->trigger();
    // The import reads the same file, e.g. "shots/run-Export.xml", and its message is closed the
    // same way.
    answerInTurn({[file](QWidget* modal) { chooseFile(modal, file); }, closeMessage(QStringLiteral("Import-Meldung"))});
    window->AdvToolBarButton4->trigger();
}

// Writes the homepage calendar of every event and keeps its page beside the pictures.
void homepageCalendar(TfrmMain* window, const QString& path)
{
    answerInTurn({[path](QWidget* modal) {
                      auto* dialog = qobject_cast<TfrmExportHomepage*>(modal);
                      if (!dialog)
                          return;
                      dialog->range->applyPreset(Period::Alle);
                      // Recounting after the preset makes btnOK's enabled state match the new
                      // range.
                      dialog->UpdateCount();
                      save(dialog, path, QStringLiteral("Homepage-Kalender"));
                      (dialog->btnOK->isEnabled() ? dialog->btnOK : dialog->btnCancel)->click();
                  },
                  [path](QWidget* modal) {
                      // The second step meets the transfer window that follows the calendar
                      // dialog.
                      save(modal, path, QStringLiteral("FTP-Datenuebertragung"));
                      const QString page = path + QStringLiteral("-kalender.htm");
                      // The old copy is removed first because QFile::copy does not overwrite an
                      // existing file.
                      QFile::remove(page);
                      QFile::copy(ExportHomepage::folder() + ExportHomepage::HtmlFile, page);
                      if (auto* dialog = qobject_cast<TfrmFTPTransfer*>(modal))
                          dialog->btnCancel->click();
                  }});
    window->pmnuHomepageFTP->trigger();
}

void tour(TfrmMain* window, const QString& path)
{
    // Takes one picture per ribbon page, named by the page's title, then returns to the first
    // page.
    RibbonBar* ribbon = window->AdvToolBarPager;
    for (int page = 0; page < ribbon->pageCount(); ++page) {
        ribbon->setCurrentPage(page);
        save(window, path, ribbon->page(page)->title());
    }
    ribbon->setCurrentPage(0);
    // The list steps run only while the data grid is visible.
    if (window->dbgDaten->isVisible()) {
        window->btMonat->click();
        save(window, path, QStringLiteral("Monat"));
        // A popup does not block, so the menu can be grabbed and hidden right away. It is placed
        // at 300,40 in the grid's viewport.
        window->mnuMarkData->popup(window->dbgDaten->viewport()->mapToGlobal(QPoint(300, 40)));
        save(window->mnuMarkData, path, QStringLiteral("Kontextmenue"));
        window->mnuMarkData->hide();
        // The period goes back to all before the filter dialog opens.
        window->btAlle->click();
        answerFilterDialog(path);
        window->btFilter->trigger();
        save(window, path, QStringLiteral("Filter"));
        exportAndImport(window, path);
        homepageCalendar(window, path);
    }
    if (window->btOptions->isVisible()) {
        answerOptions(path);
        window->btOptions->trigger();
        answerHolidays(path);
        window->btUEGruppen->trigger();
    }
    answerUpdates(path);
    window->btUpdates->trigger();
    answerRemoteSupport(path);
    window->pmnuFernwartung->trigger();
    answerBackupDialog(path);
    window->mnuMainMenuItems1->trigger();
    // If closing shows no backup offer, the timer finds no matching modal and does nothing.
    answerBackupOffer(path);
    window->close();
}

} // namespace

void schedule(TfrmMain* window, const QString& path)
{
    // With the window as context, the timer is dropped if the window is deleted first.
    QTimer::singleShot(700, window, [window, path] { tour(window, path); });
}

} // namespace ScreenshotTour
