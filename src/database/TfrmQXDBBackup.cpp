/*
 * Shows the data-backup dialog as five tab pages: backing up, restoring, repairing, the database
 * password and the data and backup folders. The constructor builds each page through its create
 * function and then wires every control in connectHandlers. execute calls prepare, which reads the
 * program state, hides the pages DBBackupRules rules out, picks the first page and fills the radio
 * buttons, folder fields and database list. It then either takes a scripted answer from UserDoor
 * or runs the dialog modally; the data session is inactive the whole time. During a zip run,
 * setRunning and ZipForgeProgress share mRunning and mCancel so that Esc, the close box and
 * Abbrechen stop the run instead of closing the dialog.
 */
#include "database/TfrmQXDBBackup.h"

#include "database/TdmData.h"
#include "frame/DialogLook.h"
#include "frame/Progini.h"
#include "frame/QXFile.h"
#include "frame/QXProg.h"
#include "platform/system/OperationScope.h"
#include "platform/widgets/LightMarkup.h"
#include "platform/widgets/UserDoor.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Colour of the page titles and of the database name on the password page.
const QColor Navy(0, 0, 128);
// Fixed pixel width of wrapped paragraphs. Notes use TextWidth - 40, and the folder fields fall
// back to TextWidth - 60 before they are shown, so all page widths follow from this value.
constexpr int TextWidth = 460;

// Labels are plain text, so a database or folder name containing '<' or '&' is shown as typed.
// Wrapped labels get a fixed width so the fixed-size dialog has a stable width.
QLabel* label(const QString& text, QWidget* parent, bool wrap = false)
{
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    if (wrap) {
        l->setWordWrap(true);
        l->setFixedWidth(TextWidth);
        l->setFont(DialogLook::pixelFont(QStringLiteral("Segoe UI"), 12));
    }
    return l;
}

// Page heading: the plain label in bold 21-pixel Arial and navy.
QLabel* title(const QString& text, QWidget* parent)
{
    QLabel* l = label(text, parent);
    l->setFont(DialogLook::pixelFont(QStringLiteral("Arial"), 21, true));
    DialogLook::setTextColour(l, Navy);
    return l;
}

// Auto-default is off so Enter never presses whichever button has the focus. Only btnOK, made the
// default in the constructor, reacts to Enter.
QPushButton* button(const QString& name, const QString& caption, const QString& hint, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setToolTip(hint);
    b->setAutoDefault(false);
    return b;
}

// Hides the widget but keeps its space in the layout. Because the dialog is fixed-size, showing
// the progress bars or the cancel button during a run would otherwise resize the window and shift
// the controls.
void keepPlaceWhenHidden(QWidget* widget)
{
    QSizePolicy policy = widget->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    widget->setSizePolicy(policy);
    widget->hide();
}

// A label that reacts to a click: its text as a link.
void setLinkText(QLabel* l, const QString& text, const QString& style)
{
    // Rich text is needed for the link, so the text is HTML-escaped first. A click emits
    // linkActivated, which connectHandlers wires to the matching click handler.
    l->setTextFormat(Qt::RichText);
    l->setText(QStringLiteral("<a href=\"open\" style=\"%1\">%2</a>").arg(style, text.toHtmlEscaped()));
}

// Replaces the edit's context menu with this one action. The folder edits are read-only, so this
// menu is the way to clear an entry. The action is parented to the edit and lives as long as it
// does.
QAction* deleteEntryAction(QLineEdit* edit)
{
    auto* action = new QAction(QStringLiteral("Eintrag löschen"), edit);
    edit->setContextMenuPolicy(Qt::ActionsContextMenu);
    edit->addAction(action);
    return action;
}

// An empty path counts as no folder before the file system is asked.
bool isFolder(const QString& dir)
{
    return !dir.isEmpty() && QFileInfo(dir).isDir();
}

} // namespace

// The tab order set here is fixed. Later code hides and selects tabs by their page widget through
// indexOf, never by a hard-coded index. connectHandlers runs last because it needs every control
// the create functions made.
TfrmQXDBBackup::TfrmQXDBBackup(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmQXDBBackup"));
    // Title bar, system menu and close box only: no minimise or maximise buttons.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFont(DialogLook::pixelFont(QStringLiteral("Arial"), 12));

    pgc1 = new QTabWidget(this);
    pgc1->setObjectName(QStringLiteral("pgc1"));
    pgc1->addTab(createSichern(), QStringLiteral("Sichern"));
    pgc1->addTab(createWiederherstellen(), QStringLiteral("Wiederherstellen"));
    pgc1->addTab(createReparieren(), QStringLiteral("Reparieren"));
    pgc1->addTab(createKennwort(), QStringLiteral("Kennwort"));
    pgc1->addTab(createSpeichern(), QStringLiteral("Speichern"));

    // The cancel button stays hidden outside a run but keeps its place; setRunning shows it while
    // a run is active.
    btCancel = button(QStringLiteral("btCancel"), QStringLiteral("Abbrechen"), QString(), this);
    keepPlaceWhenHidden(btCancel);
    btnOK = button(QStringLiteral("btnOK"), QStringLiteral("Schließen"), QStringLiteral("Datensicherung beenden"), this);
    btnOK->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btCancel);
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addWidget(pgc1);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    // The dialog takes its layout's size hint and cannot be resized by the user.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    connectHandlers();
}

// Information icon beside a wrapped text, used for the warnings on the restore and password pages.
QWidget* TfrmQXDBBackup::createNote(QWidget* page, const QString& text)
{
    auto* note = new QWidget(page);
    auto* icon = new QLabel(note);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(24, 24));
    QLabel* words = label(text, note);
    words->setWordWrap(true);
    // 40 pixels less than a paragraph leave room for the 24-pixel icon and the row spacing.
    words->setFixedWidth(TextWidth - 40);
    auto* row = new QHBoxLayout(note);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(icon, 0, Qt::AlignTop);
    row->addWidget(words, 1);
    return note;
}

// Slot 0 belongs to the backup page and slot 1 to the restore page. Both sets are hidden at first;
// setRunning shows both and ZipForgeProgress fills both at once. The bars take percentages from 0
// to 100.
void TfrmQXDBBackup::createProgress(QWidget* page, int index, QVBoxLayout* column)
{
    lbProgress[index] = label(QStringLiteral("Fortschritt"), page);
    DialogLook::setTextColour(lbProgress[index], Qt::gray);
    keepPlaceWhenHidden(lbProgress[index]);
    column->addWidget(lbProgress[index]);
    for (QProgressBar** bar : {&pbFile[index], &pbOverall[index]}) {
        *bar = new QProgressBar(page);
        (*bar)->setRange(0, 100);
        (*bar)->setTextVisible(false);
        keepPlaceWhenHidden(*bar);
        column->addWidget(*bar);
    }
}

QWidget* TfrmQXDBBackup::createSichern()
{
    tsSichern = new QWidget;
    tsSichern->setObjectName(QStringLiteral("tsSichern"));
    auto* column = new QVBoxLayout(tsSichern);
    column->addWidget(title(QStringLiteral("Daten sichern"), tsSichern));
    column->addWidget(label(QStringLiteral("Klicken Sie auf  \"Sichern\", um eine komprimierte Sicherungsdatei "
                                           "(Dateiendung *.zip) der kompletten Datenbank zu erstellen. Diese Datei "
                                           "können Sie auf USB-Stick oder einer anderen Festplatte speichern und als "
                                           "Datensicherung aufbewahren."),
                            tsSichern, true));
    column->addWidget(label(QStringLiteral("Bei Bedarf können Sie die so gesicherten Daten später über die Funktion "
                                           "\"Datensicherung>Wiederherstellen\" aus einer Sicherungsdatei zurückholen "
                                           "und den alten Zustand, der zum Zeitpunkt der Sicherung vorhanden war, "
                                           "wiederherstellen."),
                            tsSichern, true));
    // Left empty here; ShowOrdner fills both labels as clickable links with the current database
    // and its folder.
    lbSichernDatenbank = label(QString(), tsSichern);
    lbSichernDatenbank->setObjectName(QStringLiteral("lbSichernDatenbank"));
    lbSichernDatenbank->setFont(DialogLook::pixelFont(QStringLiteral("Arial"), 12, true));
    lbDataBaseName = label(QString(), tsSichern);
    lbDataBaseName->setObjectName(QStringLiteral("lbDataBaseName"));
    lbDataBaseName->setToolTip(QStringLiteral("Aktueller Datenordner\n\n(Anklicken zum Öffnen des Ordners im Windows-Explorer)"));
    btBackup = button(QStringLiteral("btBackup"), QStringLiteral(" Sichern"),
                      QStringLiteral("Datensicherung starten\n\nDie aktuellen Daten werden in einer Sicherungsdatei "
                                     "gespeichert.\nGeben Sie einen beliebigen Dateinamen ein.\nDie Sicherungsdatei "
                                     "kann auf Festplatte oder USB-Stick gespeichert werden."),
                      tsSichern);
    btBackup->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    cbAutoBackup = new QCheckBox(QStringLiteral("  Beim Programmende Hinweis zur Datensicherung anzeigen"), tsSichern);
    cbAutoBackup->setObjectName(QStringLiteral("cbAutoBackup"));
    QLabel* note = label(QStringLiteral("Bei großen Datenbanken kann der Vorgang einige Minuten dautern"), tsSichern);
    DialogLook::setTextColour(note, Qt::gray);

    column->addSpacing(8);
    column->addWidget(lbSichernDatenbank);
    column->addWidget(lbDataBaseName);
    column->addSpacing(8);
    column->addWidget(btBackup, 0, Qt::AlignLeft);
    // Progress slot 0, the backup page.
    createProgress(tsSichern, 0, column);
    column->addWidget(cbAutoBackup);
    column->addWidget(note);
    column->addStretch(1);
    return tsSichern;
}

QWidget* TfrmQXDBBackup::createWiederherstellen()
{
    tsWiederherstellen = new QWidget;
    tsWiederherstellen->setObjectName(QStringLiteral("tsWiederherstellen"));
    QWidget* page = tsWiederherstellen;
    auto* column = new QVBoxLayout(page);
    column->addWidget(title(QStringLiteral("Gesicherte Daten wiederherstellen"), page));
    column->addWidget(label(QStringLiteral("Klicken Sie auf  \"Wiederherstellen\", um die Daten aus einer über die "
                                           "Funktion \"Sichern\" angelegten Sicherungsdatei (Dateiendung *.zip oder "
                                           "*.qxz) wiederherzustellen."),
                            page, true));
    column->addWidget(label(QStringLiteral("Nach dem Wiederherstellen erhalten Sie genau den Zustand, der zum Zeitpunkt "
                                           "der Sicherung vorhanden war. Alle nach dem Anlegen der Sicherungsdatei "
                                           "eingegebenen Daten gehen verloren."),
                            page, true));
    column->addWidget(label(QStringLiteral("Falls auf der Festplatte bereits eine Datenbank mit gleichem Namen "
                                           "vorhanden ist, wird diese gelöscht."),
                            page, true));
    btDataRestore = button(QStringLiteral("btDataRestore"), QStringLiteral(" Wiederherstellen"),
                           QStringLiteral("Datenbank wiederherstellen\n\nDie Daten werden aus einer früher angelegten "
                                          "Sicherungsdatei zurückgeholt.\nWählen Sie im Dialogfenster den Dateinamen "
                                          "der Sicherungsdatei aus."),
                           page);
    btDataRestore->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
    column->addSpacing(8);
    column->addWidget(btDataRestore, 0, Qt::AlignLeft);
    // Progress slot 1, the restore page.
    createProgress(page, 1, column);
    column->addWidget(createNote(page, QStringLiteral("Die Wiederherstellungsfunktion kann nicht zum Zusammenfügen von "
                                                      "Daten aus einzelnen Datenbanken verwendet werden. Verwenden Sie "
                                                      "für diesen Zweck die Datenaustauschfunktionen.")));
    column->addStretch(1);
    return page;
}

QWidget* TfrmQXDBBackup::createReparieren()
{
    tsReparieren = new QWidget;
    tsReparieren->setObjectName(QStringLiteral("tsReparieren"));
    QWidget* page = tsReparieren;
    auto* column = new QVBoxLayout(page);
    column->addWidget(title(QStringLiteral("Datenbank reparieren / Fehler beheben"), page));
    column->addWidget(label(QStringLiteral("Falls sich eine beschädigte Datenbank nicht mehr öffnen lässt, oder während "
                                           "der Anwendung des Programms Fehlermeldungen erscheinen, können Sie hier die "
                                           "eingebaute Reparaturfunktion ausführen. Wählen Sie dazu die Datenbank in "
                                           "der Liste aus und klicken Sie dann auf \"Reparieren\"."),
                            page, true));
    // A flat list without a header, filled by SetDBListe. Editing is off, so a node's text stays
    // the database name that tvFormuChanging receives.
    tvFormu = new QTreeWidget(page);
    tvFormu->setObjectName(QStringLiteral("tvFormu"));
    tvFormu->setHeaderHidden(true);
    tvFormu->setRootIsDecorated(false);
    tvFormu->setMouseTracking(true);
    tvFormu->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvFormu->setMinimumHeight(150);
    // Both buttons start out of use; tvFormuChanging enables them once a database is selected.
    btDBRepair = button(QStringLiteral("btDBRepair"), QStringLiteral(" Reparieren"),
                        QStringLiteral("Ausgewählte Datenbank reparieren"), page);
    btDBDelete = button(QStringLiteral("btDBDelete"), QStringLiteral(" Löschen"),
                        QStringLiteral("Ausgewählte Datenbank löschen"), page);
    auto* side = new QVBoxLayout;
    side->addWidget(btDBRepair);
    side->addWidget(btDBDelete);
    side->addStretch(1);
    auto* row = new QHBoxLayout;
    row->addWidget(tvFormu, 1);
    row->addLayout(side);
    column->addSpacing(8);
    column->addLayout(row, 1);
    return page;
}

QWidget* TfrmQXDBBackup::createKennwort()
{
    tsKennwort = new QWidget;
    tsKennwort->setObjectName(QStringLiteral("tsKennwort"));
    QWidget* page = tsKennwort;
    auto* column = new QVBoxLayout(page);
    column->addWidget(title(QStringLiteral("Daten verschlüsseln"), page));
    column->addWidget(label(QStringLiteral("Durch Vergabe eines Datenbankkennworts können Sie  den unberechtigten Zugang "
                                           "zu den Daten verhindern. Die Datei wird verschlüsselt und kann anschließend "
                                           "nur durch Eingabe des Kennworts geöffnet werden."),
                            page, true));
    column->addWidget(label(QStringLiteral("Klicken Sie auf \"Ändern\", um ein Datenbankkennwort festzulegen."), page, true));
    // Filled with the current database name by ShowOrdner.
    lbKennwortDatenbank = label(QString(), page);
    lbKennwortDatenbank->setObjectName(QStringLiteral("lbKennwortDatenbank"));
    lbKennwortDatenbank->setFont(DialogLook::pixelFont(QStringLiteral("Arial"), 12, true));
    DialogLook::setTextColour(lbKennwortDatenbank, Navy);
    btChangePassword = button(QStringLiteral("btChangePassword"), QStringLiteral("Ändern"),
                              QStringLiteral("Datenbankkennwort der aktuellen Datenbank ändern"), page);
    auto* grid = new QGridLayout;
    grid->addWidget(label(QStringLiteral("Datenbank:"), page), 0, 0);
    grid->addWidget(lbKennwortDatenbank, 0, 1);
    grid->addWidget(label(QStringLiteral("Datenbankkennwort"), page), 1, 0);
    grid->addWidget(btChangePassword, 1, 1, Qt::AlignLeft);
    grid->setColumnStretch(1, 1);
    column->addSpacing(8);
    column->addLayout(grid);
    column->addSpacing(8);
    column->addWidget(createNote(page, QStringLiteral("Bitte das Kennwort ungedingt merken oder an sicherem Ort "
                                                      "notieren. Es gibt keine Möglichkeit, ein vergessenes "
                                                      "Datenbankkennwort zu entfernen.")));
    column->addStretch(1);
    return page;
}

QWidget* TfrmQXDBBackup::createSpeichern()
{
    tsSpeichern = new QWidget;
    tsSpeichern->setObjectName(QStringLiteral("tsSpeichern"));
    QWidget* page = tsSpeichern;
    btHelp = button(QStringLiteral("btHelp"), QStringLiteral("Hilfe"), QStringLiteral("Hilfe"), page);
    auto* head = new QHBoxLayout;
    head->addWidget(title(QStringLiteral("Datenordner"), page), 1);
    head->addWidget(btHelp);
    // The four data-folder choices. SetDatenordner maps S, E, P and A to the codes empty, E, P and
    // A, and checkDataDirCode does the reverse. All four share one parent and are therefore
    // mutually exclusive.
    rbDDCodeS = new QRadioButton(QStringLiteral(" <Standardordner>"), page);
    rbDDCodeE = new QRadioButton(QStringLiteral(" <Eigene Dokumente>"), page);
    rbDDCodeP = new QRadioButton(QStringLiteral(" <Programmordner>\\Daten  (bei Installation auf USB-Stick)"), page);
    rbDDCodeA = new QRadioButton(QStringLiteral(" anderer Ordner:"), page);
    edDataDir = new QLineEdit(page);
    edDataDir->setObjectName(QStringLiteral("edDataDir"));
    // Both folder edits are read-only. They change only through the "..." buttons or through the
    // context action added below.
    edDataDir->setReadOnly(true);
    btDatenordner = button(QStringLiteral("btDatenordner"), QStringLiteral("..."),
                           QStringLiteral("Datenordner auswählen\n\n(in diesem Ordner werden die Daten gespeichert)"), page);
    Label16 = title(QStringLiteral("Sicherungsordner"), page);
    eBackupDir = new QLineEdit(page);
    eBackupDir->setObjectName(QStringLiteral("eBackupDir"));
    eBackupDir->setReadOnly(true);
    btBackupDir = button(QStringLiteral("btBackupDir"), QStringLiteral("..."),
                         QStringLiteral("Sicherungsordner auswählen\n\n(in diesem Ordner werden die Sicherungsdateien "
                                        "gespeichert)"),
                         page);
    btDataDirOpen = button(QStringLiteral("btDataDirOpen"), QStringLiteral("Datenordner öffnen"),
                           QStringLiteral("Datenordner im Windows-Explorer öffnen"), page);
    btBackupDirOpen = button(QStringLiteral("btBackupDirOpen"), QStringLiteral("Sicherungsordner öffnen"),
                             QStringLiteral("Sicherungsordner im Windows-Explorer öffnen"), page);
    // Context menu actions that clear the data folder entry and the backup folder entry.
    connect(deleteEntryAction(edDataDir), &QAction::triggered, this, &TfrmQXDBBackup::pmnuDataDirADeleteClick);
    connect(deleteEntryAction(eBackupDir), &QAction::triggered, this, &TfrmQXDBBackup::pmnuBackupDirDeleteClick);

    auto* other = new QHBoxLayout;
    other->addWidget(edDataDir, 1);
    other->addWidget(btDatenordner);
    auto* backup = new QHBoxLayout;
    backup->addWidget(eBackupDir, 1);
    backup->addWidget(btBackupDir);
    auto* open = new QHBoxLayout;
    open->addWidget(btDataDirOpen);
    open->addWidget(btBackupDirOpen);
    open->addStretch(1);
    auto* column = new QVBoxLayout(page);
    column->addLayout(head);
    column->addWidget(label(QStringLiteral("Hier können Sie festlegen, in welchem Ordner auf Festplatte oder USB-Stick "
                                           "das Programm die eigenen Daten speichert. Eine Änderung des Datenordners "
                                           "muss vor dem Anlegen der Datenbank erfolgen. Anderenfalls müssen Sie "
                                           "bereits vorhandene Dateien aus dem alten in den neuen Ordner übertragen."),
                            page, true));
    for (QRadioButton* choice : {rbDDCodeS, rbDDCodeE, rbDDCodeP, rbDDCodeA})
        column->addWidget(choice);
    column->addLayout(other);
    column->addSpacing(8);
    column->addWidget(Label16);
    column->addWidget(label(QStringLiteral("In diesem Ordner werden die Datensicherungen gespeichert."), page, true));
    column->addLayout(backup);
    column->addSpacing(8);
    column->addLayout(open);
    column->addStretch(1);
    return page;
}

// Wires every control to its handler. The OK button accepts directly, so closeWith still applies
// the settings after exec returns.
void TfrmQXDBBackup::connectHandlers()
{
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btCancel, &QPushButton::clicked, this, &TfrmQXDBBackup::btCancelClick);
    connect(pgc1, &QTabWidget::currentChanged, this, &TfrmQXDBBackup::pgc1Change);
    connect(btBackup, &QPushButton::clicked, this, &TfrmQXDBBackup::btBackupClick);
    connect(btDataRestore, &QPushButton::clicked, this, &TfrmQXDBBackup::btDataRestoreClick);
    connect(lbDataBaseName, &QLabel::linkActivated, this, &TfrmQXDBBackup::lbDataBaseNameClick);
    connect(lbSichernDatenbank, &QLabel::linkActivated, this, &TfrmQXDBBackup::lbSichernDatenbankClick);
    // When the current item goes away (for example after SetDBListe clears the list), an empty
    // name is passed so tvFormuChanging disables Repair and Delete.
    connect(tvFormu, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        tvFormuChanging(item ? item->text(0) : QString());
    });
    connect(btDBRepair, &QPushButton::clicked, this, &TfrmQXDBBackup::btDBRepairClick);
    connect(btDBDelete, &QPushButton::clicked, this, &TfrmQXDBBackup::btDBDeleteClick);
    connect(btChangePassword, &QPushButton::clicked, this, &TfrmQXDBBackup::btChangePasswordClick);
    connect(btDatenordner, &QPushButton::clicked, this, &TfrmQXDBBackup::btDatenordnerClick);
    connect(btBackupDir, &QPushButton::clicked, this, &TfrmQXDBBackup::btBackupDirSelectClick);
    connect(btHelp, &QPushButton::clicked, this, &TfrmQXDBBackup::btHelpClick);
    connect(btDataDirOpen, &QPushButton::clicked, this, &TfrmQXDBBackup::btDataDirOpenClick);
    connect(btBackupDirOpen, &QPushButton::clicked, this, &TfrmQXDBBackup::btBackupDirOpenClick);
}

// Snapshot of the program state that DBBackupRules turns into visible pages. The database folder
// path is DataDir() with DataBaseName appended directly. It is checked only when the data folder
// exists and a database is open, so dbDirExists implies both.
DBBackupRules::State TfrmQXDBBackup::state() const
{
    const QString dataDir = QXProgObj->DataDir();
    DBBackupRules::State s;
    s.readOnly = QXProgObj->ReadOnly;
    s.hasDatabase = !DataBaseName.isEmpty();
    s.dataDirExists = isFolder(dataDir);
    s.dbDirExists = s.dataDirExists && s.hasDatabase && isFolder(dataDir + DataBaseName);
    return s;
}

// Looks up the tab index each time, so the answer stays right however the tabs are hidden.
bool TfrmQXDBBackup::pageShown(QWidget* page) const
{
    return pgc1->isTabVisible(pgc1->indexOf(page));
}

// Signals are blocked because hiding the current tab moves the selection. A currentChanged signal
// would run pgc1Change, which writes the radio choice into the program settings.
void TfrmQXDBBackup::showPages(const DBBackupRules::Pages& pages)
{
    const QSignalBlocker quiet(pgc1);
    const std::pair<QWidget*, bool> shown[] = {{tsSichern, pages.sichern},
                                               {tsWiederherstellen, pages.wiederherstellen},
                                               {tsReparieren, pages.reparieren},
                                               {tsKennwort, pages.kennwort},
                                               {tsSpeichern, pages.speichern}};
    for (const auto& [page, on] : shown)
        pgc1->setTabVisible(pgc1->indexOf(page), on);
}

// Order matters here. CheckDataDir runs before state() reads the folders. The first page is chosen
// with signals blocked, because pgc1Change would call SetDatenordner while the radio buttons still
// hold their old state; checkDataDirCode sets them only afterwards. Example: with no open database
// the restore page comes first; if it is hidden, repair is chosen if shown, otherwise the storage
// page.
void TfrmQXDBBackup::prepare()
{
    // Each run of the dialog starts uncancelled.
    mCancel = false;
    QXProgObj->CheckDataDir(false);
    showPages(DBBackupRules::shownPages(state()));
    {
        const QSignalBlocker quiet(pgc1);
        QWidget* first = DataBaseName.isEmpty() ? tsWiederherstellen : tsSichern;
        if (!pageShown(first))
            first = pageShown(tsReparieren) ? tsReparieren : tsSpeichern;
        pgc1->setCurrentWidget(first);
    }
    checkDataDirCode();
    applyPortableMode();
    SetDBListe();
    ShowOrdner();
    // Stays disabled if applyPortableMode already disabled it. It is also disabled when the My
    // Documents path has fewer than two characters, for example when it is empty.
    rbDDCodeE->setEnabled(rbDDCodeE->isEnabled() && GetMyDocumentsDir().size() >= 2);
    cbAutoBackup->setChecked(QXProgObj->AutoBackup);
}

// An empty or unknown code selects the standard folder.
void TfrmQXDBBackup::checkDataDirCode()
{
    const QString& code = QXProgObj->DataDirCode;
    QRadioButton* choice = rbDDCodeS;
    if (code == QLatin1String("P"))
        choice = rbDDCodeP;
    else if (code == QLatin1String("E"))
        choice = rbDDCodeE;
    else if (code == QLatin1String("A"))
        choice = rbDDCodeA;
    choice->setChecked(true);
}

// A portable build forces the P choice and disables every other folder control. rbDDCodeP stays
// enabled as the only usable choice, so SetDatenordner always writes P there.
void TfrmQXDBBackup::applyPortableMode()
{
    const bool portable = QXProgObj->PPortableVersion;
    if (portable) {
        setWindowTitle(QLatin1Char(' ') + QXProgObj->PName + QStringLiteral("  (P) - Datensicherung"));
        rbDDCodeP->setChecked(true);
    } else {
        setWindowTitle(QLatin1Char(' ') + QXProgObj->PName + QStringLiteral(" - Datensicherung"));
        rbDDCodeS->setText(QStringLiteral(" <Standardordner>   (empfohlen)"));
    }
    for (QWidget* control : std::initializer_list<QWidget*>{rbDDCodeS, rbDDCodeE, rbDDCodeA, edDataDir,
                                                            btDatenordner, eBackupDir, btBackupDir})
        control->setEnabled(!portable);
}

// The prompt describes the dialog to UserDoor: its title, the current tab, the visible tab names
// one per line, and the OK caption as the only button.
bool TfrmQXDBBackup::execute()
{
    prepare();
    UserDoor::Prompt prompt;
    prompt.kind = QStringLiteral("form:TfrmQXDBBackup");
    prompt.title = windowTitle();
    prompt.text = pgc1->tabText(pgc1->currentIndex());
    QStringList pages;
    for (int i = 0; i < pgc1->count(); ++i) {
        if (pgc1->isTabVisible(i))
            pages.append(pgc1->tabText(i));
    }
    prompt.detail = pages.join(QLatin1Char('\n'));
    prompt.buttons = {btnOK->text()};
    const QVariant answer = UserDoor::ask(prompt);

    // The data session is switched off while the dialog is open. The scope guard switches it on
    // again on every way out of execute, including an exception from exec.
    if (dmData)
        dmData->Session.setActive(false);
    const auto activate = qScopeGuard([] {
        if (dmData)
            dmData->Session.setActive(true);
    });
    // A scripted answer counts as OK only when it equals the OK caption exactly; any other answer
    // takes the cancel path.
    return closeWith(UserDoor::scripted() ? answer.toString() == btnOK->text() : exec() == QDialog::Accepted);
}

// The folder choice and the backup-reminder flag are saved only on OK. Tab switches have already
// run SetDatenordner through pgc1Change, so a cancel leaves earlier folder choices applied.
bool TfrmQXDBBackup::closeWith(bool ok)
{
    if (ok) {
        SetDatenordner();
        QXProgObj->AutoBackup = cbAutoBackup->isChecked();
    }
    return ok;
}

void TfrmQXDBBackup::ShowOrdner()
{
    const QString dataDir = QXProgObj->DataDir();
    const QString backupDir = QXProgObj->BackupDir();
    // The data folder edit shows DataDirA(), the folder entered for the "other" choice, not the
    // active DataDir().
    const std::pair<QLineEdit*, QString> edits[] = {{edDataDir, QXProgObj->DataDirA()}, {eBackupDir, backupDir}};
    for (const auto& [edit, path] : edits) {
        // Before the dialog first shows, the edit has no width of its own yet.
        const int room = qMax(edit->isVisible() ? edit->width() : TextWidth - 60, 80) - 12;
        // Room is the edit width, at least 80, minus 12 for the frame. Before the first show it is
        // 400 - 12 = 388 pixels; a visible 300-pixel edit gives 288; a 50-pixel edit gives 80 - 12
        // = 68. Long paths lose their middle, and the tooltip keeps the full path.
        edit->setText(QFontMetrics(edit->font()).elidedText(path, Qt::ElideMiddle, room));
        edit->setToolTip(path);
    }
    setLinkText(lbSichernDatenbank, QStringLiteral("Datenbank:  ") + DataBaseName,
                QStringLiteral("color:black; text-decoration:none"));
    setLinkText(lbDataBaseName, dataDir + DataBaseName, QStringLiteral("color:#000080"));
    lbKennwortDatenbank->setText(DataBaseName);
    // Only pages shown now are passed on, so stillShown can hide pages but cannot bring back one
    // that prepare hid. The speichern flag is not filled from the tabs.
    DBBackupRules::Pages pages;
    pages.sichern = pageShown(tsSichern);
    pages.wiederherstellen = pageShown(tsWiederherstellen);
    pages.reparieren = pageShown(tsReparieren);
    pages.kennwort = pageShown(tsKennwort);
    showPages(DBBackupRules::stillShown(pages, state()));
}

// Radio buttons are checked in the order A, P, E; the standard folder clears the code. The new
// data folder comes from DataDirOfCode and is then passed to ForceDir.
void TfrmQXDBBackup::SetDatenordner()
{
    TQXProg& prog = *QXProgObj;
    if (rbDDCodeA->isChecked())
        prog.DataDirCode = QStringLiteral("A");
    else if (rbDDCodeP->isChecked())
        prog.DataDirCode = QStringLiteral("P");
    else if (rbDDCodeE->isChecked())
        prog.DataDirCode = QStringLiteral("E");
    else
        prog.DataDirCode.clear();
    prog.setDataDir(DataDirOfCode(prog));
    ForceDir(prog.DataDir());
}

// Rebuilds the list from the data folder with nothing selected. The buttons and RepairDataBaseName
// are reset explicitly, because after clear() the current item may already be null and
// currentItemChanged may not fire.
void TfrmQXDBBackup::SetDBListe()
{
    tvFormu->clear();
    const QIcon icon = style()->standardIcon(QStyle::SP_DriveHDIcon);
    for (const QString& name : DBBackupRules::databaseList(QXProgObj->DataDir())) {
        auto* node = new QTreeWidgetItem(tvFormu, QStringList{name});
        node->setIcon(0, icon);
    }
    tvFormu->setCurrentItem(nullptr);
    btDBRepair->setEnabled(false);
    btDBDelete->setEnabled(false);
    RepairDataBaseName.clear();
}

// Runs on every tab switch. It applies the radio choice first, so that the repair list is read
// from the newly chosen data folder, and then refreshes the folder display and page visibility.
void TfrmQXDBBackup::pgc1Change()
{
    SetDatenordner();
    if (pgc1->currentWidget() == tsReparieren)
        SetDBListe();
    ShowOrdner();
}

// Repair needs only a selected name; Delete additionally needs a writable program.
void TfrmQXDBBackup::tvFormuChanging(const QString& name)
{
    RepairDataBaseName = name;
    btDBRepair->setEnabled(!name.isEmpty());
    btDBDelete->setEnabled(!name.isEmpty() && !QXProgObj->ReadOnly);
}

// Only raises the flag. A running zip sees it at its next ZipForgeProgress call, which then
// returns false.
void TfrmQXDBBackup::btCancelClick()
{
    mCancel = true;
}

// While a run goes on, Esc and the close box cancel it instead of closing the dialog.
void TfrmQXDBBackup::reject()
{
    // Clicks on the close box arrive here and only set the cancel flag while a run is active.
    if (mRunning) {
        btCancelClick();
        return;
    }
    QDialog::reject();
}

void TfrmQXDBBackup::keyPressEvent(QKeyEvent* event)
{
    // Esc is consumed during a run so that QDialog does not turn it into a close.
    if (event->key() == Qt::Key_Escape && mRunning) {
        btCancelClick();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// The start button and OK are disabled for the run, and Abbrechen appears. Both progress sets are
// shown or hidden together and reset to zero on both start and end. The override cursor is pushed
// on a stack, so every call with on=true needs a matching call with on=false.
void TfrmQXDBBackup::setRunning(bool on, QPushButton* start)
{
    mRunning = on;
    start->setEnabled(!on);
    btnOK->setEnabled(!on);
    btCancel->setVisible(on);
    for (int i = 0; i < 2; ++i) {
        for (QWidget* w : std::initializer_list<QWidget*>{lbProgress[i], pbFile[i], pbOverall[i]})
            w->setVisible(on);
        pbFile[i]->setValue(0);
        pbOverall[i]->setValue(0);
    }
    if (on)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

// Called from the zip run. Both bar sets get the same values, so either page shows the progress.
// Processing events lets the Abbrechen button, Esc and the close box reach their handlers during a
// long run; the return value tells the caller to continue until mCancel is set.
bool TfrmQXDBBackup::ZipForgeProgress(const ZipProgress& progress)
{
    for (int i = 0; i < 2; ++i) {
        pbFile[i]->setValue(progress.filePercent);
        pbOverall[i]->setValue(progress.overallPercent);
    }
    OperationScope::processEvents();
    return !mCancel;
}
