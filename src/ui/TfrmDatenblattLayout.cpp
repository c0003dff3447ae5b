/*
 * Builds the sheet's widgets: a tab widget with the event page and the documents page, a bottom
 * bar with the tools button, the navigator and the close button, and the tools menu. bindEditors
 * then ties each editor to its tbDaten field through a FieldLink and keeps these links in FLinks,
 * which commitEditors walks. The weekday and calendar-week labels follow what the date fields show
 * and are refreshed on each shownChanged signal. createControls must run before bindEditors, which
 * needs every editor, and dmData must exist before the navigator is built on its table.
 */
#include "ui/TfrmDatenblatt.h"

#include "database/TdmData.h"
#include "frame/GermanDateText.h"
#include "frame/Qxdate.h"
#include "platform/widgets/NullableDateEdit.h"
#include "platform/widgets/NullableTimeEdit.h"
#include "platform/widgets/StockIcons.h"
#include "ui/DBNavigator.h"
#include "ui/DocumentsPage.h"
#include "ui/FieldLink.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QComboBox* comboBox(QWidget* parent)
{
    auto* box = new QComboBox(parent);
    // The box is editable with NoInsert, so typed text stays in the field and is never added to
    // the list; a width of 12 characters is the minimum, and the box grows sideways.
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setMaxVisibleItems(25);
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(12);
    box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return box;
}

QDate parseDateInput(const QString& text)
{
    // Both date fields read typed text through Qxdate::ParseDateInput, then convert the result to
    // a QDate.
    return DateTimeValue::toDate(Qxdate::ParseDateInput(text));
}

// The date a date field shows as taken; none while it is empty or text is typed or refused there.
TDateTime shownDate(const NullableDateEdit* edit)
{
    // Zero stands for no date; weekdayOf and showDateLabels test for it.
    return edit->showsValue() && !edit->isNull() ? DateTimeValue::fromDate(edit->value()) : 0;
}

QString weekdayOf(TDateTime date)
{
    // A short weekday name is formatted from "ddd"; zero gives an empty label.
    return date == 0 ? QString() : GermanDateText::format(QStringLiteral("ddd"), date);
}

} // namespace

void TfrmDatenblatt::createControls()
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(4, 4, 4, 4);
    column->setSpacing(4);
    pgc = new QTabWidget(this);
    pgc->setObjectName(QStringLiteral("pgc"));
    tbsEreignis = createEventPage();
    pgc->addTab(tbsEreignis, QStringLiteral("Ereignis"));
    tbsDokumente = new DocumentsPage(pgc);
    tbsDokumente->setObjectName(QStringLiteral("tbsDokumente"));
    pgc->addTab(tbsDokumente, QStringLiteral("Bilder / Dokumente"));
    pgc->setCurrentWidget(tbsEreignis);
    // With stretch 1 the tabs take all spare height, and the bottom bar keeps its own height.
    column->addWidget(pgc, 1);
    column->addWidget(createBottomPanel());
    createToolsMenu();
}

QWidget* TfrmDatenblatt::createEventPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tbsEreignis"));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(6, 6, 6, 6);
    column->addWidget(createTopPanel());
    column->addWidget(createTextArea(), 1);
    column->addWidget(createFieldsPanel());
    return page;
}

QWidget* TfrmDatenblatt::createTopPanel()
{
    auto* panel = new QWidget;
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(6);

    // Created in the order of the tab key.
    dbEreignis = new QLineEdit(panel);
    dbStartDate = new NullableDateEdit(panel);
    dbStartTime = new NullableTimeEdit(panel);
    dbEndDate = new NullableDateEdit(panel);
    dbEndTime = new NullableTimeEdit(panel);
    // Only the two date fields are bold.
    QFont bold = dbStartDate->font();
    bold.setBold(true);
    for (NullableDateEdit* edit : {dbStartDate, dbEndDate}) {
        edit->setFont(bold);
        edit->setToolTip(QStringLiteral("Datum"));
        edit->setParser(parseDateInput);
    }
    for (NullableTimeEdit* edit : {dbStartTime, dbEndTime})
        edit->setToolTip(QStringLiteral("Uhrzeit\n(SS:MM)"));
    // Unreadable text stays in view until it is corrected; the sheet refuses to save it.
    for (NullableEdit* edit : std::initializer_list<NullableEdit*>{dbStartDate, dbStartTime, dbEndDate, dbEndTime})
        edit->setKeepsRefusedText(true);
    lbSTag = new QLabel(panel);
    lbETag = new QLabel(panel);
    for (QLabel* day : {lbSTag, lbETag})
        day->setMinimumWidth(day->fontMetrics().horizontalAdvance(QStringLiteral("Mo")) + 8);
    lbKW = new QLabel(QStringLiteral("KW"), panel);
    lbKW->setToolTip(QStringLiteral("Kalenderwoche"));
    // The width fits the widest label, week 53 with its two spaces.
    lbKW->setMinimumWidth(lbKW->fontMetrics().horizontalAdvance(QStringLiteral("KW  53")) + 8);
    lbBeschreibung = new QLabel(QStringLiteral("Beschreibung"), panel);

    // Rows 0 and 1 hold the title across six columns. Rows 2 and 3 hold Beginn and Ende with their
    // date, time and weekday in columns 1 to 4; KW stands only beside the start. lbBeschreibung
    // sits at the bottom left of row 3, just above the memo, and column 0 stretches to push the
    // date block right.
    grid->addWidget(new QLabel(QStringLiteral("Ereignis"), panel), 0, 0, 1, 6);
    grid->addWidget(dbEreignis, 1, 0, 1, 6);
    grid->addWidget(new QLabel(QStringLiteral("Beginn"), panel), 2, 1);
    grid->addWidget(dbStartDate, 2, 2);
    grid->addWidget(dbStartTime, 2, 3);
    grid->addWidget(lbSTag, 2, 4);
    grid->addWidget(lbKW, 2, 5);
    grid->addWidget(lbBeschreibung, 3, 0, Qt::AlignLeft | Qt::AlignBottom);
    grid->addWidget(new QLabel(QStringLiteral("Ende"), panel), 3, 1);
    grid->addWidget(dbEndDate, 3, 2);
    grid->addWidget(dbEndTime, 3, 3);
    grid->addWidget(lbETag, 3, 4);
    grid->setColumnStretch(0, 1);
    return panel;
}

QWidget* TfrmDatenblatt::createTextArea()
{
    auto* area = new QWidget;
    auto* column = new QVBoxLayout(area);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    dbBemerkung = new QPlainTextEdit(area);
    dbText = new QPlainTextEdit(area);
    // dbText starts hidden to match tab 0 of tabHJ; tabHJChange swaps the two memos.
    dbText->hide();
    tabHJ = new QTabBar(area);
    // RoundedSouth draws the tabs below the memos, as tabs hanging from the text area.
    tabHJ->setShape(QTabBar::RoundedSouth);
    tabHJ->setDrawBase(false);
    tabHJ->addTab(QStringLiteral("Beschreibung"));
    tabHJ->addTab(QStringLiteral("Kurzbeschreibung"));
    tabHJ->setStyleSheet(QStringLiteral(
        "QTabBar::tab { background: white; border: 1px solid #8a8a8a; border-top: none; padding: 3px 14px; }"
        "QTabBar::tab:selected { background: red; color: white; }"));
    column->addWidget(dbBemerkung, 1);
    column->addWidget(dbText, 1);
    column->addWidget(tabHJ, 0, Qt::AlignLeft);
    return area;
}

QWidget* TfrmDatenblatt::createFieldsPanel()
{
    auto* panel = new QWidget;
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 6, 0, 0);
    dbKategorie = comboBox(panel);
    dbOrt = comboBox(panel);
    dbInternet = new QCheckBox(QStringLiteral(" HP"), panel);
    dbInternet->setToolTip(QStringLiteral("Eintrag auf Homepage veröffentlichen"));
    dbMark = new QCheckBox(QStringLiteral(" M"), panel);
    dbMark->setToolTip(QStringLiteral("Ereignis Markieren"));
    row->addWidget(new QLabel(QStringLiteral("Kategorie"), panel));
    // The category box and the place box share the free width 3:2.
    row->addWidget(dbKategorie, 3);
    row->addSpacing(8);
    row->addWidget(new QLabel(QStringLiteral("Ort"), panel));
    row->addWidget(dbOrt, 2);
    row->addSpacing(8);
    row->addWidget(dbInternet);
    row->addWidget(dbMark);
    return panel;
}

QWidget* TfrmDatenblatt::createBottomPanel()
{
    pnBottom = new QWidget(this);
    auto* row = new QHBoxLayout(pnBottom);
    row->setContentsMargins(0, 0, 0, 0);
    btTools = new QToolButton(pnBottom);
    btTools->setIcon(StockIcons::icon(StockIcons::Settings));
    btTools->setIconSize(QSize(18, 18));
    btTools->setMinimumSize(30, 26);
    btTools->setToolTip(QStringLiteral("Zusätzliche Funktionen aufrufen"));
    connect(btTools, &QToolButton::clicked, this, &TfrmDatenblatt::btToolsClick);
    createNavigator();
    btSearch = new QPushButton(QStringLiteral("Suchen F7"), pnBottom);
    btSearch->hide();
    connect(btSearch, &QPushButton::clicked, this, &TfrmDatenblatt::btSearchClick);
    btClose = new QPushButton(QStringLiteral("&Schließen"), pnBottom);
    // ClickFocus keeps Close out of the tab chain, so Tab never lands on it.
    btClose->setFocusPolicy(Qt::ClickFocus);
    connect(btClose, &QPushButton::clicked, this, &TfrmDatenblatt::btCloseClick);
    row->addWidget(btTools);
    row->addSpacing(6);
    row->addWidget(dbNav);
    row->addStretch(1);
    row->addWidget(btSearch);
    row->addWidget(btClose);
    return pnBottom;
}

void TfrmDatenblatt::createNavigator()
{
    dbNav = new DBNavigator(dmData->tbDaten, pnBottom);
    dbNav->setHint(DBNavigator::Prior, QStringLiteral("Vorheriger Eintrag [Bild Auf]"));
    dbNav->setHint(DBNavigator::Next, QStringLiteral("Nächster Eintrag [Bild Ab]"));
    dbNav->setHint(DBNavigator::Insert, QStringLiteral("neuen Eintrag einfügen F4"));
    dbNav->setHint(DBNavigator::Delete, QStringLiteral("Eintrag löschen"));
    dbNav->setHint(DBNavigator::Post, QStringLiteral("Daten speichern F9"));
    dbNav->setHint(DBNavigator::Cancel, QStringLiteral("Bearbeiten abbrechen"));
    // Typed text is written before every navigator button acts. Insert is replaced so that focus
    // then moves to the start date.
    dbNav->beforeAction = [this] { commitEditors(); };
    dbNav->setAction(DBNavigator::Insert, [this] { dbNavBtnInsert(); });
}

void TfrmDatenblatt::createToolsMenu()
{
    pmnuTools = new QMenu(this);
    mnuCopyGDatum = pmnuTools->addAction(QStringLiteral("Eintrag duplizieren (gleiches Datum)"));
    mnuCopyNDatum = pmnuTools->addAction(QStringLiteral("Eintrag duplizieren (anderes Datum)"));
    for (QAction* item : {mnuCopyGDatum, mnuCopyNDatum})
        connect(item, &QAction::triggered, this, [this, item] { mnuCopyGDatumClick(item); });
}

void TfrmDatenblatt::bindEditors()
{
    Table& table = dmData->tbDaten;
    // commitEditors writes the fields in this order; the mark box is bound to the field "M".
    FLinks = {
        FieldLink::lineEdit(dbEreignis, table, QStringLiteral("Ereignis")),
        FieldLink::dateEdit(dbStartDate, table, QStringLiteral("Startdatum")),
        FieldLink::timeEdit(dbStartTime, table, QStringLiteral("Startzeit")),
        FieldLink::dateEdit(dbEndDate, table, QStringLiteral("Enddatum")),
        FieldLink::timeEdit(dbEndTime, table, QStringLiteral("Endzeit")),
        FieldLink::memo(dbBemerkung, table, QStringLiteral("Bemerkung")),
        FieldLink::memo(dbText, table, QStringLiteral("Text")),
        FieldLink::comboBox(dbKategorie, table, QStringLiteral("Kategorie")),
        FieldLink::comboBox(dbOrt, table, QStringLiteral("Ort")),
        FieldLink::checkBox(dbInternet, table, QStringLiteral("Internet")),
        FieldLink::checkBox(dbMark, table, QStringLiteral("M")),
    };
    for (NullableDateEdit* edit : {dbStartDate, dbEndDate})
        connect(edit, &NullableEdit::shownChanged, this, &TfrmDatenblatt::showDateLabels);
    // The first call fills the labels for whatever row is current when the sheet is built.
    showDateLabels();
}

// The weekdays and the start's calendar week belong to the dates the fields show: while a date
// is typed or refused text stands in its field, they are blank rather than the old date's.
void TfrmDatenblatt::showDateLabels()
{
    const TDateTime start = shownDate(dbStartDate);
    lbSTag->setText(weekdayOf(start));
    lbETag->setText(weekdayOf(shownDate(dbEndDate)));
    // Week 7, for example, reads "KW  7"; with no start date the label falls back to "KW".
    lbKW->setText(start == 0 ? QStringLiteral("KW") : QStringLiteral("KW  ") + QString::number(Qxdate::WeekOfYear(start)));
}
