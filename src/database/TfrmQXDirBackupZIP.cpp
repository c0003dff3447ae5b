/*
 * A one-page dialog that offers a ZIP backup of the current database, or going on without one.
 * execute sets the title and database name, then runs the modal loop, or loops over scripted
 * UserDoor answers. btBackupClick writes the archive with DBFolderBackup, while ZipForgeProgress
 * moves the two bars and returns the cancel flag. setRunning switches buttons, progress widgets
 * and the wait cursor together, and reject and keyPressEvent turn Esc and the close box into a
 * cancel during a run. DataBaseName, DataDir and BackupCode are read but not set in this file.
 */
#include "database/TfrmQXDirBackupZIP.h"

#include "database/DBFolderBackup.h"
#include "database/QXDBBackupZIP.h"
#include "frame/DialogLook.h"
#include "frame/QXFile.h"
#include "frame/QXMessageTitle.h"
#include "frame/QXProg.h"
#include "platform/system/Clock.h"
#include "platform/system/OperationScope.h"
#include "platform/widgets/Ask.h"
#include "platform/widgets/LightMarkup.h"
#include "platform/widgets/TaskDialog.h"
#include "platform/widgets/UserDoor.h"

#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <exception>

namespace {

const QColor Navy(0, 0, 128);

const char* const InfoText =
    "Klicken Sie auf  \"Sichern\", um eine Sicherungsdatei (Dateiendung *.zip) der kompletten Datenbank "
    "zu erstellen. \n\n"
    "Bei Bedarf können Sie damit über die Funktion \"Datei>Datensicherung>Wiederherstellen\" den alten "
    "Zustand, der zum Zeitpunkt der Sicherung vorhanden war, wiederherstellen.\n\n"
    "Falls Sie keine Daten eingegeben oder geändert haben, können Sie ohne Sicherung fortsetzen.";

// Plain text, so a database name with markup characters is shown literally.
QLabel* label(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    return l;
}

// The hidden widget keeps its place in the layout, so showing the progress widgets and Cancel does
// not change the fixed dialog size.
void keepPlaceWhenHidden(QWidget* widget)
{
    QSizePolicy policy = widget->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    widget->setSizePolicy(policy);
    widget->hide();
}

QProgressBar* progressBar(const QString& name, QWidget* parent)
{
    auto* bar = new QProgressBar(parent);
    bar->setObjectName(name);
    // 0 to 100 matches the percent values that ZipForgeProgress sets.
    bar->setRange(0, 100);
    bar->setTextVisible(false);
    keepPlaceWhenHidden(bar);
    return bar;
}

} // namespace

TfrmQXDirBackupZIP::TfrmQXDirBackupZIP(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmQXDirBackupZIP"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFont(DialogLook::pixelFont(QStringLiteral("Arial"), 12));

    pcBackup = new QTabWidget(this);
    pcBackup->setObjectName(QStringLiteral("pcBackup"));
    tsSichern = createPage();
    pcBackup->addTab(tsSichern, QStringLiteral("Sichern"));
    // With a single page, the tab bar is hidden.
    pcBackup->tabBar()->hide();

    btCancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    btCancel->setObjectName(QStringLiteral("btCancel"));
    btCancel->setToolTip(QStringLiteral("Datensicherung abbrechen"));
    // Only Sichern is the default button, so Enter starts the backup instead of going on without
    // one.
    btCancel->setAutoDefault(false);
    keepPlaceWhenHidden(btCancel);
    btBackup = new QPushButton(QStringLiteral(" Sichern"), this);
    btBackup->setObjectName(QStringLiteral("btBackup"));
    btBackup->setToolTip(QStringLiteral("Datensicherung anlegen"));
    btBackup->setDefault(true);
    btContinue = new QPushButton(QStringLiteral("ohne Sicherung weiter"), this);
    btContinue->setObjectName(QStringLiteral("btContinue"));
    btContinue->setAutoDefault(false);

    connect(btCancel, &QPushButton::clicked, this, &TfrmQXDirBackupZIP::btCancelClick);
    connect(btBackup, &QPushButton::clicked, this, &TfrmQXDirBackupZIP::btBackupClick);
    // Going on without a backup accepts the dialog, which execute reports as true.
    connect(btContinue, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btCancel);
    buttons->addStretch(1);
    buttons->addWidget(btBackup);
    buttons->addWidget(btContinue);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addWidget(pcBackup);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    // The dialog takes the size of its contents and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

QWidget* TfrmQXDirBackupZIP::createPage()
{
    auto* page = new QWidget(pcBackup);
    page->setObjectName(QStringLiteral("tsSichern"));

    lbTitle = label(QStringLiteral("Daten sichern"), page);
    lbTitle->setFont(DialogLook::pixelFont(QStringLiteral("Arial"), 21, true));
    DialogLook::setTextColour(lbTitle, Navy);
    lbInfo = label(QString::fromUtf8(InfoText), page);
    lbInfo->setWordWrap(true);
    lbInfo->setFixedWidth(440);
    lbDataBaseCaption = label(QStringLiteral("Datenbank:"), page);
    lbDataBase = label(QString(), page);
    lbDataBase->setObjectName(QStringLiteral("lbDataBase"));
    lbDataBase->setFont(DialogLook::pixelFont(QStringLiteral("Arial"), 12, true));
    DialogLook::setTextColour(lbDataBase, Navy);
    lbDataBase->setToolTip(QStringLiteral("Name der aktuellen Datenbank"));
    lbNote = label(QStringLiteral("Bei großen Datenbanken kann der Vorgang einige Minuten dautern"), page);
    DialogLook::setTextColour(lbNote, Qt::gray);
    lbProgress = label(QStringLiteral("Fortschritt"), page);
    DialogLook::setTextColour(lbProgress, Qt::gray);
    keepPlaceWhenHidden(lbProgress);
    pbFile = progressBar(QStringLiteral("pbFile"), page);
    pbOverall = progressBar(QStringLiteral("pbOverall"), page);

    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(12, 12, 12, 12);
    column->addWidget(lbTitle);
    column->addSpacing(8);
    column->addWidget(lbInfo);
    column->addSpacing(12);
    column->addWidget(lbDataBaseCaption);
    column->addWidget(lbDataBase);
    column->addSpacing(8);
    column->addWidget(lbNote);
    column->addSpacing(8);
    column->addWidget(lbProgress);
    column->addWidget(pbFile);
    column->addWidget(pbOverall);
    return page;
}

bool TfrmQXDirBackupZIP::execute()
{
    mCancel = false;
    setWindowTitle(QLatin1Char(' ') + QXProgObj->PName + QStringLiteral(" - Datensicherung"));
    lbDataBase->setText(DataBaseName);
    pcBackup->setCurrentWidget(tsSichern);
    // Starts as Rejected, so the scripted loop can tell from result() whether btBackupClick
    // accepted.
    setResult(QDialog::Rejected);

    UserDoor::Prompt prompt;
    prompt.kind = QStringLiteral("form:TfrmQXDirBackupZIP");
    prompt.title = windowTitle();
    prompt.text = lbTitle->text();
    prompt.detail = DataBaseName;
    prompt.buttons = {btBackup->text().trimmed(), btContinue->text()};
    // Outside scripting the prompt is still passed to UserDoor::ask and its answer ignored; the
    // modal loop decides the result.
    if (!UserDoor::scripted()) {
        UserDoor::ask(prompt);
        return exec() == QDialog::Accepted;
    }
    // Each scripted answer is compared with the trimmed button texts. A backup that fails does not
    // accept, so the loop asks again; an unknown answer returns false. For example, Sichern with a
    // failed write followed by "ohne Sicherung weiter" returns true.
    for (;;) {
        const QString answer = UserDoor::ask(prompt).toString().trimmed();
        if (answer == btContinue->text())
            return true;
        if (answer != btBackup->text().trimmed())
            return false;
        btBackupClick();
        if (result() == QDialog::Accepted)
            return true;
    }
}

void TfrmQXDirBackupZIP::btBackupClick()
{
    if (mRunning)
        return;
    // With no folder from ZipBackupFolder the user picks the file, and cancelling that picker
    // clears BackupFile.
    BackupDir = ZipBackupFolder();
    BackupFile = BackupDir + BackupFileName(QXProgObj->PBackupProgCode, DataBaseName, Clock::now());
    if (BackupDir.isEmpty() && !chooseBackupFile())
        BackupFile.clear();
    // Either way, an empty BackupFile ends with a notice and no archive.
    if (BackupFile.isEmpty()) {
        Ask::information(this, QXMessageTitle(), QStringLiteral("Datensicherung kann nicht angelegt werden"));
        return;
    }

    mCancel = false;
    iZipFileCount = 0;
    setRunning(true);
    DBFolderBackup::Result result;
    try {
        const DBFolderBackup::Job job{BackupFile, DataDir, DataBaseName, BackupCode,
                                      DBFolderBackup::masks(false), BackupSession()};
        result = DBFolderBackup::write(job, [this](const ZipProgress& p) { return ZipForgeProgress(p); });
    } catch (const std::exception& error) {
        result.outcome = DBFolderBackup::Outcome::Failed;
        // Here the exception's text is shown raw, converted from the local 8-bit encoding.
        result.error = QString::fromLocal8Bit(error.what());
    }
    setRunning(false);

    if (result.outcome == DBFolderBackup::Outcome::Failed) {
        Ask::error(this, QXMessageTitle(), result.error);
        return;
    }
    // The count is taken as it is, also for a cancelled run; reportOutcome chooses its text by
    // outcome, not by count.
    iZipFileCount = result.fileCount;
    reportOutcome(result.outcome != DBFolderBackup::Outcome::Done);
    // The dialog is accepted after a written or a cancelled backup, so execute returns true in
    // both cases. Only Failed keeps the dialog open.
    accept();
}

bool TfrmQXDirBackupZIP::chooseBackupFile()
{
    QString file = Ask::saveFileName(this, QStringLiteral("JWD Sicherungsdatei speichern unter"),
                                     BackupDir + QFileInfo(BackupFile).fileName(),
                                     QStringLiteral("JWD Sicherungsdatei (*.zip)"));
    if (file.isEmpty())
        return false;
    // A name without a suffix gets .zip.
    if (QFileInfo(file).suffix().isEmpty())
        file += QStringLiteral(".zip");
    BackupFile = file;
    return true;
}

void TfrmQXDirBackupZIP::btCancelClick()
{
    // Only the flag is set; the next ZipForgeProgress call returns false to the writer.
    mCancel = true;
}

void TfrmQXDirBackupZIP::setRunning(bool on)
{
    // Both bars are reset to 0 on start and on end. Each call with true pushes an override cursor
    // that exactly one call with false must pop.
    mRunning = on;
    btBackup->setEnabled(!on);
    btContinue->setEnabled(!on);
    btCancel->setVisible(on);
    lbProgress->setVisible(on);
    pbFile->setVisible(on);
    pbOverall->setVisible(on);
    pbFile->setValue(0);
    pbOverall->setValue(0);
    if (on)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

bool TfrmQXDirBackupZIP::ZipForgeProgress(const ZipProgress& progress)
{
    pbFile->setValue(progress.filePercent);
    pbOverall->setValue(progress.overallPercent);
    // Processing events during the write lets a Cancel click reach btCancelClick; the return value
    // tells the writer whether to go on.
    OperationScope::processEvents();
    return !mCancel;
}

void TfrmQXDirBackupZIP::reportOutcome(bool cancelled)
{
    // Chooses the icon and text by cancelled alone; for a finished backup it shows the file name,
    // its folder and iZipFileCount.
    TaskDialog::Options options;
    options.title = QXProgObj->PName;
    if (cancelled) {
        options.icon = TaskDialog::Icon::Warning;
        options.instruction = QStringLiteral("Fehler: Datensicherung abgebrochen");
        options.content = QStringLiteral("Die Datensicherung wurde abgebrochen. Es wurde keine vollständige "
                                         "Sicherungsdatei erstellt.<br><br>"
                                         "Bitte wiederholen Sie den Vorgang oder öffnen Sie den Datenordner "
                                         "im Windows-Explorer und sichern "
                                         "Sie die Dateien von Hand");
    } else {
        const QFileInfo archive(BackupFile);
        options.icon = TaskDialog::Icon::Information;
        options.instruction = QStringLiteral("Datensicherung durchgeführt");
        options.content = QStringLiteral("Eine Sicherungsdatei mit dem Namen<br><br><b>") +
                          LightMarkup::escape(archive.fileName()) + QStringLiteral("</b><br><br>") +
                          QStringLiteral("wurde im Sicherungsordner gespeichert:<br><br><b>") +
                          LightMarkup::escape(AddBackslash(archive.absolutePath())) +
                          QStringLiteral("</b><br><br>") + QStringLiteral("(Die Sicherungsdatei enthält ") +
                          QString::number(iZipFileCount) + QStringLiteral(" Einzeldateien)");
    }
    TaskDialog::ask(options, this);
}

// Esc and the close box cancel a running backup instead of closing the dialog; while
// idle, Esc does nothing (only the close box closes it with Cancel).
void TfrmQXDirBackupZIP::reject()
{
    if (mRunning) {
        btCancelClick();
        return;
    }
    QDialog::reject();
}

void TfrmQXDirBackupZIP::keyPressEvent(QKeyEvent* event)
{
    // Esc is accepted here so QDialog::keyPressEvent never handles it while idle. During a run it
    // passes through to reject, which cancels.
    if (event->key() == Qt::Key_Escape && !mRunning) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
