/*
 * A two-step import: pick a zeitbuch .dat file, then read it into the event table with
 * PredecessorImport. A progress bar is driven by the importer's started and advanced callbacks,
 * and a summary reports inserted, updated and skipped rows. execute disables the event table's
 * controls while the dialog runs. A scope guard re-enables them, moves to the first record and
 * clears override cursors on each return path.
 */
#include "ui/TfrmImportData.h"

#include "database/TdmData.h"
#include "frame/QXProg.h"
#include "platform/widgets/Ask.h"
#include "platform/widgets/UserDoor.h"
#include "ui/PredecessorImport.h"

#include <QApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>

namespace {

const QString CannotOpen = QStringLiteral("Datenbank konnte nicht geöffnet werden.");

QLabel* stepLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setPointSize(16);
    font.setBold(true);
    label->setFont(font);
    return label;
}

// Three counts, one per line, with CRLF line ends, added to both the success and the abort
// message.
QString countLines(const PredecessorImport::Outcome& outcome)
{
    return QStringLiteral("%1  Datensätze eingefügt\r\n%2  Datensätze aktualisiert\r\n"
                          "%3  unbrauchbare Datensätze ausgelassen\r\n")
        .arg(outcome.inserted)
        .arg(outcome.updated)
        .arg(outcome.skipped);
}

} // namespace

TfrmImportData::TfrmImportData(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmImportData"));
    setWindowTitle(QStringLiteral("Datenimport aus SchulZEITBUCH 2x"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);

    btImportFile = new QPushButton(QStringLiteral("Quelldatei auswählen"), this);
    btImportFile->setObjectName(QStringLiteral("btImportFile"));
    lbImportFile = new QLabel(this);
    lbImportFile->setObjectName(QStringLiteral("lbImportFile"));
    lbImportFile->setTextFormat(Qt::PlainText);
    lbImportFile->setMinimumWidth(220);
    btImport = new QPushButton(QStringLiteral("Daten einlesen"), this);
    btImport->setObjectName(QStringLiteral("btImport"));
    // Stays disabled until a file has been chosen in step 1.
    btImport->setEnabled(false);
    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->hide();
    btOK = new QPushButton(QStringLiteral("&Schließen"), this);
    btOK->setObjectName(QStringLiteral("btOK"));
    btOK->setDefault(true);

    connect(btImportFile, &QPushButton::clicked, this, &TfrmImportData::btImportFileClick);
    connect(btImport, &QPushButton::clicked, this, &TfrmImportData::btImportClick);
    connect(btOK, &QPushButton::clicked, this, &QDialog::accept);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(16, 16, 16, 12);
    grid->setHorizontalSpacing(12);
    grid->addWidget(stepLabel(QStringLiteral("1."), this), 0, 0);
    grid->addWidget(btImportFile, 0, 1);
    grid->addWidget(lbImportFile, 0, 2);
    grid->addWidget(stepLabel(QStringLiteral("2."), this), 1, 0);
    grid->addWidget(btImport, 1, 1);
    grid->addWidget(ProgressBar, 1, 2);
    grid->addWidget(btOK, 2, 2, Qt::AlignRight);
    grid->setSizeConstraint(QLayout::SetFixedSize);
}

bool TfrmImportData::execute()
{
    ImportFileName.clear();
    lbImportFile->clear();
    Table& events = dmData->tbDaten;
    events.disableControls();
    // The guard runs on both returns below, so the scripted path also gets the table's controls
    // back.
    const auto resume = qScopeGuard([&events] {
        events.enableControls();
        if (events.isActive())
            events.first();
        // Pops every override cursor still on the stack, not only one.
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
    });

    UserDoor::Prompt prompt;
    prompt.kind = QStringLiteral("form:TfrmImportData");
    prompt.title = windowTitle();
    prompt.buttons = {QStringLiteral("Schließen")};
    prompt.cancelAnswer = false;
    const QVariant answer = UserDoor::ask(prompt);
    if (!UserDoor::scripted())
        return exec() == QDialog::Accepted;
    // Under a script the answer's Boolean is returned and no import runs.
    return answer.toBool();
}

void TfrmImportData::btImportFileClick()
{
    // Disabled first, so a cancelled file dialog (empty name) leaves the import button off and the
    // label empty.
    btImport->setEnabled(false);
    const QString file = Ask::openFileName(this, QStringLiteral("Datenimport SchulZEITBUCH 2x"), QString(),
                                           QStringLiteral("zeitbuch.dat (*.dat)"));
    ImportFileName = file;
    btImport->setEnabled(!file.isEmpty());
    lbImportFile->setText(QFileInfo(file).fileName());
}

void TfrmImportData::btImportClick()
{
    // The file is checked again at click time and must still be a regular file.
    if (!ImportFileName.isEmpty() && QFileInfo(ImportFileName).isFile())
        ImportData();
}

void TfrmImportData::ImportData()
{
    Table& events = dmData->tbDaten;
    // A read-only program, an inactive table or a table that cannot be modified shows a warning
    // and imports nothing.
    if (QXProgObj->ReadOnly || !events.isActive() || !events.canModify()) {
        Ask::warning(this, QString(), QStringLiteral("Die Datenbank ist schreibgeschützt."));
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The guard restores the cursor if run throws. On the normal path it is dismissed and the
    // cursor is restored by hand before any message box appears.
    auto cursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    PredecessorImport import(events, &dmData->Session);
    import.started = [this](int total) {
        ProgressBar->setRange(0, total);
        ProgressBar->setValue(0);
        ProgressBar->show();
    };
    import.advanced = [this] { ProgressBar->setValue(ProgressBar->value() + 1); };
    const PredecessorImport::Outcome outcome = import.run(ImportFileName);
    ProgressBar->hide();
    cursor.dismiss();
    QApplication::restoreOverrideCursor();

    // A file that could not be opened gives CannotOpen, with no beep and no counts.
    if (!outcome.opened) {
        Ask::information(this, QString(), CannotOpen);
        return;
    }
    QApplication::beep();
    // An import error shows its text with the counts reached before it stopped.
    if (!outcome.error.isEmpty()) {
        Ask::warning(this, QString(),
                     QStringLiteral("Der Datenimport wurde abgebrochen:\r\n\r\n%1\r\n\r\n").arg(outcome.error)
                         + countLines(outcome));
        return;
    }
    Ask::information(this, QString(), QStringLiteral("Datenimport abgeschlossen:\r\n\r\n") + countLines(outcome));
}
