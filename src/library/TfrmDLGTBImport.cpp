/*
 * Collects the options for importing text modules from a file. The constructor builds a white
 * panel with the collection number, the target area and a delete-first box, and PanelDialog adds
 * the "Weiter" and cancel buttons. execute then presets those controls from the file's suffix and
 * the collection's numbers and areas, centres the dialog and hands it to PanelDialog::confirm. The
 * callback applyAnswer writes scripted values into the controls. Afterwards the caller reads the
 * chosen values from the public controls.
 */
#include "library/TfrmDLGTBImport.h"

#include "frame/PanelDialog.h"
#include "library/TQXTextbausteine.h"
#include "platform/widgets/UserDoor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmDLGTBImport::TfrmDLGTBImport(TQXTextbausteine& collection, QWidget* parent)
    : QDialog(parent)
    , collection_(collection)
{
    setObjectName(QStringLiteral("frmDLGTBImport"));
    setWindowTitle(QStringLiteral(" Textbausteinsammlung"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // The buttons exist only after this call, so btWeiter and btnCancel are taken from its result;
    // "Weiter" is the text of the OK button.
    const PanelDialog::Buttons buttons = PanelDialog::layOut(this, createPanel(), QStringLiteral("Weiter"));
    btWeiter = buttons.ok;
    btWeiter->setObjectName(QStringLiteral("btWeiter"));
    btnCancel = buttons.cancel;
}

QWidget* TfrmDLGTBImport::createPanel()
{
    QFrame* panel = PanelDialog::whitePanel(this);
    QLabel* heading = PanelDialog::heading(QStringLiteral("lbHeading"), QStringLiteral("Textbausteine importieren"), panel);
    auto* info = new QLabel(
        QStringLiteral("Alle in der ausgewählten Datei enthaltenen Bausteine werden eingelesen und in die eigene "
                       "Bausteinsammlung übernommen. Vorhandene Bausteine mit gleichen Kürzeln werden aktualisiert und "
                       "durch die Version aus der Datei ersetzt."),
        panel);
    info->setObjectName(QStringLiteral("lbInfo"));
    info->setWordWrap(true);
    info->setFixedWidth(420);
    lbFileName = new QLabel(panel);
    lbFileName->setObjectName(QStringLiteral("lbFileName"));
    QFont bold = lbFileName->font();
    bold.setBold(true);
    lbFileName->setFont(bold);

    auto* group = new QGroupBox(QStringLiteral(" Einfügen in: "), panel);
    group->setObjectName(QStringLiteral("gbEinfuegen"));
    eBausteinsammlungID = new QLineEdit(group);
    eBausteinsammlungID->setObjectName(QStringLiteral("eBausteinsammlungID"));
    eBausteinsammlungID->setAlignment(Qt::AlignCenter);
    eBausteinsammlungID->setMaximumWidth(80);
    lbBereich = new QLabel(group);
    lbBereich->setObjectName(QStringLiteral("lbBereich"));
    cbFachbereich = new QComboBox(group);
    cbFachbereich->setObjectName(QStringLiteral("cbFachbereich"));
    // Editable but with NoInsert: an area typed by hand stays as the combo's text without being
    // added to the list, so the list keeps the collection's areas plus the first entry.
    cbFachbereich->setEditable(true);
    cbFachbereich->setInsertPolicy(QComboBox::NoInsert);
    cbFachbereich->setMaxVisibleItems(20);
    cbFachbereich->setMinimumContentsLength(30);
    cbFachbereich->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cbFachbereich->setToolTip(QStringLiteral("Die Bausteine werden genau dem angegebenen Fachbereich zugeordnet, "
                                             "unabhängig von den Angaben in der Datei"));
    auto* grid = new QGridLayout(group);
    grid->addWidget(new QLabel(QStringLiteral("Bausteinsammlung Nr."), group), 0, 0);
    grid->addWidget(eBausteinsammlungID, 0, 1, Qt::AlignLeft);
    grid->addWidget(lbBereich, 1, 0);
    grid->addWidget(cbFachbereich, 1, 1);
    grid->setColumnStretch(1, 1);

    cbDeleteEigeneBausteine = new QCheckBox(QStringLiteral(" Alle eigenen Bausteine vorher löschen"), panel);
    cbDeleteEigeneBausteine->setObjectName(QStringLiteral("cbDeleteEigeneBausteine"));

    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(16, 12, 16, 16);
    column->addWidget(heading);
    column->addWidget(info);
    column->addSpacing(6);
    column->addWidget(lbFileName);
    column->addSpacing(6);
    column->addWidget(group);
    column->addWidget(cbDeleteEigeneBausteine);
    return panel;
}

bool TfrmDLGTBImport::execute(const QString& AFile)
{
    const QFileInfo file(AFile);
    lbFileName->setText(QStringLiteral("aus Datei: ") + file.fileName());
    // For a file with the suffix qxtbs, in any letter case, the number box is left empty. For any
    // other file it proposes the current collection, but at least 1: ASammlungID 0 or 1 gives "1",
    // and 7 gives "7".
    if (file.suffix().compare(QStringLiteral("qxtbs"), Qt::CaseInsensitive) == 0)
        eBausteinsammlungID->clear(); // the file's own collection numbers are kept
    else
        eBausteinsammlungID->setText(QString::number(collection_.ASammlungID < 2 ? 1 : collection_.ASammlungID));
    lbBereich->setText(collection_.Gruppenbezeichnung);
    cbFachbereich->clear();
    // Index 0 stands for keeping the areas given in the file. Any other entry assigns every
    // imported module to that area, as the tooltip says.
    cbFachbereich->addItem(QStringLiteral("<Angaben aus Datei übernehmen>"));
    cbFachbereich->addItems(collection_.Bereiche);
    cbFachbereich->setCurrentIndex(0);
    // The dialog is sized and centred on the parent's top-level window only when it has a parent;
    // otherwise the window system places it.
    if (parentWidget()) {
        adjustSize();
        move(parentWidget()->window()->geometry().center() - rect().center());
    }

    UserDoor::Prompt prompt;
    prompt.kind = QStringLiteral("form:TfrmDLGTBImport");
    prompt.title = windowTitle();
    prompt.text = QStringLiteral("Textbausteine importieren");
    prompt.detail = lbFileName->text();
    prompt.buttons = {btWeiter->text(), btnCancel->text()};
    prompt.cancelAnswer = false;
    // The prompt carries the file line as detail and both button texts. The lambda lets a scripted
    // map answer fill the controls before the result is taken.
    return PanelDialog::confirm(this, prompt, btWeiter, [this](const QVariantMap& answer) { applyAnswer(answer); });
}

void TfrmDLGTBImport::btWeiterClick()
{
    accept();
}

void TfrmDLGTBImport::btnCancelClick()
{
    reject();
}

void TfrmDLGTBImport::applyAnswer(const QVariantMap& answer)
{
    // Only keys present in the map change a control, so a partial answer keeps the presets. The
    // keys are the object names, so renaming a control changes the key it accepts. Because
    // cbFachbereich is editable, setCurrentText also takes an area that is not in the list.
    if (answer.contains(eBausteinsammlungID->objectName()))
        eBausteinsammlungID->setText(answer.value(eBausteinsammlungID->objectName()).toString());
    if (answer.contains(cbFachbereich->objectName()))
        cbFachbereich->setCurrentText(answer.value(cbFachbereich->objectName()).toString());
    if (answer.contains(cbDeleteEigeneBausteine->objectName()))
        cbDeleteEigeneBausteine->setChecked(answer.value(cbDeleteEigeneBausteine->objectName()).toBool());
}
