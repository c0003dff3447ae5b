/*
 * Lets the user pick modules of one collection from a four-column table: a tick box, the code, the
 * text, and the area with its rating. The boxes for collection, area and rating write their choice
 * into the collection, and FillList rebuilds the table from the collection's query after each
 * change. A double click or Enter on a row ticks it and accepts; OK accepts the rows ticked so
 * far, and execute then joins their codes through GetTBCode. Digit keys choose the rating from
 * anywhere in the window, and the window's bounds are kept in lastBounds for the next pick list.
 */
#include "library/TfrmTBSelect.h"

#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include "frame/QXMessageDlg.h"
#include "library/TBFormat.h"
#include "library/TBTabelleIcons.h"
#include "library/TQXTextbausteine.h"
#include "platform/widgets/UserDoor.h"

QRect TfrmTBSelect::lastBounds;

namespace {

const QString Alle = QStringLiteral("<alle>");
constexpr int IdRole = Qt::UserRole;
// The mark is stored on the area cell, so the delegate of the text cell looks it up through its
// sibling in the same row.
constexpr int MarkRole = Qt::UserRole + 1; // 99 on the area cell of a marked module
constexpr int Marked = 99;
enum Column { ColM, ColKuerzel, ColText, ColBereich };

// The text cell, with a yellow star at its right end for a marked module.
class StarDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        if (index.siblingAtColumn(ColBereich).data(MarkRole).toInt() != Marked)
            return;
        const int size = 14;
        // A 14 pixel star is drawn 2 pixels in from the cell's right edge and 3 below its top,
        // over the ordinary cell painting.
        TBTabelleIcons::star().paint(painter, QRect(option.rect.right() - size - 2, option.rect.top() + 3, size, size));
    }
};

} // namespace

TfrmTBSelect::TfrmTBSelect(TQXTextbausteine& collection, QWidget* parent)
    : QDialog(parent)
    , tb(collection)
{
    setObjectName(QStringLiteral("frmTBSelect"));
    setWindowTitle(QStringLiteral("Textbausteine auswählen"));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    setMinimumSize(460, 250);

    auto* lbSammlung = new QLabel(QStringLiteral("Bausteinsammlung "), this);
    cbSammlung = new QComboBox(this);
    cbSammlung->setObjectName(QStringLiteral("cbSammlung"));
    cbSammlung->setToolTip(QStringLiteral("Auswahl Bausteinsammlung (Nr)"));
    cbSammlung->setMinimumContentsLength(4);
    lbBereich = new QLabel(tb.Gruppenbezeichnung, this);
    lbBereich->setObjectName(QStringLiteral("lbBereich"));
    cbBereich = new QComboBox(this);
    cbBereich->setObjectName(QStringLiteral("cbBereich"));
    cbBereich->setToolTip(QStringLiteral("Filter: Fachbereich\n\nNur Textbausteine des ausgewählten Fachbereichs auflisten."));
    cbBereich->setMinimumContentsLength(14);
    cbBereich->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cbTBWertung = new QComboBox(this);
    cbTBWertung->setObjectName(QStringLiteral("cbTBWertung"));
    cbTBWertung->addItem(Alle);
    // Index 0 is "<alle>" and index n is rating n, so a box index and a rating are the same
    // number.
    for (int rating = 1; rating <= 9; ++rating)
        cbTBWertung->addItem(QString::number(rating));

    sgTB = new QTableWidget(0, 4, this);
    sgTB->setObjectName(QStringLiteral("sgTB"));
    sgTB->verticalHeader()->hide();
    sgTB->verticalHeader()->setDefaultSectionSize(18);
    sgTB->verticalHeader()->setMinimumSectionSize(18);
    sgTB->setSelectionBehavior(QAbstractItemView::SelectRows);
    sgTB->setSelectionMode(QAbstractItemView::SingleSelection);
    sgTB->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgTB->setWordWrap(true);
    sgTB->setItemDelegateForColumn(ColText, new StarDelegate(sgTB));
    sgTB->setColumnWidth(ColM, 24);

    btHelp = new QPushButton(style()->standardIcon(QStyle::SP_DialogHelpButton), QStringLiteral("Hilfe"), this);
    btHelp->setObjectName(QStringLiteral("btHelp"));
    btHelp->setToolTip(QStringLiteral("Hilfe"));
    btOK = new QPushButton(style()->standardIcon(QStyle::SP_DialogApplyButton), QStringLiteral("Übernehmen"), this);
    btOK->setObjectName(QStringLiteral("btOK"));
    btOK->setToolTip(QStringLiteral("Textbausteine auswählen und in Text einfügen"));
    btCancel = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), QStringLiteral("Abbrechen"), this);
    btCancel->setObjectName(QStringLiteral("btCancel"));
    btCancel->setToolTip(QStringLiteral("Fenster schließen"));
    // No button becomes the default on focus, so Enter does not press a button; the event filter
    // gives Enter its meaning in the table and the area box.
    for (QPushButton* button : {btHelp, btOK, btCancel})
        button->setAutoDefault(false);

    // The boxes and buttons keep 5 pixels to each other and to the right edge.
    auto* top = new QHBoxLayout;
    top->setContentsMargins(5, 5, 5, 5);
    top->setSpacing(5);
    top->addWidget(lbSammlung);
    top->addWidget(cbSammlung);
    top->addStretch(1);
    top->addWidget(lbBereich);
    top->addWidget(cbBereich);
    top->addWidget(cbTBWertung);
    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(5, 5, 5, 5);
    bottom->setSpacing(5);
    bottom->addWidget(btHelp);
    bottom->addStretch(1);
    bottom->addWidget(btOK);
    bottom->addWidget(btCancel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(top);
    layout->addWidget(sgTB, 1);
    layout->addLayout(bottom);

    connect(cbSammlung, &QComboBox::activated, this, &TfrmTBSelect::cbSammlungChange);
    connect(cbBereich, &QComboBox::activated, this, &TfrmTBSelect::cbBereichChange);
    connect(cbTBWertung, &QComboBox::activated, this, &TfrmTBSelect::cbTBWertungChange);
    connect(sgTB, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { sgDblClick(row); });
    connect(btHelp, &QPushButton::clicked, this, &TfrmTBSelect::btHelpClick);
    connect(btOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Only children that exist at this point get the filter, the table's viewport among them, so
    // their resizes and keys reach eventFilter.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);

    // The bounds of the last pick list are reused. Otherwise the window is 640 wide at the top
    // right of the primary screen with a 5 pixel gap, and 100 pixels shorter than the screen but
    // at least the minimum height: on an available area of 1920 by 1040 at 0,0 that gives x 1275
    // and height 940.
    if (lastBounds.isValid()) {
        setGeometry(lastBounds);
    } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        setGeometry(area.x() + area.width() - 5 - 640, area.top(), 640, std::max(minimumHeight(), area.height() - 100));
    }
    fillBoxes();
    FillList();
    // The label is read again now that fillBoxes has run SetFachbereiche.
    lbBereich->setText(tb.Gruppenbezeichnung);
}

TfrmTBSelect::~TfrmTBSelect() = default;

void TfrmTBSelect::fillBoxes()
{
    const QString one = QStringLiteral("1");
    QStringList sammlungen = tb.Sammlungen;
    if (!sammlungen.contains(one))
        sammlungen.prepend(one);
    // This box is filled once here, unlike the area box, which FillList rebuilds. Collection 1 is
    // always offered, and an unknown ASammlungID selects the first entry.
    cbSammlung->addItems(sammlungen);
    cbSammlung->setCurrentIndex(std::max(0, int(cbSammlung->findText(QString::number(tb.ASammlungID)))));
    // This is only a starting point: FillList then selects AWertung when it lies within 0 to 9.
    cbTBWertung->setCurrentIndex(0);
    tb.SetFachbereiche();
}

bool TfrmTBSelect::execute()
{
    // Cleared first, so a cancelled pick leaves no codes from an earlier one.
    aTBCode.clear();
    FillList();

    UserDoor::Prompt prompt;
    prompt.kind = QStringLiteral("form:TfrmTBSelect");
    prompt.title = windowTitle();
    QStringList rows;
    // Each row goes to the user door as code, text and area joined by tabs, with the rows joined
    // by line breaks.
    for (int row = 0; row < sgTB->rowCount(); ++row)
        rows.append(sgTB->item(row, ColKuerzel)->text() + QLatin1Char('\t') + sgTB->item(row, ColText)->text() +
                    QLatin1Char('\t') + sgTB->item(row, ColBereich)->text());
    prompt.detail = rows.join(QLatin1Char('\n'));
    prompt.buttons = {btOK->text(), btCancel->text()};
    const QVariant answer = UserDoor::ask(prompt);
    // In scripted mode the answer from the user door drives the dialog instead of exec.
    const bool ok = UserDoor::scripted() ? runScripted(answer) : exec() == QDialog::Accepted;
    if (!ok)
        return false;
    aTBCode = GetTBCode();
    // OK with nothing ticked counts as no pick.
    return !aTBCode.isEmpty();
}

QString TfrmTBSelect::GetTBCode()
{
    QStringList codes;
    for (int row = 0; row < sgTB->rowCount(); ++row) {
        if (!isTicked(row))
            continue;
        codes.append(sgTB->item(row, ColKuerzel)->text());
        // Ticked rows "A" and "C" give "A+C". Each ticked text cell, which is "[Textblock] <code>"
        // for a formatted module, is also passed to ListeLetzteBausteineAdd.
        tb.ListeLetzteBausteineAdd(sgTB->item(row, ColText)->text());
    }
    return codes.join(QLatin1Char('+'));
}

QString TfrmTBSelect::chosenArea() const
{
    const QString text = cbBereich->currentText();
    return text == Alle ? QString() : text;
}

void TfrmTBSelect::selectRating(int index)
{
    if (index >= 0 && index < cbTBWertung->count())
        cbTBWertung->setCurrentIndex(index);
}

void TfrmTBSelect::FillList()
{
    sgTB->setRowCount(0);
    // The fourth header takes the collection's group name and is set anew on each fill.
    sgTB->setHorizontalHeaderLabels({QStringLiteral("M"), QStringLiteral("Kürzel"), QStringLiteral("Text"),
                                     tb.Gruppenbezeichnung});
    // A negative collection falls back to 1 before the query and the title use it.
    if (tb.ASammlungID < 0)
        tb.ASammlungID = 1;

    cbBereich->clear();
    cbBereich->addItem(Alle);
    cbBereich->addItems(tb.Bereiche);
    QPalette palette = lbBereich->palette();
    // An area that is not among Bereiche is added at the end, so the current filter stays visible.
    // The label turns red whenever an area filter is on.
    if (!tb.ABereich.isEmpty()) {
        int index = cbBereich->findText(tb.ABereich, Qt::MatchFixedString);
        if (index < 0) {
            cbBereich->addItem(tb.ABereich);
            index = cbBereich->count() - 1;
        }
        cbBereich->setCurrentIndex(index);
        palette.setColor(QPalette::WindowText, Qt::red);
    } else {
        cbBereich->setCurrentIndex(0);
        palette.setColor(QPalette::WindowText, Qt::black);
    }
    lbBereich->setPalette(palette);
    // An AWertung outside 0 to 9 leaves the box as it was, and the next line then takes the box's
    // index as AWertung. After these lines the collection and the boxes agree, and ABereich takes
    // the box's spelling.
    selectRating(tb.AWertung);
    tb.AWertung = cbTBWertung->currentIndex();
    tb.ABereich = chosenArea();

    try {
        // A read error is shown, and the table keeps whatever rows were added before it.
        loadRows();
    } catch (const EngineError& error) {
        QXMessageDlg(this, QStringLiteral("Fehler beim Zugriff auf die Textbausteine"), error.message(),
                     QStringLiteral("E"));
    }
    // An empty list disables OK and hides the table.
    const bool any = sgTB->rowCount() > 0;
    btOK->setEnabled(any);
    fitRows();
    sgTB->setVisible(any);
    setWindowTitle(QStringLiteral("Textbausteine auswählen  [Bausteinsammlung Nr. ") +
                   QString::number(tb.ASammlungID) + QLatin1Char(']'));
}

void TfrmTBSelect::loadRows()
{
    Query& qy = tb.QY;
    // Set before opening, so the list is read in one forward pass; the guard undoes it on every
    // exit.
    qy.setForwardOnly(true);
    const auto closeQuery = qScopeGuard([&qy] { qy.setForwardOnly(false); }); // closes it
    tb.openModuleList(false);
    if (!qy.isActive())
        return;
    // Repainting is off while rows are added, and the guard turns it back on even when reading
    // throws.
    sgTB->setUpdatesEnabled(false);
    const auto repaint = qScopeGuard([this] { sgTB->setUpdatesEnabled(true); });
    auto field = [&qy](const char* name) -> Field& { return qy.fieldByName(QString::fromLatin1(name)); };
    for (qy.first(); !qy.eof(); qy.next()) {
        addRow(field("ID").asInteger(), field("KZ").asString(), field("Text").asString(),
               IsFormattedModule(field("Format").asString(), field("Text").asString()),
               field("Fachbereich").asString(), field("Wertung").asInteger(), field("M").asBoolean());
    }
}

void TfrmTBSelect::addRow(int id, const QString& code, const QString& text, bool formatted, const QString& bereich,
                          int wertung, bool marked)
{
    const int row = sgTB->rowCount();
    sgTB->insertRow(row);
    // The tick cell holds the module's ID under IdRole and starts unticked.
    auto* check = new QTableWidgetItem;
    check->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    check->setData(IdRole, id);
    sgTB->setItem(row, ColM, check);
    setTicked(row, false);
    auto* codeItem = new QTableWidgetItem(code);
    codeItem->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    codeItem->setTextAlignment(Qt::AlignLeft | Qt::AlignTop);
    sgTB->setItem(row, ColKuerzel, codeItem);
    auto* textItem = new QTableWidgetItem(formatted ? QStringLiteral("[Textblock] ") + code : text);
    textItem->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    textItem->setTextAlignment(Qt::AlignLeft | Qt::AlignTop);
    sgTB->setItem(row, ColText, textItem);
    // An area "Deutsch" with rating 3 shows "Deutsch.3"; with rating 0 the area shows alone.
    auto* areaItem = new QTableWidgetItem(wertung != 0 ? bereich + QLatin1Char('.') + QString::number(wertung) : bereich);
    areaItem->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    areaItem->setTextAlignment(Qt::AlignHCenter | Qt::AlignTop);
    if (marked)
        areaItem->setData(MarkRole, Marked);
    sgTB->setItem(row, ColBereich, areaItem);
}

// Columns 1 and 3 fit their contents, every row the height of its text.
void TfrmTBSelect::fitRows()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The guard restores the cursor even when resizing throws. stretchTextColumn sets and restores
    // its own cursor on top of this one, which the override cursor stack allows.
    const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    sgTB->resizeColumnToContents(ColKuerzel);
    sgTB->resizeColumnToContents(ColBereich);
    stretchTextColumn();
}

// The text column takes the room the other columns leave, and the rows fit their text at that
// width; done here rather than by the header's stretch, whose resizing the rows would not see.
void TfrmTBSelect::stretchTextColumn()
{
    const int others = sgTB->columnWidth(ColM) + sgTB->columnWidth(ColKuerzel) + sgTB->columnWidth(ColBereich);
    // The text column never goes below 100 pixels: a 600 pixel viewport with the other columns at
    // 24, 80 and 70 leaves 426 for the text.
    sgTB->setColumnWidth(ColText, std::max(100, sgTB->viewport()->width() - others));
    // With no rows there is nothing to fit, so the wait cursor is skipped.
    if (sgTB->rowCount() == 0)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    sgTB->resizeRowsToContents();
    QApplication::restoreOverrideCursor();
}

bool TfrmTBSelect::isTicked(int row) const
{
    const QTableWidgetItem* check = sgTB->item(row, ColM);
    // A row without a tick cell, such as -1 from rowOfCode, counts as unticked; setTicked ignores
    // such rows in the same way.
    return check && check->checkState() == Qt::Checked;
}

void TfrmTBSelect::setTicked(int row, bool ticked)
{
    if (QTableWidgetItem* check = sgTB->item(row, ColM))
        check->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

void TfrmTBSelect::cbSammlungChange()
{
    bool number = false;
    const int sammlung = cbSammlung->currentText().toInt(&number);
    // Text that is not a number falls back to collection 1. The area box is then read as it stands
    // and the list is rebuilt.
    tb.ASammlungID = number ? sammlung : 1;
    tb.SetFachbereiche();
    cbBereichChange();
}

void TfrmTBSelect::cbBereichChange()
{
    tb.ABereich = chosenArea();
    FillList();
}

void TfrmTBSelect::cbTBWertungChange()
{
    tb.AWertung = cbTBWertung->currentIndex();
    FillList();
}

void TfrmTBSelect::digitReleased(int digit)
{
    // Digit 0 selects "<alle>"; cbTBWertungChange then stores whatever index the box shows.
    selectRating(digit);
    cbTBWertungChange();
}

void TfrmTBSelect::sgDblClick(int row)
{
    // A row of -1 comes from Enter in a table with no current row and is ignored.
    if (row < 0 || row >= sgTB->rowCount())
        return;
    // Rows ticked earlier stay ticked, so a double click takes them together with this one.
    setTicked(row, true);
    accept();
}

void TfrmTBSelect::btHelpClick()
{
    QXMessageDlg(this, QStringLiteral("Textbausteine aus Liste auswählen"),
                 QStringLiteral("<b>Einzelbaustein einfügen:</b><br><br>Auswahl durch Doppelklick auf den gewünschten "
                                "Textbaustein<br><br><b>Mehrere Bausteine gleichzeitig einfügen:</b><br><br>Gewünschte "
                                "Textbausteine in der Spalte <B>M</B> ankreuzen und auf den Schalter <i>Übernehmen</i> "
                                "klicken<br><br><br>Über die Auswahlfelder <i>Fachbereich</i> und <i>Wertungsstufe</i> "
                                "lässt sich die Liste auf bestimmte Bausteingruppen einschränken.<br><br>(Das "
                                "Textbausteinfenster lässt sich mit der Maus vergrößern und verschieben)"),
                 QStringLiteral("I"));
}

bool TfrmTBSelect::eventFilter(QObject* watched, QEvent* event)
{
    // The resize is not consumed, so the viewport still handles it.
    if (watched == sgTB->viewport() && event->type() == QEvent::Resize) {
        stretchTextColumn();
    } else if (event->type() == QEvent::KeyRelease) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Qt's key codes for 0 to 9 are consecutive, so the subtraction gives the digit.
        // Auto-repeat is ignored, so a held key changes the rating once, and the release is
        // consumed in every watched child.
        if (key->key() >= Qt::Key_0 && key->key() <= Qt::Key_9 && !key->isAutoRepeat()) {
            digitReleased(key->key() - Qt::Key_0);
            return true;
        }
    } else if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Enter in the table takes the current row as a double click would; Enter in the area box
        // refreshes the list for the chosen area.
        if (enter && watched == sgTB) {
            sgDblClick(sgTB->currentRow());
            return true;
        }
        if (enter && watched == cbBereich) {
            cbBereichChange();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmTBSelect::done(int result)
{
    // The geometry is stored on every close, whether by OK or cancel, scripted or not.
    lastBounds = geometry();
    QDialog::done(result);
}

int TfrmTBSelect::rowOfCode(const QString& code) const
{
    // Returns the first exact, case-sensitive match, or -1 when there is none.
    for (int row = 0; row < sgTB->rowCount(); ++row)
        if (sgTB->item(row, ColKuerzel)->text() == code)
            return row;
    return -1;
}

bool TfrmTBSelect::runScripted(const QVariant& answer)
{
    // An answer that is a single string is one step.
    const QStringList steps =
        answer.typeId() == QMetaType::QStringList ? answer.toStringList() : QStringList{answer.toString()};
    for (const QString& step : steps) {
        // The argument is the text after the first colon: "tick:A1" gives "A1" and "Bereich:a:b"
        // gives "a:b".
        const QString argument = step.section(QLatin1Char(':'), 1);
        if (step == QLatin1String("OK")) {
            // OK accepts only when the list has rows, as the button would; either way the steps
            // end here.
            const bool ok = btOK->isEnabled();
            done(ok ? QDialog::Accepted : QDialog::Rejected);
            return ok;
        }
        if (step == QLatin1String("Esc"))
            break;
        if (step.startsWith(QLatin1String("tick:"))) {
            // An unknown code gives row -1, which setTicked ignores.
            setTicked(rowOfCode(argument), true);
        } else if (step.startsWith(QLatin1String("dblclick:")) && rowOfCode(argument) >= 0) {
            sgDblClick(rowOfCode(argument));
            return true;
        } else if (step.startsWith(QLatin1String("Wertung:"))) {
            digitReleased(argument.toInt());
        } else if (step.startsWith(QLatin1String("Bereich:"))) {
            // An unknown area selects "<alle>".
            cbBereich->setCurrentIndex(std::max(0, int(cbBereich->findText(argument, Qt::MatchFixedString))));
            cbBereichChange();
        } else if (step.startsWith(QLatin1String("Sammlung:")) && cbSammlung->findText(argument) >= 0) {
            cbSammlung->setCurrentIndex(cbSammlung->findText(argument));
            cbSammlungChange();
        }
    }
    // Running out of steps, or an "Esc" step, cancels.
    done(QDialog::Rejected);
    return false;
}
