/*
 * Runs the online update as a four-page wizard: Welcome, Message, Components and Loading sit in
 * one stacked widget, and each step calls showPage or showMessage to pick the page and the buttons
 * shown. btStartClick checks the server through the WebUpdate engine, btNextClick lists the
 * offered files, and btUpdateClick downloads and installs them. The engine's work runs inside
 * HttpTask::run, whose progress signal feeds the two bars through showProgress. Abbruch, Esc and
 * the close box all pass through btCancelClick, which stops a busy transfer instead of closing. In
 * scripted runs, execute replays the button handlers in wizard order.
 */
#include "ui/TfrmUpdateWizard.h"

#include "platform/net/HttpTask.h"
#include "platform/system/AtomicFile.h"
#include "platform/system/ShellOpen.h"
#include "platform/widgets/UserDoor.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

QLabel* wrapped(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

// Uses the German locale in 1024-based units with one decimal and a decimal comma, so 1536 bytes
// gives "1,5 KB".
QString sizeText(qint64 bytes)
{
    return QLocale(QLocale::German).formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat);
}

} // namespace

// The engine is built from the caller's configuration, and the HTTP task is a child of the dialog,
// so it is destroyed with it.
TfrmUpdateWizard::TfrmUpdateWizard(const WebUpdate::Config& config, QWidget* parent)
    : QDialog(parent), update_(config), http_(new HttpTask(this))
{
    setWindowTitle(QStringLiteral("Online-Update"));
    setMinimumSize(480, 360);
    pages = new QStackedWidget(this);

    // The pages must be added in the order of the Page enum (Welcome, Message, Components,
    // Loading), because showPage uses the enum value as the stack index.
    lbWelcome = wrapped(QStringLiteral("Klicken Sie auf Start, um mit der Updateprüfung zu beginnen..."), pages);
    lbWelcome->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    pages->addWidget(lbWelcome);

    auto* message = new QWidget(pages);
    auto* messageLayout = new QVBoxLayout(message);
    lbHeading = wrapped(QString(), message);
    QFont bold = lbHeading->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    lbHeading->setFont(bold);
    lbText = wrapped(QString(), message);
    lbText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lbNews = new QLabel(QStringLiteral("Was ist neu?"), message);
    memoNews = new QPlainTextEdit(message);
    memoNews->setReadOnly(true);
    memoNews->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu lives on the stack; exec blocks until the user picks the entry or dismisses it, so
    // the menu cannot outlive the call.
    connect(memoNews, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu menu(memoNews);
        menu.addAction(QStringLiteral("Anzeigen in Notepad"), this, &TfrmUpdateWizard::showNewsInEditor);
        menu.exec(memoNews->mapToGlobal(at));
    });
    messageLayout->addWidget(lbHeading);
    messageLayout->addWidget(lbText);
    messageLayout->addWidget(lbNews);
    messageLayout->addWidget(memoNews, 1);
    // Without the news the texts stay at the top.
    messageLayout->addStretch();
    pages->addWidget(message);

    auto* components = new QWidget(pages);
    auto* componentsLayout = new QVBoxLayout(components);
    componentsLayout->addWidget(new QLabel(QStringLiteral("Verfügbare Anwendungskomponenten"), components));
    lbComponents = new QListWidget(components);
    componentsLayout->addWidget(lbComponents, 1);
    pages->addWidget(components);

    auto* loading = new QWidget(pages);
    auto* loadingLayout = new QVBoxLayout(loading);
    lbLoading = new QLabel(QStringLiteral("Lade Dateien"), loading);
    pbFile = new QProgressBar(loading);
    pbTotal = new QProgressBar(loading);
    loadingLayout->addWidget(lbLoading);
    loadingLayout->addWidget(new QLabel(QStringLiteral("Verlauf Dateidownload"), loading));
    loadingLayout->addWidget(pbFile);
    loadingLayout->addWidget(new QLabel(QStringLiteral("Verlauf Update"), loading));
    loadingLayout->addWidget(pbTotal);
    loadingLayout->addStretch();
    pages->addWidget(loading);

    btStart = new QPushButton(QStringLiteral("Start"), this);
    btNext = new QPushButton(QStringLiteral("Weiter"), this);
    btUpdate = new QPushButton(QStringLiteral("Update"), this);
    btRestart = new QPushButton(QStringLiteral("Neu starten"), this);
    btExit = new QPushButton(QStringLiteral("Verlassen"), this);
    btCancel = new QPushButton(QStringLiteral("Abbruch"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    // All six buttons share one row; showPage decides which of them are visible on each page.
    for (QPushButton* button : {btStart, btNext, btUpdate, btRestart, btExit, btCancel})
        buttons->addWidget(button);
    connect(btStart, &QPushButton::clicked, this, &TfrmUpdateWizard::btStartClick);
    connect(btNext, &QPushButton::clicked, this, &TfrmUpdateWizard::btNextClick);
    connect(btUpdate, &QPushButton::clicked, this, &TfrmUpdateWizard::btUpdateClick);
    connect(btRestart, &QPushButton::clicked, this, &TfrmUpdateWizard::btRestartClick);
    connect(btExit, &QPushButton::clicked, this, &QDialog::accept);
    connect(btCancel, &QPushButton::clicked, this, &TfrmUpdateWizard::btCancelClick);
    // Each progress report of the running transfer updates both bars.
    connect(http_, &HttpTask::progress, this, &TfrmUpdateWizard::showProgress);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages, 1);
    layout->addLayout(buttons);
    // The wizard opens on the welcome page with only Start and Abbruch.
    showPage(Welcome, {btStart, btCancel});
}

// When not scripted, the answer is ignored and the dialog runs modally. When scripted, the
// handlers run in wizard order: "Start", "Update" and "Neu starten" each trigger the check. Any
// answer other than "Start" then continues to the components and the update, but only if the check
// offered "Weiter", which it does only for a newer version. "Neu starten" restarts only if the
// install showed that button. Any other answer skips the check and just accepts.
void TfrmUpdateWizard::execute()
{
    UserDoor::Prompt prompt;
    prompt.kind = QStringLiteral("form:TfrmUpdateWizard");
    prompt.title = windowTitle();
    prompt.text = lbWelcome->text();
    prompt.buttons = {btStart->text(), btCancel->text()};
    prompt.cancelAnswer = btCancel->text();
    const QVariant answer = UserDoor::ask(prompt);
    if (!UserDoor::scripted()) {
        exec();
        return;
    }
    show();
    const QString choice = answer.toString();
    if (choice == btStart->text() || choice == btUpdate->text() || choice == btRestart->text())
        btStartClick();
    if (choice != btStart->text() && btNext->isVisible()) {
        btNextClick();
        btUpdateClick();
    }
    if (choice == btRestart->text() && btRestart->isVisible())
        btRestartClick();
    // A handler may already have closed the dialog, for example a restart. Otherwise it is
    // accepted here, so a scripted run never stays open.
    if (isVisible())
        accept();
}

// Every button is re-enabled here, which undoes the disabled Abbruch left by a cancelled transfer.
// The first listed button becomes the default, so Enter triggers it.
void TfrmUpdateWizard::showPage(Page page, const QList<QPushButton*>& buttons)
{
    pages->setCurrentIndex(page);
    for (QPushButton* button : {btStart, btNext, btUpdate, btRestart, btExit, btCancel}) {
        button->setVisible(buttons.contains(button));
        button->setEnabled(true);
    }
    if (!buttons.isEmpty())
        buttons.first()->setDefault(true);
}

void TfrmUpdateWizard::showMessage(const QString& heading, const QString& text, const QList<QPushButton*>& buttons,
                                   bool news)
{
    lbHeading->setText(heading);
    lbText->setText(text);
    // An empty text hides its label, so only the heading shows. The stretch added in the
    // constructor keeps the heading at the top.
    lbText->setVisible(!text.isEmpty());
    lbNews->setVisible(news);
    memoNews->setVisible(news);
    showPage(Message, buttons);
}

void TfrmUpdateWizard::btStartClick()
{
    showMessage(QStringLiteral("Verbinde mit dem Updateserver ..."), QString(), {btCancel});
    // Starts as Unreachable, so if the lambda does not assign it, the wizard reports that the
    // server could not be reached.
    WebUpdate::Check result = WebUpdate::Check::Unreachable;
    http_->run([&](HttpClient& http) {
        result = update_.check(http);
        return true;
    });
    const QString own = QStringLiteral("Aktuelle Version: ") + update_.config().currentVersion;
    // The news text is filled for every result, but the "Was ist neu?" part is shown only for a
    // newer version with at least one news line.
    memoNews->setPlainText(update_.control().news.join(QLatin1Char('\n')));
    switch (result) {
    case WebUpdate::Check::Newer:
        showMessage(QStringLiteral("Neue Version gefunden"),
                    QStringLiteral("Neue Version verfügbar.\n\n") + own + QStringLiteral("\nNeue Version: ")
                        + update_.control().version,
                    {btNext, btCancel}, !memoNews->toPlainText().isEmpty());
        break;
    case WebUpdate::Check::Same:
    case WebUpdate::Check::Older:
        showMessage(QStringLiteral("Keine neue Version verfügbar."), own, {btExit});
        break;
    case WebUpdate::Check::NoFiles:
        showMessage(QStringLiteral("Auf dem Server wurden keine Dateien gefunden"), own, {btExit});
        break;
    case WebUpdate::Check::NotFound:
    case WebUpdate::Check::Damaged:
        showMessage(QStringLiteral("Kein Update vorhanden auf Server ..."), update_.errorText(), {btExit});
        break;
    case WebUpdate::Check::Unreachable:
        showMessage(QStringLiteral("Konnte den Updateserver nicht erreichen"), update_.errorText(), {btExit});
        break;
    }
}

// Lists each file the control file names with its size, e.g. "zeitbuch (1,7 MB)". The list is
// cleared first, so a repeated step does not add the files twice.
void TfrmUpdateWizard::btNextClick()
{
    lbComponents->clear();
    for (const UpdateControl::File& file : update_.control().files)
        lbComponents->addItem(file.name + QStringLiteral(" (") + sizeText(file.size) + QLatin1Char(')'));
    showPage(Components, {btUpdate, btCancel});
}

void TfrmUpdateWizard::btUpdateClick()
{
    // Both bars are reset before the Loading page appears, so values from an earlier attempt are
    // not shown.
    pbFile->setValue(0);
    pbTotal->setValue(0);
    showPage(Loading, {btCancel});
    const bool downloaded = http_->run([this](HttpClient& http) { return update_.download(http); });
    if (!downloaded) {
        showMessage(QStringLiteral("Fehler beim Download des Updates"), update_.errorText(), {btExit});
        return;
    }
    // Installing happens only after a complete download. Replaced means the program files were
    // swapped: the update info is sent, its outcome is ignored, and a restart is offered. Saved
    // means the files went to a separate folder, and the text tells the user to copy them into the
    // folder of the program file.
    switch (update_.install()) {
    case WebUpdate::Install::Replaced:
        http_->run([this](HttpClient& http) {
            update_.sendUpdateInfo(http);
            return true;
        });
        showMessage(QStringLiteral("Update ist komplett ..."), QStringLiteral("Bestätigen Sie den Neustart."),
                    {btRestart, btExit});
        break;
    case WebUpdate::Install::Saved:
        showMessage(QStringLiteral("Neue Version gespeichert"),
                    QStringLiteral("Der Programmordner kann nicht geändert werden. Die neue Version %1 wurde im "
                                   "Ordner\n%2\ngespeichert.\n\nZum Installieren kopieren Sie die Dateien dieses "
                                   "Ordners als Benutzer mit Administratorrechten in den Programmordner\n%3\n"
                                   "und starten das Programm neu.")
                        .arg(update_.control().version, QDir::toNativeSeparators(update_.savedFolder()),
                             QDir::toNativeSeparators(QFileInfo(update_.config().programFile).absolutePath())),
                    {btExit});
        break;
    case WebUpdate::Install::Failed:
        showMessage(QStringLiteral("Fehler beim Download des Updates"), update_.errorText(), {btExit});
        break;
    }
}

// While a transfer is busy, it is cancelled and Abbruch is disabled so it cannot be pressed twice.
// The dialog stays open, and the running step then shows its outcome. Only when idle does the
// dialog close, through the base reject; the override would call back into this method.
void TfrmUpdateWizard::btCancelClick()
{
    if (http_->busy()) {
        http_->cancel();
        btCancel->setEnabled(false);
        return;
    }
    QDialog::reject();
}

void TfrmUpdateWizard::btRestartClick()
{
    // The flag is set before accept, so RestartRequested is already true when exec or execute
    // returns.
    restart_ = true;
    accept();
}

void TfrmUpdateWizard::reject()
{
    // Esc and the close box work as "Abbruch"; a running transfer is stopped first.
    btCancelClick();
}

// pbFile uses the size of the current file from the control file, falling back to the total the
// transfer reports when the index is past the list. pbTotal adds the bytes of earlier files.
// Example: sizes 200 and 300, index 1, bytesBefore() of 200 and done 150 give 150*100/300 = 50 and
// 350*100/500 = 70.
void TfrmUpdateWizard::showProgress(qint64 done, qint64 total)
{
    const UpdateControl& control = update_.control();
    const int index = update_.fileIndex();
    const qint64 size = index < control.files.size() ? control.files.at(index).size : total;
    pbFile->setValue(size > 0 ? static_cast<int>(done * 100 / size) : 0);
    const qint64 all = control.totalSize();
    pbTotal->setValue(all > 0 ? static_cast<int>((update_.bytesBefore() + done) * 100 / all) : 0);
}

// Without a temporary folder nothing happens. The news is written as UTF-8 to neu.txt there, and
// the file is opened only if that write succeeded.
void TfrmUpdateWizard::showNewsInEditor()
{
    const QString folder = update_.config().tempDir;
    if (folder.isEmpty())
        return;
    const QString file = QDir(folder).filePath(QStringLiteral("neu.txt"));
    if (AtomicFile::writeAll(file, memoNews->toPlainText().toUtf8()))
        ShellOpen::openFile(file);
}
