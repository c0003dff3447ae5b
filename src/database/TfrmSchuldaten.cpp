/*
 * Builds the school data dialog: five tab pages of line edits, combo boxes, a plain-text field and
 * a date grid, with OK and Abbrechen below. Most controls are not kept as members but carry object
 * names, so fill, takeBack and answerScripted find them with findChild. A name given here and the
 * name used there must match exactly, including case. Construction lives here; the handlers wired
 * to the lists, the tool button and the grid sit with the data transfer in TfrmSchuldatenRun.cpp.
 */
#include "database/TfrmSchuldaten.h"

#include "database/SchuldatenFields.h"
#include "platform/widgets/TypingLimit.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using SchuldatenFields::kDateRowCount;


// Bold heading at 1.3 times the label's default point size; page puts one at the top of each tab.
QLabel* title(const QString& text)
{
    auto* label = new QLabel(text);
    QFont font = label->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.3);
    label->setFont(font);
    return label;
}

// Stacks the heading over the content with a stretch at the bottom, so the form stays at the top
// of the tab instead of spreading over its height. The returned widget has no parent until addTab
// takes it.
QWidget* page(QWidget* content, const QString& heading)
{
    auto* widget = new QWidget;
    auto* layout = new QVBoxLayout(widget);
    layout->addWidget(title(heading));
    layout->addWidget(content);
    layout->addStretch();
    return widget;
}

// Lays the widgets side by side with zero margins, so a row lines up with single-widget rows in a
// QFormLayout; each widget is reparented into the new row widget.
QWidget* row(std::initializer_list<QWidget*> widgets)
{
    auto* widget = new QWidget;
    auto* layout = new QHBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QWidget* w : widgets)
        layout->addWidget(w);
    return widget;
}

} // namespace

TfrmSchuldaten::TfrmSchuldaten(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSchuldaten"));
    setWindowTitle(QStringLiteral(" Schuldaten"));
    // Tabs appear in the order they are added.
    pages = new QTabWidget(this);
    pages->addTab(hauptdatenPage(), QStringLiteral("Hauptdaten"));
    pages->addTab(zusatzdatenPage(), QStringLiteral("Zusatzdaten"));
    pages->addTab(briefePage(), QStringLiteral("Briefe"));
    pages->addTab(auswahldatenPage(), QStringLiteral("Auswahldaten"));
    pages->addTab(terminePage(), QStringLiteral("Termine"));

    btOK = new QPushButton(QStringLiteral("&OK"));
    btOK->setToolTip(QStringLiteral("Daten speichern"));
    btCancel = new QPushButton(QStringLiteral("Abbrechen"));
    btCancel->setToolTip(QStringLiteral("Abbrechen"));
    auto* buttons = new QDialogButtonBox;
    buttons->addButton(btOK, QDialogButtonBox::AcceptRole);
    buttons->addButton(btCancel, QDialogButtonBox::RejectRole);
    // accepted reaches accept(), which this class overrides to validate and save first, so OK
    // closes the dialog only after a successful save.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages);
    layout->addWidget(buttons);
}

// Creates an unparented edit named for lookup by findChild; the layout it is placed in gives it a
// parent. A typingLimit of 0 or below adds no validator.
QLineEdit* TfrmSchuldaten::edit(const char* name, int typingLimit)
{
    auto* e = new QLineEdit;
    e->setObjectName(QString::fromLatin1(name));
    // A limit on typing only: Qt's maxLength would also cut a longer value the program sets.
    if (typingLimit > 0)
        e->setValidator(new TypingLimit(typingLimit, e));
    return e;
}

// Editable, so the user may type a value that is not in the list; fill and takeBack use
// currentText, so a stored value outside the list still shows and is kept.
QComboBox* TfrmSchuldaten::editableBox(const char* name, const QStringList& items)
{
    auto* box = new QComboBox;
    box->setObjectName(QString::fromLatin1(name));
    box->setEditable(true);
    box->addItems(items);
    return box;
}

QWidget* TfrmSchuldaten::hauptdatenPage()
{
    auto* form = new QWidget;
    auto* f = new QFormLayout(form);
    // Two unlabelled rows continue the Schulname, giving three name lines.
    f->addRow(QStringLiteral("Schulname"), edit("schulname1"));
    f->addRow(QString(), edit("schulname2"));
    f->addRow(QString(), edit("schulname3"));
    f->addRow(QStringLiteral("Straße"), edit("strasse"));
    // PLZ is capped at 80 pixels so the Ort edit beside it gets the rest of the row.
    QLineEdit* plz = edit("plz", 8);
    plz->setMaximumWidth(80);
    f->addRow(QStringLiteral("PLZ / Ort"), row({plz, edit("ort")}));
    f->addRow(QStringLiteral("Ortsteil"), edit("ortsteil"));
    f->addRow(QStringLiteral("Telefon"), edit("Telefon"));
    f->addRow(QStringLiteral("Fax"), edit("fax"));
    f->addRow(QStringLiteral("E-Mail"), edit("email"));
    f->addRow(QStringLiteral("Internet"), edit("internet"));
    f->addRow(QStringLiteral("Schulnummer"), edit("schulnummer"));

    // The Bundesland list is filled in fill; the label beside it shows the full name of the chosen
    // entry through cbBundeslandChange.
    cbBundesland = new QComboBox;
    cbBundesland->setObjectName(QStringLiteral("cbBundesland"));
    lbBundesland = new QLabel(QStringLiteral("Land"));
    // currentIndexChanged also fires on programmatic changes, so clearing and refilling the list
    // in fill updates the label too.
    connect(cbBundesland, &QComboBox::currentIndexChanged, this, &TfrmSchuldaten::cbBundeslandChange);
    f->addRow(QStringLiteral("Bundesland"), row({cbBundesland, lbBundesland}));

    // The Schulform edit limits typing to 8 characters; the tool button's selection result is
    // written with setText, which the typing limit does not cut.
    eSchulformen = edit("schulformen", 8);
    auto* btAuswahlSchulform = new QToolButton;
    btAuswahlSchulform->setObjectName(QStringLiteral("btAuswahlSchulform"));
    btAuswahlSchulform->setText(QStringLiteral("…"));
    btAuswahlSchulform->setToolTip(QStringLiteral("Schulformen auswählen"));
    connect(btAuswahlSchulform, &QToolButton::clicked, this, &TfrmSchuldaten::btAuswahlSchulformClick);
    f->addRow(QStringLiteral("Schulform"), row({eSchulformen, btAuswahlSchulform}));

    // Gruppenbezeichnung offers three suggestions but, being editable, accepts any text.
    QComboBox* gruppe = editableBox("Gruppenbezeichnung", {QStringLiteral("Klasse"), QStringLiteral("Gruppe"),
                                                           QStringLiteral("Lerngruppe")});
    gruppe->setToolTip(QStringLiteral("Gruppenbezeichnung"));
    // StufeVon and StufeBis hold numbers as text; takeBack falls back to 1 and 13 when they do not
    // parse.
    f->addRow(QStringLiteral("Jahrgangsstufen"),
              row({edit("StufeVon", 8), new QLabel(QStringLiteral("-")), edit("StufeBis", 8), gruppe}));
    return page(form, QStringLiteral("Schule - Hauptdaten"));
}

QWidget* TfrmSchuldaten::zusatzdatenPage()
{
    auto* form = new QWidget;
    auto* f = new QFormLayout(form);
    cbLeitungTitel = new QComboBox;
    cbLeitungTitel->setObjectName(QStringLiteral("cbLeitungTitel"));
    // The empty first entry means no title: fill selects it for names without "Herr " or "Frau ",
    // and takeBack then stores the name alone.
    cbLeitungTitel->addItems({QString(), QStringLiteral("Frau"), QStringLiteral("Herr")});
    eLeitungName = edit("LeitungName");
    eLeitungName->setToolTip(QStringLiteral("Name Schulleiter(in)"));
    f->addRow(QStringLiteral("Schulleitung"), row({cbLeitungTitel, eLeitungName}));
    f->addRow(QStringLiteral("Schulträger"), edit("schultraeger"));
    f->addRow(QStringLiteral("Landkreis"), edit("Landkreis"));
    QLineEdit* behoerde = edit("bezirksregierung");
    behoerde->setToolTip(QStringLiteral("Landesschulbehörde"));
    f->addRow(QStringLiteral("Aufsichts-/\nSchulbehörde"), behoerde);
    QLineEdit* nr = edit("UnfallverbandMitgliedsNr");
    nr->setToolTip(QStringLiteral("Unternehmens-Nr des Unfallversicherungsträgers"));
    // The Unfallverband name edit and its member number share one row, separated by a "Nr." label.
    f->addRow(QStringLiteral("Unfallverband"), row({edit("Unfallverband"), new QLabel(QStringLiteral("Nr.")), nr}));
    f->addRow(QStringLiteral("Kontoinhaber"), edit("KontoInhaber"));
    f->addRow(QStringLiteral("Konto-Nr."), edit("KontoNr"));
    f->addRow(QStringLiteral("BLZ"), edit("KontoBLZ"));
    f->addRow(QStringLiteral("Bank"), edit("KontoBank"));
    f->addRow(QStringLiteral("IBAN"), edit("KontoIBAN"));
    f->addRow(QStringLiteral("BIC"), edit("KontoBIC"));
    return page(form, QStringLiteral("Schule - Zusatzdaten"));
}

QWidget* TfrmSchuldaten::briefePage()
{
    auto* form = new QWidget;
    auto* f = new QFormLayout(form);
    auto* note = new QLabel(QStringLiteral("Tragen Sie hier den Schulnamen ein, wie er in der Kopfzeile von Briefen und "
                                           "Formularen erscheinen soll."));
    note->setWordWrap(true);
    f->addRow(QStringLiteral("Briefkopf"), note);
    // Creates BriefkopfZ1 to BriefkopfZ3; these generated names must match the entries fill and
    // takeBack look up.
    for (int i = 1; i <= 3; ++i) {
        QLineEdit* line = edit(QStringLiteral("BriefkopfZ%1").arg(i).toLatin1().constData());
        line->setToolTip(QStringLiteral("Briefkopf Zeile %1").arg(i));
        f->addRow(QStringLiteral("Zeile %1").arg(i), line);
    }
    QLineEdit* adresse = edit("BriefAdresszeile");
    adresse->setToolTip(QStringLiteral("Adresszeile im Fensterbrief"));
    f->addRow(QStringLiteral("Adresszeile"), adresse);
    // The Postanschrift is multi-line and kept as a member; answerScripted matches it by its
    // object name.
    mPostanschrift = new QPlainTextEdit;
    mPostanschrift->setObjectName(QStringLiteral("BriefPostanschrift"));
    mPostanschrift->setMaximumHeight(90);
    f->addRow(QStringLiteral("Postanschrift"), mPostanschrift);
    f->addRow(QStringLiteral("Unterschrift"),
              editableBox("BriefUnterschrift", {QStringLiteral("Die Schulleiterin"), QStringLiteral("Der Schulleiter"),
                                                QStringLiteral("Die Rektorin"), QStringLiteral("Der Rektor")}));
    return page(form, QStringLiteral("Daten für Briefe und Formulare"));
}

QWidget* TfrmSchuldaten::auswahldatenPage()
{
    auto* form = new QWidget;
    auto* f = new QFormLayout(form);
    // Each entry gets a label padded with 40 dots and a Bearbeiten button; the names are UTF-8
    // literals, hence fromUtf8.
    for (const char* name : {"Pflichtfächer (PF)", "Wahlpflichtfächer (WPF)", "Wahlfächer (WF)", "Fremdsprachen (FS)",
                             "Herkunftssprachen (HS)", "Förderunterricht / Fördermaßnahmen (FU)",
                             "AG / Gruppen / Projekte (AG)", "Religionsunterricht (RU)", "Schulabschlüsse",
                             "Fachleistungskurse (K)", "Ganztagsangebote (GTA)", "Schulformen"}) {
        // The lists are edited elsewhere; these buttons have nothing to do here.
        auto* leader = new QLabel(QString::fromUtf8(name) + QStringLiteral(" ") + QString(40, QLatin1Char('.')));
        f->addRow(leader, new QPushButton(QStringLiteral("Bearbeiten")));
    }
    return page(form, QStringLiteral("Auswahldaten"));
}

QWidget* TfrmSchuldaten::terminePage()
{
    auto* widget = new QWidget;
    auto* layout = new QVBoxLayout(widget);
    eSchuljahr = new QComboBox;
    eSchuljahr->setObjectName(QStringLiteral("eSchuljahr"));
    // activated fires only on a user choice, not on setCurrentIndex, so fill can select the stored
    // year without reloading; answerScripted calls eSchuljahrSelect itself.
    connect(eSchuljahr, &QComboBox::activated, this, &TfrmSchuldaten::eSchuljahrSelect);
    eHalbjahr = new QComboBox;
    eHalbjahr->setObjectName(QStringLiteral("eHalbjahr"));
    // Index 0 and 1 map to Halbjahr 1 and 2: fill sets index Halbjahr - 1 and SaveTermineGrid
    // stores index + 1.
    eHalbjahr->addItems({QStringLiteral("1. Halbjahr"), QStringLiteral("2. Halbjahr")});
    layout->addWidget(new QLabel(QStringLiteral("Aktuelles Schuljahr")));
    layout->addWidget(row({eSchuljahr, eHalbjahr}));
    layout->addWidget(new QLabel(QStringLiteral("Termine")));

    // One row per entry of kDateRows: column 0 holds the event name, column 1 the date text that
    // btOKClick validates.
    sgTermine = new QTableWidget(kDateRowCount, 2);
    sgTermine->setObjectName(QStringLiteral("sgTermine"));
    sgTermine->setHorizontalHeaderLabels({QStringLiteral("Ereignis"), QStringLiteral("Datum")});
    sgTermine->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    sgTermine->verticalHeader()->hide();
    sgTermine->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu lives on the stack and runs modally; its single action clears the date of the
    // grid's current row, as btTerminDeleteClick reads currentRow.
    connect(sgTermine, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        QMenu menu;
        menu.addAction(QStringLiteral("Datum Löschen"), this, &TfrmSchuldaten::btTerminDeleteClick);
        menu.exec(sgTermine->viewport()->mapToGlobal(pos));
    });
    // Key releases in the grid reach eventFilter, which clears the current row's date for Del or
    // Backspace.
    sgTermine->installEventFilter(this);
    layout->addWidget(sgTermine);

    // "+" only shows a notice; the rows stay fixed by kDateRows.
    auto* add = new QPushButton(QStringLiteral("+"));
    add->setToolTip(QStringLiteral("Neuen Termine einfügen"));
    connect(add, &QPushButton::clicked, this, &TfrmSchuldaten::btTerminAddClick);
    // "-" clears only the date of the current row and leaves the event name.
    auto* remove = new QPushButton(QStringLiteral("-"));
    remove->setToolTip(QStringLiteral("Aktuellen Termin löschen"));
    connect(remove, &QPushButton::clicked, this, &TfrmSchuldaten::btTerminDeleteClick);
    layout->addWidget(row({add, remove}));
    return widget;
}
