/*
 * Builds and runs the remote-help dialog. The constructor puts the createPanel panel above a print
 * button and "Schließen" and fixes the size. execute shows the program name and version and loads
 * the four contact values from the settings store through the Contacts table. Edits and the print
 * button follow DBOpen, and the values are written back after confirm. The start button runs the
 * program found by RemoteSupportProgram or reports it missing, and the download button opens
 * DownloadPage.
 */
#include "ui/TfrmHilfeFernwartung.h"

#include "frame/DialogLook.h"
#include "frame/PanelDialog.h"
#include "frame/QXEinstellungen.h"
#include "frame/QXFile.h"
#include "frame/QXMessageDlg.h"
#include "frame/QXProg.h"
#include "platform/widgets/StockIcons.h"
#include "platform/widgets/UserDoor.h"
#include "ui/DrawnPixmap.h"

#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The settings category under which all four contact keys are read and written.
const QString Kategorie = QStringLiteral("HILFE");
const QString ProgramName = QStringLiteral("TeamviewerQS.exe");

// Two screens joined by arrows: help from one computer on the other.
void drawRemoteScreens(QPainter& p)
{
    // Draws one monitor: a 13 by 10 rounded case, an inset face in the given colour, then a neck
    // and a base below it.
    const auto screen = [&p](qreal x, qreal y, const QColor& face) {
        p.setPen(QPen(QColor(60, 60, 60), 1.2));
        p.setBrush(QColor(90, 90, 90));
        p.drawRoundedRect(QRectF(x, y, 13, 10), 1.2, 1.2);
        p.setBrush(face);
        p.setPen(Qt::NoPen);
        p.drawRect(QRectF(x + 1.5, y + 1.5, 10, 7));
        p.setBrush(QColor(90, 90, 90));
        p.drawRect(QRectF(x + 5, y + 10, 3, 2));
        p.drawRect(QRectF(x + 3, y + 12, 7, 1.2));
    };
    // A blue screen at top left and a green one at bottom right, joined by the two arrows below.
    screen(1, 3, QColor(0, 128, 192));
    screen(18, 16, QColor(120, 190, 90));
    p.setPen(QPen(QColor(0, 0, 128), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    // The upper path runs right, then down toward the second screen; the next polyline is its
    // arrowhead.
    p.drawPolyline(QPolygonF({QPointF(16, 6), QPointF(24, 6), QPointF(24, 13)}));
    p.drawPolyline(QPolygonF({QPointF(21.5, 10.5), QPointF(24, 13), QPointF(26.5, 10.5)}));
    // The lower path runs left, then up toward the first screen; the next polyline is its
    // arrowhead.
    p.drawPolyline(QPolygonF({QPointF(15, 27), QPointF(8, 27), QPointF(8, 19)}));
    p.drawPolyline(QPolygonF({QPointF(5.5, 21.5), QPointF(8, 19), QPointF(10.5, 21.5)}));
}

// Pairs a pointer to one of the dialog's edit members with its settings key. createPanel,
// execute's read loop and its write loop all walk the same table in the same order.
struct Contact {
    QLineEdit* TfrmHilfeFernwartung::*edit;
    const char* key;
};

// The contact values in the settings store and the edits that show them.
const Contact Contacts[] = {
    {&TfrmHilfeFernwartung::eName, "Betreuer"},
    {&TfrmHilfeFernwartung::eTelefon, "Telefon"},
    {&TfrmHilfeFernwartung::eMail, "E-Mail"},
    {&TfrmHilfeFernwartung::eKundenNr, "Service-Nr"},
};

} // namespace

TfrmHilfeFernwartung::TfrmHilfeFernwartung(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmHilfeFernwartung"));
    setWindowTitle(QStringLiteral(" Hilfe"));
    // The fixed-size hint matches the SetFixedSize layout constraint below.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);
    setMinimumSize(200, 200);

    btPrintEinstellungen = new QPushButton(this);
    btPrintEinstellungen->setObjectName(QStringLiteral("btPrintEinstellungen"));
    btPrintEinstellungen->setIcon(StockIcons::icon(StockIcons::Print));
    btPrintEinstellungen->setIconSize(QSize(24, 24));
    btPrintEinstellungen->setAutoDefault(false);
    btPrintEinstellungen->setToolTip(QStringLiteral("Übersicht mit Auswahldaten und Programmeinstellungen drucken"));
    btClose = new QPushButton(QStringLiteral("Schließen"), this);
    btClose->setObjectName(QStringLiteral("btClose"));
    btClose->setDefault(true);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(btPrintEinstellungen);
    bottom->addStretch(1);
    bottom->addWidget(btClose);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(createPanel());
    layout->addLayout(bottom);
    // The dialog takes its size from the layout's size hint and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // btDownload and btStart are created inside createPanel, so these connects must come after it.
    connect(btDownload, &QPushButton::clicked, this, &TfrmHilfeFernwartung::btDownloadClick);
    connect(btStart, &QPushButton::clicked, this, &TfrmHilfeFernwartung::btStartClick);
    connect(btPrintEinstellungen, &QPushButton::clicked, this, &TfrmHilfeFernwartung::btPrintEinstellungenClick);
    connect(btClose, &QPushButton::clicked, this, &QDialog::accept);
}

QWidget* TfrmHilfeFernwartung::createPanel()
{
    QFrame* panel = PanelDialog::whitePanel(this);
    auto* strip = new QFrame(panel);
    strip->setFixedWidth(14);
    DialogLook::setFill(strip, QColor(192, 192, 192));

    auto* text = new QLabel(QStringLiteral("Bei einigen JWD Programmen können Sie bei Problemen direkte Hilfe "
                                           "per Fernwartung erhalten.\n\nAuch Programmvorführungen oder "
                                           "Online-Schulungen sind auf diesem Weg möglich."),
                            panel);
    text->setWordWrap(true);
    text->setFixedWidth(400);
    lbProg = new QLabel(panel);
    lbProg->setObjectName(QStringLiteral("lbProg"));
    lbProg->setTextFormat(Qt::PlainText);
    lbProg->setFont(DialogLook::pixelFont(QStringLiteral("Arial"), 16, true));
    lbVersion = new QLabel(panel);
    lbVersion->setObjectName(QStringLiteral("lbVersion"));
    lbVersion->setTextFormat(Qt::PlainText);
    auto* programHeading = new QLabel(QStringLiteral("Fernwartungsprogramm"), panel);
    programHeading->setFont(DialogLook::pixelFont(QStringLiteral("Arial"), 14, true));

    btDownload = new QPushButton(QStringLiteral(" Herunterladen"), panel);
    btDownload->setObjectName(QStringLiteral("btDownload"));
    btDownload->setIcon(StockIcons::icon(StockIcons::Globe));
    btDownload->setAutoDefault(false);
    btStart = new QPushButton(QStringLiteral(" Starten"), panel);
    btStart->setObjectName(QStringLiteral("btStart"));
    btStart->setIcon(StockIcons::icon(StockIcons::Desktop));
    btStart->setAutoDefault(false);
    btStart->setEnabled(false);
    auto* picture = new QLabel(panel);
    picture->setPixmap(DrawnPixmap(64, drawRemoteScreens));

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(btDownload);
    buttons->addWidget(btStart);
    buttons->addStretch(1);
    auto* programRow = new QHBoxLayout;
    programRow->addLayout(buttons);
    programRow->addStretch(1);
    programRow->addWidget(picture);

    eName = newEdit(QStringLiteral("eName"));
    eTelefon = newEdit(QStringLiteral("eTelefon"));
    eMail = newEdit(QStringLiteral("eMail"));
    eKundenNr = newEdit(QStringLiteral("eKundenNr"));
    auto* contact = new QGridLayout;
    contact->setHorizontalSpacing(10);
    const QString labels[] = {QStringLiteral("Name des Betreuers"), QStringLiteral("Telefon-Nr."),
                              QStringLiteral("E-Mail"), QStringLiteral("Kunden- / Service-Nr.")};
    // Row i pairs labels[i] with the edit from Contacts[i], so both arrays must keep the same four
    // entries in the same order.
    for (int row = 0; row < 4; ++row) {
        auto* label = new QLabel(labels[row], panel);
        // Applies the member pointer to this. It reads the edits created just above, so they must
        // exist before this loop.
        QLineEdit* edit = this->*Contacts[row].edit;
        label->setBuddy(edit);
        contact->addWidget(label, row, 0);
        contact->addWidget(edit, row, 1);
    }

    auto* content = new QVBoxLayout;
    content->setContentsMargins(12, 10, 12, 12);
    content->addWidget(PanelDialog::heading(QStringLiteral("lbHeading"), QStringLiteral("Hilfe per Fernwartung"), panel));
    content->addWidget(text);
    content->addSpacing(8);
    content->addWidget(lbProg);
    content->addWidget(lbVersion);
    content->addSpacing(12);
    content->addWidget(programHeading);
    content->addLayout(programRow);
    content->addSpacing(12);
    content->addLayout(contact);
    // The grey strip sits on the left and the content on the right, inside a 1-pixel margin.
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(1, 1, 1, 1);
    row->setSpacing(0);
    row->addWidget(strip);
    row->addLayout(content);
    return panel;
}

QLineEdit* TfrmHilfeFernwartung::newEdit(const QString& objectName)
{
    auto* edit = new QLineEdit(this);
    edit->setObjectName(objectName);
    // The store keeps at most this many characters of a text value; a longer one would not be stored.
    edit->setMaxLength(TQXOptions::MaxVS);
    return edit;
}

void TfrmHilfeFernwartung::execute()
{
    lbProg->setText(QXProgObj->PName);
    lbVersion->setText(QStringLiteral("Version  ") + QXProgObj->PVersion);
    // DBOpen decides whether the print button is visible and the contact edits are enabled. typeIn
    // later skips disabled edits.
    const bool gate = QXProgObj->DBOpen;
    btPrintEinstellungen->setVisible(gate);
    for (const Contact& c : Contacts) {
        QLineEdit* edit = this->*c.edit;
        // Without the settings object, or for a missing key, the edit shows an empty text.
        edit->setText(QXOptionsObj ? QXOptionsObj->ReadDBString(Kategorie, QString::fromLatin1(c.key), QString())
                                   : QString());
        edit->setEnabled(gate);
    }

    UserDoor::Prompt prompt;
    prompt.kind = QStringLiteral("form:TfrmHilfeFernwartung");
    prompt.title = windowTitle();
    prompt.text = lbProg->text();
    prompt.buttons = {btClose->text()};
    prompt.cancelAnswer = false;
    // Looks up each key as a child object name (eName, eTelefon, eMail, eKundenNr). Unknown names
    // and disabled edits are ignored.
    const auto typeIn = [this](const QVariantMap& texts) {
        for (auto it = texts.begin(); it != texts.end(); ++it) {
            auto* edit = findChild<QLineEdit*>(it.key());
            if (edit && edit->isEnabled())
                edit->setText(it.value().toString());
        }
    };
    // Writes only after confirm succeeds with a settings object present. All four texts are
    // written, including disabled edits, which still hold the values read above.
    if (!PanelDialog::confirm(this, prompt, btClose, typeIn) || !QXOptionsObj)
        return;
    for (const Contact& c : Contacts)
        QXOptionsObj->WriteDBString(Kategorie, QString::fromLatin1(c.key), (this->*c.edit)->text());
}

QString TfrmHilfeFernwartung::RemoteSupportProgram()
{
    const QString progDir = QXProgObj->ProgDir();
    // The folder above the program folder is checked first, so its "Fernwartung" copy wins over
    // one in the program folder.
    const QString candidates[] = {
        GetParentDir(progDir) + QStringLiteral("Fernwartung/") + ProgramName,
        progDir + ProgramName,
    };
    for (const QString& file : candidates) {
        // isFile is false for missing paths and for directories, so only a real file is returned.
        if (QFileInfo(file).isFile())
            return file;
    }
    return {};
}

QString TfrmHilfeFernwartung::DownloadPage()
{
    return QString::fromLatin1(MakerHomePage) + QStringLiteral("fernwartung/");
}

void TfrmHilfeFernwartung::btStartClick()
{
    const QString program = RemoteSupportProgram();
    if (!program.isEmpty()) {
        // Runs the found program with empty parameters.
        ExecuteFile(program, QString());
        return;
    }
    // The message uses <BR> markup and names the program and the maker's home page for a reinstall
    // or download.
    QXMessageDlg(this, QStringLiteral("Fernwartungsprogramm nicht gefunden"),
                 QStringLiteral("Das Fernwartungsprogramm wurde auf Ihren Rechner nicht gefunden.<BR><BR>"
                                "Bitte installieren Sie ")
                     + QXProgObj->PName
                     + QStringLiteral(" neu oder laden Sie das Fernwartungsprogramm von ")
                     + QString::fromLatin1(MakerHomePage) + QStringLiteral(" herunter."),
                 QStringLiteral("I"), QStringLiteral("signal"));
}

void TfrmHilfeFernwartung::btDownloadClick()
{
    QXProgObj->StartURL(DownloadPage());
}

void TfrmHilfeFernwartung::btPrintEinstellungenClick()
{
    // Prints only when the settings object exists. execute hides the button when DBOpen is false.
    if (QXOptionsObj)
        QXOptionsObj->AuswahldatenPrint(QString());
}
