// Filling the school data dialog, its handlers and taking the data back on OK.
#include "database/SchuldatenChoices.h"
#include "database/TQXSchule.h"
#include "database/TQXZeugnis.h"
#include "database/TfrmSchuldaten.h"
#include "frame/QXEinstellungen.h"
#include "frame/QXMessageDlg.h"
#include "frame/Qxdate.h"
#include "platform/system/Clock.h"
#include "platform/widgets/UserDoor.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>

#include "database/SchuldatenFields.h"
#include "platform/widgets/Ask.h"

using namespace SchuldatenFields;

namespace {

// Title prefixes include their trailing space; fill splits off a title only when the stored name
// starts with one of them.
const QString kHerr = QStringLiteral("Herr ");
const QString kFrau = QStringLiteral("Frau ");

// Parses the trimmed text as an integer; empty or non-numeric text gives the fallback. Example: "
// 7 " gives 7, "7a" gives the fallback.
int numberOr(const QString& text, int fallback)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : fallback;
}

// The selected entry, or the stored value when the list shows none.
QString chosen(const QComboBox* box, const QString& stored)
{
    return box->currentIndex() >= 0 ? box->currentText() : stored;
}

} // namespace

// Without a school record there is nothing to fill, so it returns false without showing anything.
bool TfrmSchuldaten::execute()
{
    if (!QXSchuleObj)
        return false;
    // fill runs before the prompt, so both the scripted and the modal path start from the stored
    // data.
    fill();
    UserDoor::Prompt prompt;
    prompt.kind = QStringLiteral("form:TfrmSchuldaten");
    prompt.title = windowTitle();
    prompt.buttons = {btOK->text(), btCancel->text()};
    prompt.cancelAnswer = btCancel->text();
    const QVariant answer = UserDoor::ask(prompt);
    // Interactive: OK goes through the accept override, which closes only after btOKClick
    // succeeds, so Accepted already means saved.
    if (!UserDoor::scripted())
        return exec() == QDialog::Accepted;
    // Scripted: the controls are set first, and the save runs only if the answer named the OK
    // button.
    return answerScripted(answer) && btOKClick();
}

// A refused date or a failed save keeps the dialog open with the user's entries.
void TfrmSchuldaten::accept()
{
    if (btOKClick())
        QDialog::accept();
}

bool TfrmSchuldaten::btOKClick()
{
    // Every date cell is checked before anything is written, so a refused date leaves the records
    // untouched. Text counts as invalid when ParseDateInput yields 0 or less; an empty cell is
    // allowed and later stored as 0.
    for (int row = 0; row < kDateRowCount; ++row) {
        const QString text = sgTermine->item(row, 1)->text().trimmed();
        if (!text.isEmpty() && Qxdate::ParseDateInput(text) <= 0) {
            Ask::warning(this, windowTitle(),
                         QStringLiteral("„%1“ ist kein gültiges Datum für „%2“.")
                             .arg(text, QString::fromUtf8(kDateRows[row].name)));
            return false;
        }
    }
    // Nothing of a failed save stays in the records.
    const TQXSchule schoolBefore = *QXSchuleObj;
    // Full copies of both records; without a report card object a default-constructed one is
    // copied and never used.
    const TQXZeugnis cardBefore = QXZeugnisObj ? *QXZeugnisObj : TQXZeugnis();
    takeBack();
    // takeBack writes into the shared objects, so on failure both are restored from the copies
    // before the message appears.
    if (QXSchuleObj->SaveData())
        return true;
    *QXSchuleObj = schoolBefore;
    if (QXZeugnisObj)
        *QXZeugnisObj = cardBefore;
    // The file name is HTML-escaped because the message is rich text with <b> and <br>.
    QXMessageDlg(this, QStringLiteral("Schuldaten nicht gespeichert"),
                 QStringLiteral("Die Schuldaten konnten nicht in die Datei <b>%1</b> geschrieben werden.<br><br>"
                                "Bitte prüfen Sie, ob der Ordner vorhanden ist und Sie darin schreiben dürfen.")
                     .arg(QXSchuleObj->datafile.toHtmlEscaped()),
                 QStringLiteral("W"));
    return false;
}

void TfrmSchuldaten::fill()
{
    const TQXSchule& s = *QXSchuleObj;
    // FSchuljahr tracks the year shown; eSchuljahrSelect updates it on a new choice.
    FSchuljahr = s.Schuljahr;
    // Each text field is copied through its member pointer into the edit of the same object name,
    // so every entry needs a matching edit.
    for (const TextField& f : kTextFields)
        findChild<QLineEdit*>(QString::fromLatin1(f.name))->setText(s.*f.field);
    findChild<QLineEdit*>(QStringLiteral("StufeVon"))->setText(QString::number(s.StufeVon));
    findChild<QLineEdit*>(QStringLiteral("StufeBis"))->setText(QString::number(s.StufeBis));
    findChild<QComboBox*>(QStringLiteral("Gruppenbezeichnung"))->setCurrentText(s.Gruppenbezeichnung);
    findChild<QComboBox*>(QStringLiteral("BriefUnterschrift"))->setCurrentText(s.BriefUnterschrift);
    mPostanschrift->setPlainText(s.BriefPostanschrift);

    // Example: "Frau Müller" selects Frau and shows "Müller"; mid(5, 50) skips the five-character
    // prefix and keeps at most 50 characters. takeBack joins them again with one space.
    if (s.LeitungName.startsWith(kHerr) || s.LeitungName.startsWith(kFrau)) {
        cbLeitungTitel->setCurrentText(s.LeitungName.left(4));
        eLeitungName->setText(s.LeitungName.mid(5, 50));
    } else {
        cbLeitungTitel->setCurrentIndex(0);
        eLeitungName->setText(s.LeitungName);
    }

    cbBundesland->clear();
    cbBundesland->addItems(SchuldatenChoices::Bundeslaender(s.bundesland));
    // findText gives -1 when the stored value is not in the list, leaving no selection; takeBack
    // then keeps the stored value through chosen.
    cbBundesland->setCurrentIndex(cbBundesland->findText(s.bundesland));
    eSchuljahr->clear();
    // The school years offered depend on today's date and the stored year.
    eSchuljahr->addItems(SchuldatenChoices::Schuljahre(Clock::today(), s.Schuljahr));
    eSchuljahr->setCurrentIndex(eSchuljahr->findText(s.Schuljahr));
    eHalbjahr->setCurrentIndex(s.Halbjahr - 1);
    // The grid is rebuilt from the record, one row per entry of kDateRows.
    SetTermineGrid();
    // Called directly so the label matches the final selection, whatever signals the refill sent.
    cbBundeslandChange();
}

// Counterpart of fill: writes every control back into QXSchuleObj; btOKClick saves afterwards and
// restores the records on failure.
void TfrmSchuldaten::takeBack()
{
    TQXSchule& s = *QXSchuleObj;
    for (const TextField& f : kTextFields)
        s.*f.field = findChild<QLineEdit*>(QString::fromLatin1(f.name))->text();
    s.StufeVon = numberOr(findChild<QLineEdit*>(QStringLiteral("StufeVon"))->text(), 1);
    s.StufeBis = numberOr(findChild<QLineEdit*>(QStringLiteral("StufeBis"))->text(), 13);
    s.Gruppenbezeichnung = findChild<QComboBox*>(QStringLiteral("Gruppenbezeichnung"))->currentText();
    s.BriefUnterschrift = findChild<QComboBox*>(QStringLiteral("BriefUnterschrift"))->currentText();
    s.BriefPostanschrift = mPostanschrift->toPlainText();
    const QString titel = cbLeitungTitel->currentText();
    // An empty title stores the bare name; otherwise it stores the title, a space and the name,
    // which fill splits again.
    s.LeitungName = titel.isEmpty() ? eLeitungName->text() : titel + QLatin1Char(' ') + eLeitungName->text();
    s.bundesland = chosen(cbBundesland, s.bundesland);
    // SaveTermineGrid must run before the report card copy below, since it sets DatZeugnisausgabe
    // and DatZeugniskonferenz for the current half-year.
    SaveTermineGrid();
    if (QXZeugnisObj) {
        QXZeugnisObj->Ausstellungsort = s.ort;
        QXZeugnisObj->Ausstellungsdatum = s.DatZeugnisausgabe;
        QXZeugnisObj->Konferenzdatum = s.DatZeugniskonferenz;
    }
}

void TfrmSchuldaten::SetTermineGrid()
{
    sgTermine->setRowCount(kDateRowCount);
    for (int row = 0; row < kDateRowCount; ++row) {
        auto* name = new QTableWidgetItem(QString::fromUtf8(kDateRows[row].name));
        // Event names are read-only; only the date column can be edited.
        name->setFlags(name->flags() & ~Qt::ItemIsEditable);
        sgTermine->setItem(row, 0, name);
        // Each date is shown through FormatDateStr from the member its row points to.
        auto* date = new QTableWidgetItem(Qxdate::FormatDateStr(QXSchuleObj->*kDateRows[row].field));
        date->setTextAlignment(Qt::AlignCenter);
        sgTermine->setItem(row, 1, date);
    }
}

void TfrmSchuldaten::SaveTermineGrid()
{
    TQXSchule& s = *QXSchuleObj;
    // Year and half-year keep their stored values when their list has no selection.
    s.Schuljahr = chosen(eSchuljahr, s.Schuljahr);
    if (eHalbjahr->currentIndex() >= 0)
        s.Halbjahr = eHalbjahr->currentIndex() + 1;
    for (int row = 0; row < kDateRowCount; ++row) {
        const QString text = sgTermine->item(row, 1)->text().trimmed();
        // An empty cell stores 0; btOKClick has already refused text that does not parse.
        s.*kDateRows[row].field = text.isEmpty() ? 0 : Qxdate::ParseDateInput(text);
    }
    // Halbjahr 1 copies the HJ1 dates into the current-period fields, and any other value copies
    // HJ2. Example: Halbjahr 2 sets DatZeugnisausgabe to DatZeugnisAusgabeHJ2.
    const bool first = s.Halbjahr == 1;
    s.DatErsterSchultagHJ = first ? s.DatErsterSchultagHJ1 : s.DatErsterSchultagHJ2;
    s.DatLetzterSchultagHJ = first ? s.DatLetzterSchultagHJ1 : s.DatLetzterSchultagHJ2;
    s.DatZeugniskonferenz = first ? s.DatZeugniskonferenzHJ1 : s.DatZeugniskonferenzHJ2;
    s.DatZeugnisausgabe = first ? s.DatZeugnisAusgabeHJ1 : s.DatZeugnisAusgabeHJ2;
}

void TfrmSchuldaten::cbBundeslandChange()
{
    lbBundesland->setText(GetBundeslandName(cbBundesland->currentText()));
}

void TfrmSchuldaten::eSchuljahrSelect()
{
    // Without a selection the year and the grid stay as they are.
    if (eSchuljahr->currentIndex() < 0)
        return;
    FSchuljahr = eSchuljahr->currentText();
    QXSchuleObj->Schuljahr = FSchuljahr;
    // Reloads the school data with that year's dates; the edits keep what the user typed.
    QXSchuleObj->LoadData(FSchuljahr);
    // The grid is refilled from the reloaded record, so dates typed into it before the change are
    // replaced.
    sgTermine->clearContents();
    SetTermineGrid();
}

void TfrmSchuldaten::btTerminAddClick()
{
    Ask::information(this, windowTitle(),
                     QStringLiteral("Das Einfügen von eigenen Terminen ist in dieser Programmversion nicht vorgesehen."));
}

void TfrmSchuldaten::btTerminDeleteClick()
{
    const int row = sgTermine->currentRow();
    // A row outside the grid, such as -1 when there is no current row, is ignored; only column 1
    // is cleared.
    if (row >= 0 && row < kDateRowCount)
        sgTermine->item(row, 1)->setText(QString());
}

bool TfrmSchuldaten::eventFilter(QObject* watched, QEvent* event)
{
    // Acts on key release; the event is then passed on to QDialog's filter instead of being
    // consumed here.
    if (watched == sgTermine && event->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Delete || key == Qt::Key_Backspace)
            btTerminDeleteClick();
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmSchuldaten::btAuswahlSchulformClick()
{
    // Without the options object no selection is offered, and the edit stays as it is.
    if (!QXOptionsObj)
        return;
    const QString previous = QXSchuleObj->schulformen;
    // true: several school forms may be ticked.
    const QString result = QXOptionsObj->DLGAuswahldatenToString(QStringLiteral("SCHULFORM"), previous, true);
    // "{EMPTY}" from the selection keeps the previous stored value; any other result, an empty one
    // included, replaces the edit text.
    eSchulformen->setText(result == QLatin1String("{EMPTY}") ? previous : result);
}

// Applies a scripted map to the controls in three passes and reports whether the answer chose OK;
// keys matching no control are ignored.
bool TfrmSchuldaten::answerScripted(const QVariant& answer)
{
    const QVariantMap values = answer.toMap();
    // Typed text first, then the lists, whose choice may reload the dates.
    for (auto it = values.begin(); it != values.end(); ++it) {
        if (auto* line = findChild<QLineEdit*>(it.key()))
            line->setText(it.value().toString());
        else if (it.key() == mPostanschrift->objectName())
            mPostanschrift->setPlainText(it.value().toString());
    }
    for (auto it = values.begin(); it != values.end(); ++it) {
        auto* box = findChild<QComboBox*>(it.key());
        if (!box)
            continue;
        // Editable boxes take any text; fixed lists select by text, and a text not in the list
        // selects nothing (-1).
        if (box->isEditable()) {
            box->setCurrentText(it.value().toString());
            continue;
        }
        box->setCurrentIndex(box->findText(it.value().toString()));
        // setCurrentIndex does not emit activated, so the year reload is called directly; it also
        // rebuilds the grid.
        if (box == eSchuljahr)
            eSchuljahrSelect();
    }
    // The grid pass comes after the year reload so that scripted dates are not overwritten.
    // Example: the key "sgTermine/2" sets the date column of row 2 to the value's text.
    for (auto it = values.begin(); it != values.end(); ++it) {
        if (it.key().startsWith(QLatin1String("sgTermine/")))
            sgTermine->item(it.key().section(QLatin1Char('/'), 1).toInt(), 1)->setText(it.value().toString());
    }
    // The key's presence alone starts the selection; its value is not read.
    if (values.contains(QStringLiteral("btAuswahlSchulform")))
        btAuswahlSchulformClick();
    // A map compares its "button" entry, any other answer its own text, with the OK text "&OK";
    // for example {"button": "Abbrechen"} gives false, and no save follows.
    return (values.isEmpty() ? answer.toString() : values.value(QStringLiteral("button")).toString()) == btOK->text();
}
