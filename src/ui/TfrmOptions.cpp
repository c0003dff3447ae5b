/*
 * Lets the user edit the owner data, categories and homepage FTP access held in QXZeitbuchObj, in
 * a dialog of three tabs. execute() loads the controls from that object, then runs the dialog or,
 * in a scripted session reported by UserDoor, fills controls by object name from the answer; on OK
 * storeSettings writes the controls back and saves them. Category edits go to the database at once
 * through CategoryEdit, while names renamed away or deleted collect in removed_ until
 * storeSettings passes them to SaveKategoChanges. After storing, the program ini is saved and
 * loaded again.
 */
#include "ui/TfrmOptions.h"

#include "database/CategoryEdit.h"
#include "database/TQXDBStatus.h"
#include "database/TQXSchule.h"
#include "database/TQXZeitbuch.h"
#include "database/TdmData.h"
#include "frame/Progini.h"
#include "frame/QXSound.h"
#include "platform/dataset/EngineError.h"
#include "platform/widgets/Ask.h"
#include "platform/widgets/UserDoor.h"
#include "ui/DataActions.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <optional>

namespace {

const QString kTitle = QStringLiteral("JWD Zeitbuch");
// Quote mark put around names in messages.
const QString kQuote = QStringLiteral("\"");

QLineEdit* edit(QWidget* parent)
{
    return new QLineEdit(parent);
}

void beep()
{
    QXMessageSound(QString());
}

// Asks for a name; a cancelled or blank answer gives nullopt, any other the trimmed text, so "
// Sport " becomes "Sport".
std::optional<QString> askName(QWidget* parent, const QString& title, const QString& label)
{
    const std::optional<QString> answer = Ask::inputText(parent, title, label, QString());
    if (!answer || answer->trimmed().isEmpty())
        return std::nullopt;
    return answer->trimmed();
}

// The engine's message of a failed statement.
QString errorText(const std::exception& error)
{
    if (const auto* engine = dynamic_cast<const EngineError*>(&error))
        return engine->message();
    return QString::fromUtf8(error.what());
}

} // namespace

// The pages are built before nameControls, which dereferences the controls they create.
TfrmOptions::TfrmOptions(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral(" Zeitbuch- und Programmeinstellungen"));
    pgcOptions = new QTabWidget(this);
    tsBenutzer = createOwnerPage();
    tsKategorien = createCategoryPage();
    tsHomepage = createHomepagePage();
    pgcOptions->addTab(tsBenutzer, QStringLiteral("Benutzerdaten"));
    pgcOptions->addTab(tsKategorien, QStringLiteral("Kategorien"));
    pgcOptions->addTab(tsHomepage, QStringLiteral("Homepage"));
    nameControls();

    btOK = new QPushButton(QStringLiteral("&OK"), this);
    btOK->setDefault(true);
    btCancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btOK);
    buttons->addWidget(btCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pgcOptions, 1);
    layout->addLayout(buttons);
    // Fixed at the layout's size hint, but no smaller than 520 by 440.
    setFixedSize(sizeHint().expandedTo(QSize(520, 440)));

    connect(btOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Object names are what answerScripted looks up with findChild, so a control left out here cannot
// be set by a script; the OK and Cancel buttons are not named.
void TfrmOptions::nameControls()
{
    const std::pair<QObject*, const char*> names[] = {
        {edName1, "edName1"},       {edname2, "edname2"},       {edstrasse, "edstrasse"},
        {edPLZ, "edPLZ"},           {edOrt, "edOrt"},           {edTelefon, "edTelefon"},
        {edFAx, "edFAx"},           {edEMail, "edEMail"},       {edInternet, "edInternet"},
        {edBenutzerArt, "edBenutzerArt"}, {edVWNummer, "edVWNummer"}, {edBezeichnung, "edBezeichnung"},
        {edFTPHost, "edFTPHost"},   {edFTPHostDir, "edFTPHostDir"}, {edFTPID, "edFTPID"},
        {edFTPPassword, "edFTPPassword"}, {cbFTPPassiv, "cbFTPPassiv"}, {rbHTML, "rbHTML"},
        {rbPHP, "rbPHP"},           {rbSQLite, "rbSQLite"},
    };
    for (const auto& [control, name] : names)
        control->setObjectName(QLatin1String(name));
}

QWidget* TfrmOptions::createOwnerPage()
{
    auto* page = new QWidget(this);
    edName1 = edit(page);
    edname2 = edit(page);
    edstrasse = edit(page);
    edPLZ = edit(page);
    // At most 8 characters for the postal code.
    edPLZ->setMaxLength(8);
    edPLZ->setMaximumWidth(80);
    edOrt = edit(page);
    edTelefon = edit(page);
    edFAx = edit(page);
    edEMail = edit(page);
    edInternet = edit(page);
    edBenutzerArt = new QComboBox(page);
    // Editable, so any text may be entered besides the listed kinds; it is stored through
    // currentText.
    edBenutzerArt->setEditable(true);
    edBenutzerArt->addItems({QStringLiteral("Schule"), QStringLiteral("Kindergarten"), QStringLiteral("Verein"),
                             QStringLiteral("Kirche"), QStringLiteral("Museum"), QStringLiteral("Privat"),
                             QStringLiteral("Firma"), QStringLiteral("Sonstiges")});
    edVWNummer = edit(page);
    edBezeichnung = edit(page);
    edBezeichnung->setToolTip(QStringLiteral("Beliebiger Text, erscheint als Überschrift"));

    auto* names = new QVBoxLayout;
    names->addWidget(edName1);
    names->addWidget(edname2);
    auto* town = new QHBoxLayout;
    town->addWidget(edPLZ);
    town->addWidget(edOrt, 1);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Name"), names);
    form->addRow(QStringLiteral("Straße"), edstrasse);
    form->addRow(QStringLiteral("PLZ / Ort"), town);
    form->addRow(QStringLiteral("Telefon"), edTelefon);
    form->addRow(QStringLiteral("Fax"), edFAx);
    form->addRow(QStringLiteral("E-Mail"), edEMail);
    form->addRow(QStringLiteral("Internet"), edInternet);
    form->addRow(QString(), edBenutzerArt);
    form->addRow(QStringLiteral("Nummer"), edVWNummer);
    auto* heading = new QLabel(QStringLiteral("Zeitbuch"), page);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    // The heading spans the whole row, starting the Zeitbuch section.
    form->addRow(heading);
    form->addRow(QStringLiteral("Bezeichnung"), edBezeichnung);
    page->setLayout(form);
    return page;
}

QWidget* TfrmOptions::createCategoryPage()
{
    auto* page = new QWidget(this);
    lbKategorien = new QListWidget(page);
    btKategoNew = new QPushButton(QStringLiteral("Neu"), page);
    btKategoNew->setToolTip(QStringLiteral("neue Kategorie einfügen"));
    btKategoChange = new QPushButton(QStringLiteral("Ändern"), page);
    btKategoChange->setToolTip(QStringLiteral("Bezeichnung der ausgewählten Kategorie umbenennen"));
    btKategoDelete = new QPushButton(QStringLiteral("Löschen"), page);
    btKategoDelete->setToolTip(QStringLiteral("die ausgewählte Kategorie und alle zugehörigen Einträge  löschen"));
    btKategoUpdate = new QPushButton(QStringLiteral("Aktualisieren"), page);
    // Change and delete stay off until lbKategorienClick finds a current row.
    btKategoChange->setEnabled(false);
    btKategoDelete->setEnabled(false);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* button : {btKategoNew, btKategoChange, btKategoDelete, btKategoUpdate})
        buttons->addWidget(button);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(page);
    layout->addWidget(lbKategorien, 1);
    layout->addLayout(buttons);

    connect(btKategoNew, &QPushButton::clicked, this, &TfrmOptions::btKategoNewClick);
    connect(btKategoChange, &QPushButton::clicked, this, &TfrmOptions::btKategoChangeClick);
    connect(btKategoDelete, &QPushButton::clicked, this, &TfrmOptions::btKategoDeleteClick);
    connect(btKategoUpdate, &QPushButton::clicked, this, &TfrmOptions::btKategoUpdateClick);
    connect(lbKategorien, &QListWidget::itemClicked, this, &TfrmOptions::lbKategorienClick);
    // Also on currentRowChanged, so moving with the keyboard or refilling the list updates the
    // buttons.
    connect(lbKategorien, &QListWidget::currentRowChanged, this, &TfrmOptions::lbKategorienClick);
    return page;
}

QWidget* TfrmOptions::createHomepagePage()
{
    auto* page = new QWidget(this);
    auto* heading = new QLabel(QStringLiteral("FTP-Zugangsdaten für Datenübertragung zur Homepage"), page);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    edFTPHost = edit(page);
    edFTPHostDir = edit(page);
    edFTPID = edit(page);
    edFTPPassword = edit(page);
    // Masked on screen only; it is loaded and stored like the other fields.
    edFTPPassword->setEchoMode(QLineEdit::Password);
    cbFTPPassiv = new QCheckBox(QStringLiteral("Passiven FTP verwenden"), page);
    cbFTPPassiv->setToolTip(
        QStringLiteral("Ankreuzen bei Problemen mit der Datenübertragung oder Verwendung einer Firewall"));
    auto* note = new QLabel(QStringLiteral("Das Programm erzeugt eine Datendatei mit allen Kalendereinträgen, bei "
                                           "denen das Feld ")
                                + kQuote + QStringLiteral("HP") + kQuote
                                + QStringLiteral(" angekreuzt ist und überträgt diese per FTP in den angegebenen "
                                                 "Ordner auf dem Server. (Extras>Homepage)"),
                            page);
    note->setWordWrap(true);
    rbHTML = new QRadioButton(QStringLiteral(" HTML"), page);
    rbPHP = new QRadioButton(QStringLiteral(" PHP"), page);
    rbSQLite = new QRadioButton(QStringLiteral(" SQLite"), page);
    // The format buttons are hidden but still loaded and stored, so HPFormat keeps its value
    // across the dialog.
    for (QRadioButton* button : {rbHTML, rbPHP, rbSQLite})
        button->hide();

    auto* form = new QFormLayout;
    form->addRow(heading);
    form->addRow(QStringLiteral("FTP-Host"), edFTPHost);
    form->addRow(QStringLiteral("Host-Ordner"), edFTPHostDir);
    form->addRow(QStringLiteral("FTP-Benutzername"), edFTPID);
    form->addRow(QStringLiteral("FTP-Passwort"), edFTPPassword);
    form->addRow(QString(), cbFTPPassiv);
    form->addRow(note);
    page->setLayout(form);
    return page;
}

bool TfrmOptions::execute()
{
    // Category and homepage tabs need an open database; indexOf finds each tab by its page.
    const bool dbOpen = QXDBStatusObj && QXDBStatusObj->DBOpen;
    pgcOptions->setTabEnabled(pgcOptions->indexOf(tsKategorien), dbOpen);
    pgcOptions->setTabEnabled(pgcOptions->indexOf(tsHomepage), dbOpen);
    loadControls();

    UserDoor::Prompt prompt;
    prompt.kind = QStringLiteral("form:TfrmOptions");
    prompt.title = windowTitle();
    prompt.buttons = {btOK->text(), btCancel->text()};
    prompt.cancelAnswer = btCancel->text();
    const QVariant answer = UserDoor::ask(prompt);
    // In a scripted session the dialog is never shown and the answer stands in for the user;
    // otherwise exec() decides. Cancel returns false without storing anything.
    const bool ok = UserDoor::scripted() ? answerScripted(answer) : exec() == QDialog::Accepted;
    if (!ok)
        return false;
    return storeSettings();
}

// Keys of the answer map are object names; each value is converted to suit the control, and
// unknown names are ignored. The button is the map's "button" entry, or for a non-map answer its
// string, compared with the OK caption: {"edPLZ": "12345", "button": "&OK"} sets the postal code
// and returns true, while a map without "button" returns false.
bool TfrmOptions::answerScripted(const QVariant& answer)
{
    const QVariantMap values = answer.toMap();
    for (auto it = values.begin(); it != values.end(); ++it) {
        QObject* control = findChild<QObject*>(it.key());
        if (auto* line = qobject_cast<QLineEdit*>(control))
            line->setText(it.value().toString());
        else if (auto* combo = qobject_cast<QComboBox*>(control))
            combo->setCurrentText(it.value().toString());
        else if (auto* check = qobject_cast<QAbstractButton*>(control))
            check->setChecked(it.value().toBool());
    }
    return (values.isEmpty() ? answer.toString() : values.value(QStringLiteral("button")).toString()) == btOK->text();
}

void TfrmOptions::loadControls()
{
    // QXZeitbuchObj must exist before the dialog runs.
    const TQXZeitbuch& z = *QXZeitbuchObj;
    edName1->setText(z.BNName1);
    edname2->setText(z.BNName2);
    edstrasse->setText(z.BNStrasse);
    edPLZ->setText(z.BNPLZ);
    edOrt->setText(z.BNOrt);
    edTelefon->setText(z.BNTelefon);
    edFAx->setText(z.BNFax);
    edEMail->setText(z.BNEMail);
    edInternet->setText(z.BNInternet);
    edBenutzerArt->setCurrentText(z.BNArt);
    edVWNummer->setText(z.BNNummer);
    edBezeichnung->setText(z.Bezeichnung);
    edFTPHost->setText(z.FTPHost);
    edFTPHostDir->setText(z.FTPHostDir);
    edFTPID->setText(z.FTPID);
    edFTPPassword->setText(z.FTPPassword);
    cbFTPPassiv->setChecked(z.FTPPassiv);
    (z.HPFormat == 0 ? rbHTML : z.HPFormat == 1 ? rbPHP : rbSQLite)->setChecked(true);
    fillCategories();
}

void TfrmOptions::storeControls()
{
    TQXZeitbuch& z = *QXZeitbuchObj;
    z.BNName1 = edName1->text();
    z.BNName2 = edname2->text();
    z.BNStrasse = edstrasse->text();
    z.BNPLZ = edPLZ->text();
    z.BNOrt = edOrt->text();
    z.BNTelefon = edTelefon->text();
    z.BNFax = edFAx->text();
    z.BNEMail = edEMail->text();
    z.BNInternet = edInternet->text();
    z.BNArt = edBenutzerArt->currentText();
    z.BNNummer = edVWNummer->text();
    z.Bezeichnung = edBezeichnung->text();
    z.FTPHost = edFTPHost->text();
    z.FTPHostDir = edFTPHostDir->text();
    z.FTPID = edFTPID->text();
    z.FTPPassword = edFTPPassword->text();
    z.FTPPassiv = cbFTPPassiv->isChecked();
    // The reverse of the mapping in loadControls; ApplySchulnetRule runs after every field is set.
    z.HPFormat = rbHTML->isChecked() ? 0 : rbPHP->isChecked() ? 1 : 2;
    z.ApplySchulnetRule();
}

bool TfrmOptions::storeSettings()
{
    TQXZeitbuch& z = *QXZeitbuchObj;
    // A copy taken before the controls are written, so SaveDataChanges gets the old values beside
    // the new.
    const TQXZeitbuch before = z;
    storeControls();
    // Checked before saving: a failed save is reported only when the data file's folder exists.
    const bool folderThere = !z.Datafile.isEmpty() && QFileInfo(z.Datafile).absoluteDir().exists();
    const bool dataSaved = z.SaveDataChanges(before);
    const bool kategoSaved = z.SaveKategoChanges(removed_);
    // removed_ is cleared only when no warning is shown, so a later OK hands the same removals
    // over again.
    if (folderThere && !(dataSaved && kategoSaved))
        Ask::warning(this, QString(),
                     QStringLiteral("Die Einstellungen konnten nicht gespeichert werden.\n\n") + z.Datafile);
    else
        removed_.clear();
    ProgIniSave();
    ProgIniLoad();
    // The owner data is copied to the school object only when one exists.
    if (QXSchuleObj)
        z.CopyOwnerTo(*QXSchuleObj);
    // Returns true even after the warning, so execute() reports OK.
    return true;
}

// Refills the list from the categories and re-evaluates the buttons.
void TfrmOptions::fillCategories()
{
    lbKategorien->clear();
    lbKategorien->addItems(QXZeitbuchObj->Kategos.items());
    lbKategorienClick();
}

// Empty when no item is current or the current one is not selected; callers treat empty as nothing
// to act on.
QString TfrmOptions::selectedCategory() const
{
    const QListWidgetItem* item = lbKategorien->currentItem();
    return item && item->isSelected() ? item->text() : QString();
}

void TfrmOptions::lbKategorienClick()
{
    const bool any = lbKategorien->count() > 0 && lbKategorien->currentRow() >= 0;
    btKategoChange->setEnabled(any);
    btKategoDelete->setEnabled(any);
}

void TfrmOptions::btKategoNewClick()
{
    const std::optional<QString> name =
        askName(this, QStringLiteral("Neue Kategorie einfügen"), QStringLiteral("Bezeichnung der neuen Kategorie"));
    if (!name)
        return;
    // add returns false for a name already there; the user is told and nothing else changes here.
    if (!QXZeitbuchObj->Kategos.add(*name)) {
        Ask::information(this, QString(), QStringLiteral("Die Kategorie ") + kQuote + *name + kQuote
                                              + QStringLiteral(" existiert bereits"));
        return;
    }
    // A name added again is taken out of the pending removals, compared without case, so
    // SaveKategoChanges does not get it as removed.
    removed_.removeIf([&](const QString& gone) { return gone.compare(*name, Qt::CaseInsensitive) == 0; });
    fillCategories();
}

void TfrmOptions::btKategoChangeClick()
{
    const QString oldName = selectedCategory();
    // Nothing happens without a selected category.
    if (oldName.isEmpty())
        return;
    beep();
    if (!Ask::yesNo(this, kTitle,
                    QStringLiteral("Möchten Sie die Kategorie ") + kQuote + oldName + kQuote
                        + QStringLiteral(" wirklich umbenennen?\n\n(alle Einträge in der Zeitbuch werden geändert)")))
        return;
    // The new name is asked only after the confirmation; cancelling either step changes nothing.
    const std::optional<QString> newName = askName(this, QStringLiteral("Kategorie umbenennen"), QStringLiteral("neuer Name"));
    if (!newName)
        return;
    // A rename that changes only case, such as "sport" to "Sport", does not record the old name as
    // removed.
    const QString removed = oldName.compare(*newName, Qt::CaseInsensitive) != 0 ? oldName : QString();
    changeCategories([&] { CategoryEdit::rename(dmData->Qy, QXZeitbuchObj->Kategos, oldName, *newName); }, removed,
                     QStringLiteral("Kategorie wurde umbenannt."));
}

void TfrmOptions::btKategoDeleteClick()
{
    const QString name = selectedCategory();
    if (name.isEmpty())
        return;
    beep();
    if (!Ask::yesNo(this, kTitle,
                    QStringLiteral("Möchten Sie die Kategorie ") + kQuote + name + kQuote
                        + QStringLiteral(" wirklich löschen?\n\nAlle zugehörigen Einträge in der Zeitbuch werden "
                                         "ebenfalls gelöscht.\n\nKlicken Sie auf NEIN, wenn Sie abbrechen wollen")))
        return;
    // The deleted name goes to removed_ once the delete succeeded.
    changeCategories([&] { CategoryEdit::remove(dmData->Qy, QXZeitbuchObj->Kategos, name); }, name,
                     QStringLiteral("Kategorie wurde gelöscht."));
}

void TfrmOptions::btKategoUpdateClick()
{
    // The cursor is restored only after the list is refilled.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    DataActions::run(this, [] { QXZeitbuchObj->UpdateKatego(dmData->Qy); });
    fillCategories();
    QApplication::restoreOverrideCursor();
}

// Runs a category change and, only on success, records the removed name, refills the list, beeps
// and reports it. On failure the engine's message is shown and removed_ and the list stay as they
// were; the event table is refreshed in both cases.
void TfrmOptions::changeCategories(const std::function<void()>& change, const QString& removed, const QString& done)
{
    try {
        change();
    } catch (const std::exception& error) {
        refreshEvents();
        Ask::error(this, QString(), errorText(error));
        return;
    }
    if (!removed.isEmpty())
        removed_.append(removed);
    fillCategories();
    beep();
    Ask::information(this, QString(), done);
    refreshEvents();
}

// Does nothing when the event table is closed.
void TfrmOptions::refreshEvents()
{
    Table& table = dmData->tbDaten;
    if (table.isActive())
        DataActions::run(this, [&table] { table.refresh(); });
}
