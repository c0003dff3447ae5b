/*
 * Shows a read-only help text taken from the program's embedded resources under :/DBDATA/. load
 * reads the resource through readResource, decodes it as UTF-8 and shows it as HTML or as plain
 * text. fitPageWidth then sets side margins that scale with the view, and the event filter on the
 * viewport repeats this on every resize. execute either runs the dialog modally or, when UserDoor
 * answers from a script, closes it at once with the scripted result. done empties the view however
 * the dialog closes.
 */
#include "library/TfrmQXRTFMessageWPT.h"

#include "frame/ChoosePrinter.h"
#include "frame/QXProg.h"
#include "platform/widgets/Ask.h"
#include "platform/widgets/StockIcons.h"
#include "platform/widgets/UserDoor.h"

#include <QApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPrinter>
#include <QPushButton>
#include <QTextBrowser>
#include <QTextFrame>
#include <QVBoxLayout>

// The help texts live in the library's static library.
static void initHelpResources()
{
    // Qt needs this call to register resources compiled into a static library; it runs before
    // every lookup, so the first read already finds them.
    Q_INIT_RESOURCE(library_data);
}

namespace {

const QString Caption = QStringLiteral(" Hinweis");

QString programName()
{
    return QXProgObj ? QXProgObj->PName : QApplication::applicationName();
}

// The resource's bytes, or nothing when there is no such resource of a sensible size.
std::optional<QByteArray> readResource(const QString& name)
{
    initHelpResources();
    // Names containing a slash are refused, so a lookup can only reach entries directly under
    // :/DBDATA/.
    if (name.isEmpty() || name.contains(QLatin1Char('/')))
        return std::nullopt;
    QFile file(QStringLiteral(":/DBDATA/") + name);
    // A resource that cannot be opened or is larger than maxResourceBytes gives nothing, and load
    // turns that into the missing-text message.
    if (!file.open(QIODevice::ReadOnly) || file.size() > TfrmQXRTFMessageWPT::maxResourceBytes)
        return std::nullopt;
    return file.readAll();
}

} // namespace

TfrmQXRTFMessageWPT::TfrmQXRTFMessageWPT(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmQXRTFMessageWPT"));
    setWindowTitle(Caption);
    setMinimumSize(200, 150);
    resize(640, 560);
    setAutoFillBackground(true);
    QPalette teal = palette();
    // The window itself is teal around the text. The browser gets the application palette back
    // below, so its page is not tinted.
    teal.setColor(QPalette::Window, QColor(0, 128, 128));
    setPalette(teal);

    wpt1 = new QTextBrowser(this);
    wpt1->setObjectName(QStringLiteral("wpt1"));
    wpt1->setReadOnly(true);
    // No caret or selection. With openLinks off, clicking a link does nothing.
    wpt1->setTextInteractionFlags(Qt::NoTextInteraction);
    wpt1->setOpenLinks(false);
    wpt1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    wpt1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    wpt1->setLineWrapMode(QTextEdit::WidgetWidth);
    wpt1->setPalette(QApplication::palette());
    wpt1->viewport()->installEventFilter(this);

    btPrint = new QPushButton(StockIcons::icon(StockIcons::Print), QString(), this);
    btPrint->setObjectName(QStringLiteral("btPrint"));
    btPrint->setToolTip(QStringLiteral("Hilfethema drucken"));
    btPrint->setAutoDefault(false);
    btClose = new QPushButton(QStringLiteral(" Schließen"), this);
    btClose->setObjectName(QStringLiteral("btClose"));
    btClose->setDefault(true);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(btPrint);
    bottom->addStretch();
    bottom->addWidget(btClose);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->addWidget(wpt1, 1);
    layout->addLayout(bottom);

    connect(btPrint, &QPushButton::clicked, this, &TfrmQXRTFMessageWPT::btPrintClick);
    connect(btClose, &QPushButton::clicked, this, &QDialog::accept);
}

bool TfrmQXRTFMessageWPT::load(const QString& ARTFResName, const QString& ATitel)
{
    if (!ATitel.isEmpty())
        setWindowTitle(ATitel);
    // With an empty title the current caption is kept and prefixed, so a fresh dialog shows the
    // program name, " - " and " Hinweis".
    setWindowTitle(programName() + QStringLiteral(" - ") + windowTitle());
    wpt1->clear();
    const std::optional<QByteArray> text = readResource(ARTFResName);
    if (!text) {
        Ask::error(parentWidget(), QString(),
                   QStringLiteral("Der Hilfetext „%1“ ist nicht vorhanden.").arg(ARTFResName));
        return false;
    }
    const QString decoded = QString::fromUtf8(*text);
    // Qt::mightBeRichText is a heuristic on the start of the text: content that looks like markup
    // goes in as HTML, anything else as plain text.
    if (Qt::mightBeRichText(decoded))
        wpt1->setHtml(decoded);
    else
        wpt1->setPlainText(decoded);
    fitPageWidth();
    return true;
}

bool TfrmQXRTFMessageWPT::execute(const QString& ARTFResName, const QString& ATitel)
{
    if (!load(ARTFResName, ATitel))
        return false;
    wpt1->setFocus();
    UserDoor::Prompt prompt;
    prompt.kind = QStringLiteral("form:TfrmQXRTFMessageWPT");
    prompt.title = windowTitle();
    prompt.text = ARTFResName;
    // The button text starts with a space. Trimming gives a scripted answer the plain word to
    // match, and the result check below compares against the same trimmed text.
    prompt.buttons = {btClose->text().trimmed()};
    prompt.cancelAnswer = false;
    const QVariant answer = UserDoor::ask(prompt);
    // Interactive use ignores the answer and runs exec. A scripted run never shows the window; it
    // counts true or the button's text as OK and anything else as cancel.
    if (!UserDoor::scripted())
        return exec() == QDialog::Accepted;
    const bool ok = answer == QVariant(true) || answer == QVariant(btClose->text().trimmed());
    done(ok ? QDialog::Accepted : QDialog::Rejected);
    return ok;
}

void TfrmQXRTFMessageWPT::btPrintClick()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("JWD Text"));
    // A cancelled printer choice ends here, with no printing and no message.
    if (!ChoosePrinter(printer, 0, this))
        return;
    wpt1->document()->print(&printer);
    if (printer.printerState() == QPrinter::Error)
        Ask::error(this, QString(), QStringLiteral("Der Hilfetext konnte nicht gedruckt werden."));
}

void TfrmQXRTFMessageWPT::keyPressEvent(QKeyEvent* event)
{
    // Esc closes with OK here, unlike QDialog's own Esc handling, which rejects. Esc with a
    // modifier still goes to QDialog.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfrmQXRTFMessageWPT::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    update();
}

bool TfrmQXRTFMessageWPT::eventFilter(QObject* watched, QEvent* event)
{
    // Resizes of the viewport, not only of the dialog, change the text width, so the margins are
    // recomputed here; the event is still passed on.
    if (watched == wpt1->viewport() && event->type() == QEvent::Resize)
        fitPageWidth();
    return QDialog::eventFilter(watched, event);
}

void TfrmQXRTFMessageWPT::done(int result)
{
    // Every way of closing runs through done, so the text is emptied however the dialog ends.
    wpt1->clear();
    QDialog::done(result);
}

// One inch of an A4 page's 210 mm on either side, at the width the view shows.
void TfrmQXRTFMessageWPT::fitPageWidth()
{
    QTextFrame* root = wpt1->document()->rootFrame();
    QTextFrameFormat format = root->frameFormat();
    // A4 is 210 mm wide and an inch is 25.4 mm, so each margin is that share of the view: a
    // viewport 840 pixels wide gets 101.6 on each side.
    const qreal side = wpt1->viewport()->width() * 25.4 / 210.0;
    // A difference under half a pixel leaves the format alone, which saves a relayout on every
    // small resize.
    if (qAbs(format.leftMargin() - side) < 0.5)
        return;
    format.setLeftMargin(side);
    format.setRightMargin(side);
    root->setFrameFormat(format);
}
