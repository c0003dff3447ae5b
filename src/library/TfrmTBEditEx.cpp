/*
 * Edits one text module of a TQXTextbausteine collection in a dialog. Execute fills the controls
 * from the collection's current module ABaustein and its areas. It then runs the dialog modally
 * or, under a script, applies scripted answers until OK succeeds or the script stops. btnOKClick
 * writes the controls back into ABaustein, asks before a new module would replace one with the
 * same code, and lets the collection save it. The font size of the text box is kept in
 * lastFontSize for the next time, and the variables menu inserts placeholders at the text cursor.
 */
#include "library/TfrmTBEditEx.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QVBoxLayout>

#include "frame/DialogLook.h"
#include "frame/QXProg.h"
#include "frame/QXQuestionDlg.h"
#include "library/TQXTextbausteine.h"
#include "platform/widgets/LightMarkup.h"
#include "platform/widgets/UserDoor.h"

// Shared by all instances: the last text font size, which the next Execute reuses only when it
// lies between 11 and 29.
int TfrmTBEditEx::lastFontSize = 0;

namespace {

constexpr int DefaultFontSize = 10;

QLabel* label(const QString& text, QWidget* parent)
{
    return new QLabel(text, parent);
}

// The placeholders offered by the variables menu, by group; an empty entry is a separator.
struct VariableGroup {
    // Title and placeholders are UTF-8 literals converted with QString::fromUtf8 when the menu is
    // built, so their umlauts must stay UTF-8 encoded.
    const char* title;
    std::initializer_list<const char*> placeholders;
};

const VariableGroup VariableGroups[] = {
    {"Schüler",
     {"<Schülername>", "<Schülervorname>", "<Schülervorname1>", "<Schülernames>", "<Schülervornames>",
      "<SchülerGeburtsjahr>", "<SchülerGeburtsdatum>", "<SchülerGeburtsort>", "<SchülerSchulform>", "<SchülerStufe>",
      "<SchülerNeueStufe>", "<SchülerKlasse>", "<SchülerEinschuljahr>", "<SchülerZugangdatum>",
      "<SchülerAbgangdatum>", "<SchülerAbgangjahr>", "<SchülerZugangjahr>", "<SchülerAbschluss>",
      "<SchülerAusbildungsberuf>", "", "<Er/Sie>", "<Sein/Ihr>", "<Text-Junge/Text-Mädchen>"}},
    {"Schule",
     {"<Schuljahr>", "<Halbjahr>", "<DatumZeugniskonferenz>", "<DatumZeugnisausgabe>", "<Unterrichtsbeginn>",
      "<Elternsprechtag>", "", "<Schulname1>", "<Schulname2>", "<Schulname3>", "<SchuleStrasse>", "<SchulePLZ>",
      "<SchuleOrt>", "<SchuleTelefon>", "<SchuleEMail>", "<SchuleInternet>"}},
    {"Datum", {"<Datum>", "<Jahr>", "<Monat>", "<Tag>"}},
};

// When the running program's name equals one of these, AddReportCardAreas adds the fixed area
// codes below to the area list.
const char* const ReportCardPrograms[] = {"JWD Zensurio 5", "JWD Zensurio 6", "JWD Zensurio 7", "JWD Zensurio light",
                                          "JWD Bahnweiser GS NI"};
const char* const ReportCardAreas[] = {"AV",    "SV",    "BM",    "VS",    "AG",    "IN",  "DE:LS",
                                       "DE:SR", "DE:SP", "MA:ME", "MA:RF", "MA:ZA", "BPS", "SLE"};

} // namespace

TfrmTBEditEx::TfrmTBEditEx(TQXTextbausteine& collection, QWidget* parent)
    : QDialog(parent)
    , tb(collection)
{
    setObjectName(QStringLiteral("frmTBEditEx"));
    // A title bar only, without close or other system buttons, so the dialog ends through its
    // buttons or the keyboard.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setMinimumSize(460, 300);
    resize(560, 420);

    auto* pnTop = new QWidget(this);
    pnTop->setObjectName(QStringLiteral("pnTop"));
    DialogLook::setFill(pnTop, QColor(212, 208, 200));
    edSammlungID = new QLineEdit(pnTop);
    edSammlungID->setObjectName(QStringLiteral("edSammlungID"));
    edSammlungID->setAlignment(Qt::AlignCenter);
    edSammlungID->setToolTip(QStringLiteral("Nr. der Bausteinsammlung (1...9999)"));
    edSammlungID->setMaximumWidth(60);
    auto* top = new QHBoxLayout(pnTop);
    top->setContentsMargins(8, 6, 8, 6);
    top->addWidget(label(QStringLiteral("Bausteinsammlung Nr. "), pnTop));
    top->addWidget(edSammlungID);
    top->addStretch(1);

    edCode = new QLineEdit(this);
    edCode->setObjectName(QStringLiteral("edCode"));
    edCode->setToolTip(QStringLiteral("Textbaustein-Kürzel\n\nJeder Textbaustein muss ein eigenes Kürzel erhalten\n"
                                      "(Buchstabenkombination oder Nummer)\n\nÜber das Kürzel wird der Baustein später "
                                      "beim Schreiben der Texte ausgwählt.\nAnstelle des Kürzels wird der zugehörige "
                                      "Text eingefügt."));
    // The filter restricts which characters can be typed into the code; see eventFilter.
    edCode->installEventFilter(this);
    lbGruppe = label(QString(), this);
    lbGruppe->setObjectName(QStringLiteral("lbGruppe"));
    cbBereich = new QComboBox(this);
    cbBereich->setObjectName(QStringLiteral("cbBereich"));
    // Editable with NoInsert: an area typed by hand is kept as the combo's text and saved, but it
    // is not added to the list.
    cbBereich->setEditable(true);
    cbBereich->setInsertPolicy(QComboBox::NoInsert);
    cbBereich->setToolTip(QStringLiteral("Wählen Sie einen Eintrag aus der Liste aus\n"
                                         "oder tragen Sie eine neue Bezeichung (Kürzel) von Hand ein."));
    auto* lbWertung = label(QStringLiteral("Wertung"), this);
    lbWertung->setObjectName(QStringLiteral("lbWertung"));
    cbTBWertung = new QComboBox(this);
    cbTBWertung->setObjectName(QStringLiteral("cbTBWertung"));
    // Ratings 0 to 9 in order, so the index equals the rating; Execute and btnOKClick read and
    // write Wertung through currentIndex on that basis.
    for (int rating = 0; rating <= 9; ++rating)
        cbTBWertung->addItem(QString::number(rating));
    edText = new QPlainTextEdit(this);
    edText->setObjectName(QStringLiteral("edText"));
    edText->setTabChangesFocus(true);

    auto* body = new QGridLayout;
    body->setContentsMargins(8, 8, 8, 4);
    body->setHorizontalSpacing(10);
    body->addWidget(label(QStringLiteral("Kürzel"), this), 0, 0);
    body->addWidget(edCode, 0, 1);
    body->addWidget(lbGruppe, 1, 0);
    body->addWidget(cbBereich, 1, 1);
    body->addWidget(lbWertung, 2, 0);
    body->addWidget(cbTBWertung, 2, 1, Qt::AlignLeft);
    body->addWidget(label(QStringLiteral("Text"), this), 3, 0, Qt::AlignTop);
    body->addWidget(edText, 3, 1);
    body->setColumnStretch(1, 1);
    body->setRowStretch(3, 1);

    pnBottom = new QWidget(this);
    pnBottom->setObjectName(QStringLiteral("pnBottom"));
    eFontSize = new QSpinBox(pnBottom);
    eFontSize->setObjectName(QStringLiteral("eFontSize"));
    eFontSize->setRange(8, 30);
    eFontSize->setToolTip(QStringLiteral("Schriftgröße in Eingabefeld"));
    btVariablen = new QPushButton(QStringLiteral("Textvariable …"), pnBottom);
    btVariablen->setObjectName(QStringLiteral("btVariablen"));
    btVariablen->setToolTip(QStringLiteral("Textvariable einfügen"));
    btVariablen->setAutoDefault(false);
    btnOK = new QPushButton(QStringLiteral("Speichern"), pnBottom);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Abbrechen"), pnBottom);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setAutoDefault(false);
    auto* bottom = new QHBoxLayout(pnBottom);
    bottom->setContentsMargins(8, 4, 8, 8);
    bottom->addWidget(eFontSize);
    bottom->addWidget(label(QStringLiteral("Schriftgröße"), pnBottom));
    bottom->addSpacing(12);
    bottom->addWidget(btVariablen);
    bottom->addStretch(1);
    bottom->addWidget(btnOK);
    bottom->addWidget(btnCancel);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(pnTop);
    layout->addLayout(body, 1);
    layout->addWidget(pnBottom);

    buildVariablesMenu();
    connect(btnOK, &QPushButton::clicked, this, &TfrmTBEditEx::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btVariablen, &QPushButton::clicked, this, &TfrmTBEditEx::btVariablenClick);
    // valueChanged fires only on a real change, which is why Execute also calls setTextFontSize
    // directly.
    connect(eFontSize, &QSpinBox::valueChanged, this, &TfrmTBEditEx::setTextFontSize);
    // updateOK keeps Speichern enabled only while both the code and the text are non-empty.
    connect(edCode, &QLineEdit::textChanged, this, &TfrmTBEditEx::updateOK);
    connect(edText, &QPlainTextEdit::textChanged, this, &TfrmTBEditEx::updateOK);
    connect(cbTBWertung, &QComboBox::activated, this, &TfrmTBEditEx::updateOK);
}

void TfrmTBEditEx::buildVariablesMenu()
{
    pmnuVariablen = new QMenu(this);
    pmnuVariablen->setObjectName(QStringLiteral("pmnuVariablen"));
    // A single entry holds one submenu per group. Each action inserts its own placeholder, and the
    // text is captured by value, so every action keeps its own string.
    QMenu* entry = pmnuVariablen->addMenu(QStringLiteral("Textvariable einfügen"));
    for (const VariableGroup& group : VariableGroups) {
        QMenu* submenu = entry->addMenu(QString::fromUtf8(group.title));
        for (const char* placeholder : group.placeholders) {
            if (*placeholder == '\0') {
                submenu->addSeparator();
                continue;
            }
            const QString text = QString::fromUtf8(placeholder);
            connect(submenu->addAction(text), &QAction::triggered, this, [this, text] { insertVariable(text); });
        }
    }
}

bool TfrmTBEditEx::Execute(int aTBID, bool OnlyTextChange)
{
    FTBID = aTBID;
    // For module 12 in collection 3 the title reads "Textbaustein 12 ändern   [Bausteinsammlung
    // Nr. 3]"; a negative ID means a new module.
    const QString sammlung = QStringLiteral("[Bausteinsammlung Nr. ") + QString::number(tb.ASammlungID) + QLatin1Char(']');
    setWindowTitle(aTBID < 0 ? QStringLiteral("Neuen Textbaustein anlegen   ") + sammlung
                             : QStringLiteral("Textbaustein ") + QString::number(aTBID) + QStringLiteral(" ändern   ") +
                                   sammlung);
    lbGruppe->setText(tb.Gruppenbezeichnung);
    // OnlyTextChange locks the code and hides the area and the rating with their labels, leaving
    // the collection number and the text to change.
    edCode->setReadOnly(OnlyTextChange);
    for (QWidget* widget : {static_cast<QWidget*>(lbGruppe), static_cast<QWidget*>(cbBereich),
                            findChild<QWidget*>(QStringLiteral("lbWertung")), static_cast<QWidget*>(cbTBWertung)})
        widget->setVisible(!OnlyTextChange);

    edText->setFocus();
    // The stored size counts only when it lies strictly between 10 and 30: 14 is taken, while 0,
    // 10 or 30 give the default 10. setTextFontSize is also called directly, because setValue
    // emits nothing when the spin box already shows that value.
    const int size = lastFontSize > DefaultFontSize && lastFontSize < 30 ? lastFontSize : DefaultFontSize;
    eFontSize->setValue(size);
    setTextFontSize(size);

    // module refers to the collection's ABaustein, so clearing its code below already shows in the
    // reads that follow.
    const TQXTextbaustein& module = tb.ABaustein;
    edSammlungID->setText(QString::number(module.SammlungID));
    cbBereich->clear();
    cbBereich->addItems(tb.Bereiche);
    AddReportCardAreas();
    // For a copy the code box starts empty instead of showing the original's code.
    if (aTBID == CopiedModule)
        tb.ABaustein.Code.clear();
    edCode->setText(module.Code);
    edText->setPlainText(module.Text);
    // A new module gets the collection's current area and rating; an existing module gets its own.
    cbBereich->setCurrentText(aTBID < 0 ? tb.ABereich : module.Bereich);
    const int rating = aTBID < 0 ? tb.AWertung : module.Wertung;
    if (rating >= 0 && rating < cbTBWertung->count())
        cbTBWertung->setCurrentIndex(rating);
    // If the module has an area that matches a list entry regardless of case, that entry is
    // selected and its spelling replaces the text set above. This also applies to a new module
    // whose ABaustein carries an area.
    const int area = cbBereich->findText(module.Bereich, Qt::MatchFixedString);
    if (!module.Bereich.isEmpty() && area >= 0)
        cbBereich->setCurrentIndex(area);
    btnOK->setEnabled(true);

    // Centred over the parent's window, or else over the primary screen's available area.
    const QRect around = parentWidget() ? parentWidget()->window()->frameGeometry()
                         : QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry()
                                                              : QRect();
    move(around.center() - rect().center());

    UserDoor::Prompt prompt;
    prompt.kind = QStringLiteral("form:TfrmTBEditEx");
    prompt.title = windowTitle();
    prompt.buttons = {btnOK->text(), btnCancel->text()};
    // Rejected is preset so that leaving the loop without a successful OK reports failure.
    setResult(QDialog::Rejected);
    for (;;) {
        prompt.text = edCode->text();
        prompt.detail = edText->toPlainText();
        const QVariant answer = UserDoor::ask(prompt);
        if (!UserDoor::scripted()) {
            exec();
            break;
        }
        // A map fills the controls, true alone presses OK, and anything else stops. When OK is
        // disabled or the save does not accept, the loop asks again with the current code and
        // text.
        if (answer.typeId() == QMetaType::QVariantMap)
            applyScripted(answer.toMap());
        else if (answer.typeId() != QMetaType::Bool || !answer.toBool())
            break;
        if (btnOK->isEnabled())
            btnOKClick();
        if (result() == QDialog::Accepted)
            break;
    }
    // The size is kept even after a cancel.
    lastFontSize = edText->font().pointSize();
    // An empty code or text gives false even when the dialog was accepted.
    if (edCode->text().isEmpty() || edText->toPlainText().isEmpty())
        return false;
    return result() == QDialog::Accepted;
}

void TfrmTBEditEx::applyScripted(const QVariantMap& values)
{
    // Unknown keys are ignored. A rating is clamped to 0..9, so 12 selects 9. The font size goes
    // through the spin box, whose range of 8..30 applies.
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const QString& name = it.key();
        if (name == QLatin1String("edSammlungID"))
            edSammlungID->setText(it.value().toString());
        else if (name == QLatin1String("edCode"))
            edCode->setText(it.value().toString());
        else if (name == QLatin1String("cbBereich"))
            cbBereich->setCurrentText(it.value().toString());
        else if (name == QLatin1String("cbTBWertung"))
            cbTBWertung->setCurrentIndex(std::clamp(it.value().toInt(), 0, 9));
        else if (name == QLatin1String("edText"))
            edText->setPlainText(it.value().toString());
        else if (name == QLatin1String("eFontSize"))
            eFontSize->setValue(it.value().toInt());
    }
}

void TfrmTBEditEx::AddReportCardAreas()
{
    // Without QXProgObj the name is empty and nothing is added.
    const QString program = QXProgObj ? QXProgObj->PName : QString();
    bool family = false;
    for (const char* name : ReportCardPrograms)
        family = family || program == QLatin1String(name);
    if (!family)
        return;
    for (const char* area : ReportCardAreas) {
        const QString code = QString::fromLatin1(area);
        // Codes already in the list, compared without regard to case, are not added twice.
        if (cbBereich->findText(code, Qt::MatchFixedString) < 0)
            cbBereich->addItem(code);
    }
}

bool TfrmTBEditEx::isCodeKey(QChar key)
{
    // Allowed are backspace, ASCII digits and letters, the underscore, ß, and the Latin-1 ranges
    // from Ä to Ü and from ä to ü; anything else is refused.
    const ushort c = key.unicode();
    return c == 8 || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || c == '_' || (c >= 'a' && c <= 'z') ||
           (c >= 196 && c <= 220) || c == 223 || (c >= 228 && c <= 252);
}

// Typed characters outside the code's alphabet are dropped; control keys (Enter, Tab, the
// shortcuts for paste and copy) keep their usual work, so pasted text is not filtered.
bool TfrmTBEditEx::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edCode && event->type() == QEvent::KeyPress) {
        const QString text = static_cast<QKeyEvent*>(event)->text();
        // A key event's text can hold several characters. It is swallowed only when it is
        // non-empty, contains no control character and has some character that isCodeKey refuses.
        // Typing "-" is swallowed, while Ctrl+V produces a control character and passes.
        const bool control = std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c < QChar(32) || c == QChar(127); });
        if (!text.isEmpty() && !control && !std::all_of(text.cbegin(), text.cend(), isCodeKey))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmTBEditEx::updateOK()
{
    btnOK->setEnabled(!edCode->text().isEmpty() && !edText->toPlainText().isEmpty());
}

void TfrmTBEditEx::setTextFontSize(int size)
{
    QFont font = edText->font();
    font.setPointSize(size);
    edText->setFont(font);
    lastFontSize = size;
}

void TfrmTBEditEx::btVariablenClick()
{
    // The menu pops up 120 pixels left of the button and 40 pixels above the top of the bottom
    // panel.
    const QPoint at(btVariablen->mapToGlobal(QPoint(0, 0)).x() - 120, pnBottom->mapToGlobal(QPoint(0, 0)).y() - 40);
    pmnuVariablen->popup(at);
}

void TfrmTBEditEx::insertVariable(const QString& placeholder)
{
    // insertText replaces any selection at the cursor. The document is then marked modified and
    // updateOK runs, since a placeholder can make an empty text non-empty.
    edText->textCursor().insertText(placeholder);
    edText->document()->setModified(true);
    edText->setFocus();
    updateOK();
}

// A new module or a copy under a code its collection already has would replace that module.
bool TfrmTBEditEx::confirmReplace()
{
    const TQXTextbaustein& module = tb.ABaustein;
    // Editing an existing module, or saving one without a code or text, needs no question.
    if (FTBID >= 0 || module.Code.isEmpty() || module.Text.isEmpty())
        return true;
    // A collection number of 0 or less is looked up as collection 1.
    const int sammlung = module.SammlungID > 0 ? module.SammlungID : 1;
    if (tb.GetBausteinIDFromCode(module.Code, sammlung) < 0)
        return true;
    const QString content = QStringLiteral("Die Bausteinsammlung Nr. ") + QString::number(sammlung) +
                            QStringLiteral(" enthält bereits einen Textbaustein mit dem Kürzel <b>") +
                            LightMarkup::escape(module.Code) +
                            QStringLiteral("</b>.<br><br>Soll dieser Baustein durch den neuen Text ersetzt werden?");
    // True only when the question returns 1. Any other answer keeps the dialog open without
    // saving.
    return QXQuestionDlg(this, QStringLiteral("Kürzel bereits vorhanden"), content, QStringLiteral("Baustein ersetzen"),
                         QStringLiteral("Abbrechen")) == 1;
}

void TfrmTBEditEx::btnOKClick()
{
    TQXTextbaustein& module = tb.ABaustein;
    bool number = false;
    // A number box that does not parse, such as an empty one or "12a", stores collection 1. A
    // parsed 0 or negative number is stored as given.
    const int sammlung = edSammlungID->text().trimmed().toInt(&number);
    module.SammlungID = number ? sammlung : 1;
    module.Code = edCode->text();
    module.Text = edText->toPlainText();
    module.Bereich = cbBereich->currentText();
    module.Wertung = cbTBWertung->currentIndex();
    // A text containing the RTF header marker is stored with Format "RTF"; any other text gets an
    // empty format.
    module.Format = module.Text.contains(QLatin1String("{\\rtf1")) ? QStringLiteral("RTF") : QString();
    // The dialog closes only when the replace question allows it and ABausteinSaveID(FTBID)
    // returns true. Otherwise it stays open for correction, and in a scripted run Execute asks
    // again.
    if (confirmReplace() && tb.ABausteinSaveID(FTBID))
        accept();
}
