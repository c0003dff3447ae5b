/*
 * Builds and runs the export dialog that picks which text modules to save and the file to save
 * them in. createPanel lays out the collection, area and rating lists and the marked-only check
 * box, and fillLists fills them from the collection for each run. execute shows the dialog through
 * PanelDialog::confirm, then copies the choices into the public fields. The OK button is rewired
 * to btnOKClick, which asks for the file name first and accepts only once one is chosen. The
 * folder of that file is remembered for the rest of the run.
 */
#include "library/TfrmDLGTBExport.h"

#include "frame/PanelDialog.h"
#include "library/TQXTextbausteine.h"
#include "platform/widgets/Ask.h"
#include "platform/widgets/StockIcons.h"
#include "platform/widgets/UserDoor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtMath>

namespace {

// First item of each selection list; it sets no restriction and maps to 0 in SammlungID and
// Wertungsstufe.
const QString AllItem = QStringLiteral("<alle>");
const QString Filter = QStringLiteral("JWD Textbausteindatei (*.qxtbs);;Textbausteindatei (*.tbs);;Exceldatei (*.xls);;"
                                      "CSV-Datei (*.csv);;DBF-Datei (*.dbf);;SQLite-Datei (*.db)");

// The folder the save dialog starts in next time, for the run.
QString& lastFolder()
{
    // A function-local static: empty until the first file is chosen, then kept until the program
    // ends.
    static QString folder;
    return folder;
}

QComboBox* dropDownList(const QString& name, QWidget* parent)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->setMaxVisibleItems(20);
    combo->setMinimumContentsLength(24);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    return combo;
}

// Draws a ten-corner star whose corners alternate between radius 15 and 6.5 around the point (16,
// 17). It starts straight up at -90 degrees and steps 36 degrees, so the even corners are the five
// tips.
QPixmap yellowStar()
{
    const QIcon icon = StockIcons::drawn([](QPainter& painter) {
        QPainterPath star;
        for (int i = 0; i < 10; ++i) {
            const double radius = i % 2 == 0 ? 15.0 : 6.5;
            const double angle = -M_PI / 2 + i * M_PI / 5;
            const QPointF point(16 + radius * std::cos(angle), 17 + radius * std::sin(angle));
            if (i == 0)
                star.moveTo(point);
            else
                star.lineTo(point);
        }
        star.closeSubpath();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(160, 120, 0), 1.2));
        painter.setBrush(QColor(255, 210, 0));
        painter.drawPath(star);
    });
    return icon.pixmap(20, 20);
}

void selectText(QComboBox* combo, const QString& text)
{
    const int item = combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // An unknown text selects the first item, which is "<alle>" in every list this dialog builds.
    combo->setCurrentIndex(item >= 0 ? item : 0);
}

} // namespace

TfrmDLGTBExport::TfrmDLGTBExport(TQXTextbausteine& collection, QWidget* parent)
    : QDialog(parent)
    , collection_(collection)
{
    setObjectName(QStringLiteral("frmDLGTBExport"));
    setWindowTitle(QStringLiteral(" Textbausteinsammlung"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    const PanelDialog::Buttons buttons = PanelDialog::layOut(this, createPanel(), QStringLiteral(" Speichern"));
    btnOK = buttons.ok;
    btnCancel = buttons.cancel;
    // Without this, the OK button would close the dialog before a file is chosen; btnOKClick
    // accepts only after the save dialog gives a name.
    disconnect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnOK, &QPushButton::clicked, this, &TfrmDLGTBExport::btnOKClick);
}

QWidget* TfrmDLGTBExport::createPanel()
{
    QFrame* panel = PanelDialog::whitePanel(this);
    QLabel* heading = PanelDialog::heading(QStringLiteral("lbHeading"), QStringLiteral("Textbausteine exportieren"), panel);
    auto* info = new QLabel(
        QStringLiteral("Die ausgewählten Bausteine werden in eine eigene Textbausteindatei gespeichert. Diese lässt sich "
                       "über die Funktionen \"Textbausteindatei importieren\" in anderen JWD-Programmen einlesen. Durch "
                       "Weitergabe von Textbausteindateien können Sie Bausteinsammlungen mit anderen Anwendern "
                       "austauschen."),
        panel);
    info->setObjectName(QStringLiteral("lbInfo"));
    info->setWordWrap(true);
    info->setFixedWidth(420);

    auto* group = new QGroupBox(QStringLiteral(" Bausteine auswählen "), panel);
    group->setObjectName(QStringLiteral("gbAuswahl"));
    cbSammlung = dropDownList(QStringLiteral("cbSammlung"), group);
    cbFachbereich = dropDownList(QStringLiteral("cbFachbereich"), group);
    cbWertung = dropDownList(QStringLiteral("cbWertung"), group);
    cbWertung->addItem(AllItem);
    for (int rating = 1; rating <= 9; ++rating)
        cbWertung->addItem(QString::number(rating));
    lbBereich = new QLabel(group);
    lbBereich->setObjectName(QStringLiteral("lbBereich"));
    cbTBMark = new QCheckBox(QStringLiteral("  Nur markierte Bausteine (gelber Stern)"), group);
    cbTBMark->setObjectName(QStringLiteral("cbTBMark"));
    connect(cbTBMark, &QCheckBox::toggled, this, &TfrmDLGTBExport::cbTBMarkClick);
    imStern = new QLabel(group);
    imStern->setObjectName(QStringLiteral("imStern"));
    imStern->setPixmap(yellowStar());
    imStern->setVisible(false);

    auto* grid = new QGridLayout(group);
    grid->addWidget(new QLabel(QStringLiteral("Bausteinsammlung Nr."), group), 0, 0);
    grid->addWidget(cbSammlung, 0, 1);
    grid->addWidget(lbBereich, 1, 0);
    grid->addWidget(cbFachbereich, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Wertungsstufe"), group), 2, 0);
    grid->addWidget(cbWertung, 2, 1);
    auto* markRow = new QHBoxLayout;
    markRow->addWidget(cbTBMark);
    markRow->addWidget(imStern);
    markRow->addStretch(1);
    grid->addLayout(markRow, 3, 0, 1, 2);
    grid->setColumnStretch(1, 1);

    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(16, 12, 16, 16);
    column->addWidget(heading);
    column->addWidget(info);
    column->addSpacing(8);
    column->addWidget(group);
    return panel;
}

void TfrmDLGTBExport::fillLists(const QString& AFachbereich)
{
    QStringList sammlungen = collection_.Sammlungen;
    // Collection 1 is offered even when the collection list lacks it.
    if (!sammlungen.contains(QStringLiteral("1")))
        sammlungen.prepend(QStringLiteral("1"));
    sammlungen.prepend(AllItem);
    cbSammlung->clear();
    cbSammlung->addItems(sammlungen);
    // A current collection not in the list falls back to "<alle>".
    selectText(cbSammlung, QString::number(collection_.ASammlungID));

    lbBereich->setText(collection_.Gruppenbezeichnung);
    cbFachbereich->clear();
    cbFachbereich->addItem(AllItem);
    cbFachbereich->addItems(collection_.Bereiche);
    selectText(cbFachbereich, AFachbereich);
}

bool TfrmDLGTBExport::execute(const QString& AFachbereich)
{
    Fachbereich = AFachbereich;
    fillLists(AFachbereich);
    cbFachbereich->setFocus();
    // Centred on the parent's top-level window; without a parent, the default placement stays.
    if (parentWidget()) {
        adjustSize();
        move(parentWidget()->window()->geometry().center() - rect().center());
    }

    UserDoor::Prompt prompt;
    prompt.kind = QStringLiteral("form:TfrmDLGTBExport");
    prompt.title = windowTitle();
    prompt.text = QStringLiteral("Textbausteine exportieren");
    // The detail carries the preselected collection and area, separated by a bar.
    prompt.detail = cbSammlung->currentText() + QLatin1Char('|') + cbFachbereich->currentText();
    prompt.buttons = {btnOK->text(), btnCancel->text()};
    prompt.cancelAnswer = false;
    if (!PanelDialog::confirm(this, prompt, btnOK, [this](const QVariantMap& answer) { applyAnswer(answer); }))
        return false;
    // Scripted, "Speichern" was pressed without its dialog running: the save dialog asks now.
    if (UserDoor::scripted()) {
        // Set to Rejected first, so that a save dialog cancelled inside btnOKClick, which then
        // does not call accept, is seen below as a cancel.
        setResult(QDialog::Rejected);
        btnOKClick();
        if (result() != QDialog::Accepted)
            return false;
    }
    SammlungID = chosenSammlung();
    Fachbereich = cbFachbereich->currentText().trimmed();
    // The list holds "<alle>" and then 1 to 9, so the index is the rating itself and 0 means any
    // rating.
    Wertungsstufe = cbWertung->currentIndex();
    NurMarkierte = cbTBMark->isChecked();
    return true;
}

int TfrmDLGTBExport::chosenSammlung() const
{
    return cbSammlung->currentText().toInt(); // 0 for "<alle>"
}

QString TfrmDLGTBExport::proposedFileName(int sammlungID)
{
    // For example, 3 gives "JWD_Textbausteine-3.qxtbs"; 0, meaning all collections, gives the name
    // without a number.
    return sammlungID <= 0 ? QStringLiteral("JWD_Textbausteine.qxtbs")
                           : QStringLiteral("JWD_Textbausteine-%1.qxtbs").arg(sammlungID);
}

void TfrmDLGTBExport::btnOKClick()
{
    // Read here as well as in execute, because the proposed file name depends on the collection
    // picked so far.
    SammlungID = chosenSammlung();
    const QString start = lastFolder().isEmpty() ? proposedFileName(SammlungID)
                                                 : QDir(lastFolder()).filePath(proposedFileName(SammlungID));
    QString file = Ask::saveFileName(this, QStringLiteral("Textbausteindatei speichern unter..."), start, Filter);
    if (file.isEmpty())
        return;
    // A name that comes back without a suffix, such as "Export", becomes "Export.tbs", whatever
    // filter was chosen.
    if (QFileInfo(file).suffix().isEmpty())
        file += QStringLiteral(".tbs");
    ExportFile = file;
    // Remembered before accept, so the next export in this run starts in the same folder.
    lastFolder() = QFileInfo(file).absolutePath();
    accept();
}

void TfrmDLGTBExport::cbTBMarkClick()
{
    imStern->setVisible(cbTBMark->isChecked());
}

void TfrmDLGTBExport::applyAnswer(const QVariantMap& answer)
{
    // Each list is set only when the answer names it by object name; an unknown value falls back
    // to the first item.
    for (QComboBox* combo : {cbSammlung, cbFachbereich, cbWertung}) {
        if (answer.contains(combo->objectName()))
            selectText(combo, answer.value(combo->objectName()).toString());
    }
    // The check box changes only when the answer names it; the star icon follows through
    // cbTBMarkClick.
    if (answer.contains(cbTBMark->objectName()))
        cbTBMark->setChecked(answer.value(cbTBMark->objectName()).toBool());
}
