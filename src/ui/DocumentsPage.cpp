/*
 * Shows the files of the current event's document folder as a one-level tree under a "Datenordner"
 * root. From there a file can be opened, inserted (by button or by dropping a local file),
 * renamed, deleted, saved elsewhere or mailed, and the folder itself can be opened. m_docs holds
 * the folder and the selected file; the list is rebuilt through clearList and LoadDocumentTree
 * with tree signals blocked, and tvDokumenteChange takes over the user's selection. Picture files
 * get a preview that PictureLoader reads and reports through its loaded signal. Inserting first
 * runs the save handler and then copies into the folder that was selected before saving.
 */
#include "ui/DocumentsPage.h"

#include <QCheckBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "frame/QXFile.h"
#include "frame/QXMail.h"
#include "frame/QXMessageDlg.h"
#include "frame/QXProg.h"
#include "platform/system/PictureLoader.h"
#include "platform/widgets/Ask.h"
#include "platform/widgets/LightMarkup.h"
#include "platform/widgets/TaskDialog.h"
#include "ui/DocumentIcons.h"
#include "ui/ShellOpenFile.h"

namespace {

constexpr int PreviewWidth = 137;
const QString AllFiles = QStringLiteral("Alle Dateitypen (*)");

// Takes the first URL that is a local file and ignores the others; when no local file is present
// the result is empty text.
QString localFile(const QList<QUrl>& urls)
{
    for (const QUrl& url : urls)
        if (url.isLocalFile())
            return url.toLocalFile();
    return {};
}

bool programReadOnly()
{
    // Without a program object the page is treated as writable.
    return QXProgObj && QXProgObj->ReadOnly;
}

} // namespace

DocumentsPage::DocumentsPage(QWidget* parent) : QWidget(parent), m_loader(new PictureLoader(this))
{
    connect(m_loader, &PictureLoader::loaded, this, &DocumentsPage::pictureLoaded);
    buildControls();
    buildMenu();
    setAcceptDrops(true);
    // clearList runs last because it uses the widgets that buildControls has just created.
    clearList();
}

void DocumentsPage::buildControls()
{
    lbDocDir = new QLabel(QStringLiteral("Bilder und Dokumente"), this);

    tvDokumente = new QTreeWidget(this);
    tvDokumente->setHeaderHidden(true);
    tvDokumente->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvDokumente->setRootIsDecorated(false);
    tvDokumente->setItemsExpandable(false);
    tvDokumente->setMouseTracking(true);
    tvDokumente->setIconSize(QSize(20, 20));
    tvDokumente->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(tvDokumente, &QTreeWidget::currentItemChanged, this, &DocumentsPage::tvDokumenteChange);
    connect(tvDokumente, &QTreeWidget::itemDoubleClicked, this, &DocumentsPage::btDokumentAnzeigenClick);
    connect(tvDokumente, &QWidget::customContextMenuRequested, this, &DocumentsPage::showContextMenu);

    btDokumentAnzeigen = new QPushButton(QStringLiteral("Anzeigen"), this);
    btDokumentAnzeigen->setToolTip(
        QStringLiteral("Ausgewähltes Dokument mit dem zugehörigen Standardprogramm öffnen"));
    connect(btDokumentAnzeigen, &QPushButton::clicked, this, &DocumentsPage::btDokumentAnzeigenClick);

    btDokumentInsertDatei = new QPushButton(QStringLiteral(" Datei einfügen"), this);
    btDokumentInsertDatei->setToolTip(QStringLiteral("Beliebige Datei in den Dokumentenordner einfügen\n\n"
                                                     "(z.B. JPG-/Word-/Excel- oder PDF-Datei)"));
    connect(btDokumentInsertDatei, &QPushButton::clicked, this, &DocumentsPage::btDokumentInsertDateiClick);

    btDokumentDelete = new QToolButton(this);
    btDokumentDelete->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
    btDokumentDelete->setToolTip(QStringLiteral("ausgewählte Datei aus dem Datenordner löschen"));
    connect(btDokumentDelete, &QToolButton::clicked, this, &DocumentsPage::pmnuDokumentDeleteClick);

    imDocImage = new QLabel(this);
    // The fixed square box is also the size that pictureLoaded scales pictures to.
    imDocImage->setFixedSize(PreviewWidth, PreviewWidth);
    imDocImage->setAlignment(Qt::AlignCenter);
    imDocImage->setAutoFillBackground(true);
    QPalette white = imDocImage->palette();
    white.setColor(QPalette::Window, Qt::white);
    imDocImage->setPalette(white);
    QSizePolicy keepPlace = imDocImage->sizePolicy();
    // The hidden preview keeps its place in the layout, so the buttons below it do not move when a
    // non-picture file is selected.
    keepPlace.setRetainSizeWhenHidden(true);
    imDocImage->setSizePolicy(keepPlace);

    lbDragHint =
        new QLabel(QStringLiteral("Ziehen Sie beliebige Dateien mit gedrücker Maustaste per Drag and Drop "
                                  "in das Listenfeld (PDF, DOC, XLS, JPG, TIF, TXT...)"),
                   this);
    lbDragHint->setWordWrap(true);

    btHelpAkte = new QPushButton(QStringLiteral("Hilfe"), this);
    connect(btHelpAkte, &QPushButton::clicked, this, &DocumentsPage::btHelpAkteClick);

    cbFileNameDatum = new QCheckBox(QStringLiteral(" Datum anfügen"), this);
    cbFileNameDatum->setToolTip(
        QStringLiteral("Das aktuelles Datum wird in den Dateinamen einfügt.\n"
                       "Dies erleichert die automatische Sortierung der Dateien nach Datum."));
    // The option is hidden, but insertFile still reads its checked state.
    cbFileNameDatum->setVisible(false);

    auto* left = new QVBoxLayout;
    left->addWidget(lbDocDir);
    left->addWidget(tvDokumente, 1);
    left->addWidget(lbDragHint);

    auto* deleteRow = new QHBoxLayout;
    deleteRow->addStretch(1);
    deleteRow->addWidget(btDokumentDelete);

    auto* right = new QVBoxLayout;
    right->addWidget(imDocImage);
    right->addWidget(btDokumentAnzeigen);
    right->addWidget(btDokumentInsertDatei);
    right->addLayout(deleteRow);
    right->addStretch(1);
    right->addWidget(cbFileNameDatum);
    right->addWidget(btHelpAkte);

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(right);
}

void DocumentsPage::buildMenu()
{
    pmnuDokumente = new QMenu(this);
    pmnuDokumentRename = pmnuDokumente->addAction(QStringLiteral("Datei umbenennen"));
    pmnuDokumentDelete = pmnuDokumente->addAction(QStringLiteral("Datei löschen"));
    pmnuDokumente->addSeparator();
    pmnuDokumentSendMail = pmnuDokumente->addAction(QStringLiteral("Datei per E-Mail senden..."));
    pmnuDokumentSaveAs = pmnuDokumente->addAction(QStringLiteral("Datei speichern unter..."));
    pmnuDokumente->addSeparator();
    pmnuDocDirOpen = pmnuDokumente->addAction(QStringLiteral("Datenordner öffnen"));
    connect(pmnuDokumentRename, &QAction::triggered, this, &DocumentsPage::pmnuDokumentRenameClick);
    connect(pmnuDokumentDelete, &QAction::triggered, this, &DocumentsPage::pmnuDokumentDeleteClick);
    connect(pmnuDokumentSendMail, &QAction::triggered, this, &DocumentsPage::pmnuDokumentSendMailClick);
    connect(pmnuDokumentSaveAs, &QAction::triggered, this, &DocumentsPage::pmnuDokumentSaveAsClick);
    connect(pmnuDocDirOpen, &QAction::triggered, this, &DocumentsPage::pmnuDocDirOpenClick);
    connect(pmnuDokumente, &QMenu::aboutToShow, this, &DocumentsPage::pmnuDokumentePopup);
}

void DocumentsPage::setEvent(const QString& eventId, const QString& dbDir)
{
    const QString before = m_docs.docDir();
    m_docs.setEvent(eventId, dbDir);
    // A hidden page only empties its list, and only when the folder has changed; showEvent reloads
    // the list once the page appears.
    if (isVisible())
        refresh();
    else if (m_docs.docDir() != before)
        clearList();
}

void DocumentsPage::clear()
{
    m_docs.clear();
    clearList();
}

void DocumentsPage::refresh()
{
    LoadDocumentTree();
    btDokumentAnzeigen->setEnabled(!m_docs.docFile().isEmpty());
    btDokumentInsertDatei->setVisible(!m_docs.docDir().isEmpty());
    btDokumentDelete->setVisible(!m_docs.docFile().isEmpty());
}

void DocumentsPage::setSaveEventHandler(std::function<bool()> handler)
{
    m_saveEvent = std::move(handler);
}

void DocumentsPage::clearList()
{
    {
        // The blocker keeps clearing the tree from calling tvDokumenteChange while m_docs is being
        // reset. Its scope ends before select, so only the clearing itself is silent.
        const QSignalBlocker blocker(tvDokumente);
        tvDokumente->clear();
    }
    m_docs.select(QString());
    hidePreview();
    btDokumentAnzeigen->setEnabled(false);
    btDokumentDelete->setVisible(false);
    btDokumentInsertDatei->setVisible(!m_docs.docDir().isEmpty());
}

void DocumentsPage::LoadDocumentTree()
{
    clearList();
    if (m_docs.docDir().isEmpty())
        return;
    // Signals stay blocked while items are added, so building the list runs no selection handling.
    const QSignalBlocker blocker(tvDokumente);
    auto* root = new QTreeWidgetItem(tvDokumente, {QStringLiteral("Datenordner")});
    root->setIcon(0, DocumentIcon(0));
    for (const QString& name : m_docs.fileNames()) {
        auto* item = new QTreeWidgetItem(root, {name});
        item->setIcon(0, DocumentIcon(EventDocuments::pictureIndex(name)));
    }
    tvDokumente->expandAll();
}

void DocumentsPage::tvDokumenteChange()
{
    QTreeWidgetItem* item = tvDokumente->currentItem();
    // The root item has no parent and therefore selects nothing.
    m_docs.select(item && item->parent() ? item->text(0) : QString());
    // A hidden page starts no picture load.
    if (isVisible())
        showPreview();
    else
        hidePreview();
    // The buttons follow whether the selected file exists on disk, not just whether a name is
    // selected.
    btDokumentAnzeigen->setEnabled(m_docs.fileExists());
    btDokumentDelete->setVisible(btDokumentAnzeigen->isEnabled());
}

void DocumentsPage::showPreview()
{
    const QString file = m_docs.docFile();
    if (file.isEmpty() || !PictureLoader::isPicture(file)) {
        hidePreview();
        return;
    }
    // The old picture is dropped and the file's icon is shown at once, so a slow or failing load
    // never leaves the previous file's picture in view.
    m_preview = QImage();
    showPreviewIcon();
    m_loader->load(file);
}

// The file's list picture stands in while its picture is read, or when it cannot be.
void DocumentsPage::showPreviewIcon()
{
    const QIcon icon = DocumentIcon(EventDocuments::pictureIndex(m_docs.docFileName()));
    imDocImage->setPixmap(icon.pixmap(QSize(48, 48), devicePixelRatio()));
    imDocImage->setVisible(true);
}

void DocumentsPage::pictureLoaded(const QString& fileName, const QImage& picture)
{
    // Results are dropped when they belong to a file that is no longer selected, when the page is
    // hidden, or when the picture is null; the icon then stays in view.
    if (fileName != m_docs.docFile() || !isVisible() || picture.isNull())
        return;
    m_preview = picture;
    const QSize box = imDocImage->size();
    // Pictures larger than the box are scaled down smoothly, smaller ones are scaled up with the
    // fast method. For example, 400 by 300 in the 137-pixel box becomes 137 by 102.
    const QImage shown = m_preview.width() > box.width() || m_preview.height() > box.height()
                             ? m_preview.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                             : m_preview.scaled(box, Qt::KeepAspectRatio, Qt::FastTransformation);
    imDocImage->setPixmap(QPixmap::fromImage(shown));
    imDocImage->setVisible(true);
}

bool DocumentsPage::previewLoading() const
{
    return m_loader->busy();
}

void DocumentsPage::hidePreview()
{
    // Cancelling first keeps a late load result from filling a preview that is cleared or hidden.
    m_loader->cancel();
    m_preview = QImage();
    imDocImage->clear();
    imDocImage->setVisible(false);
}

void DocumentsPage::btDokumentAnzeigenClick()
{
    if (!m_docs.docFile().isEmpty())
        ShellOpenFile(m_docs.docFile());
}

void DocumentsPage::btDokumentInsertDateiClick()
{
    if (m_docs.docDir().isEmpty())
        return;
    // Read-only is checked before the file dialog opens, so the user is not asked to pick a file
    // that cannot be inserted.
    if (programReadOnly()) {
        Ask::information(
            this, QString(),
            QStringLiteral("Die Datenbank ist schreibgeschützt. Es können keine Dateien eingefügt werden."));
        return;
    }
    const QString source = Ask::openFileName(this, QStringLiteral("Datei auswählen"), QString(), AllFiles);
    // A cancelled dialog, or a path that is not a regular file, stops here without a message.
    if (source.isEmpty() || !QFileInfo(source).isFile())
        return;
    saveEventThenInsert(source);
}

bool DocumentsPage::acceptsDrop(const QMimeData* mime)
{
    return mime && mime->hasUrls() && !localFile(mime->urls()).isEmpty();
}

bool DocumentsPage::dropUrls(const QList<QUrl>& urls)
{
    const QString source = localFile(urls);
    if (source.isEmpty() || !QFileInfo(source).isFile())
        return false;
    if (programReadOnly()) {
        Ask::information(
            this, QString(),
            QStringLiteral("Die Datenbank ist schreibgeschützt. Die Datei wurde nicht eingefügt."));
        return false;
    }
    // For a drop, unlike the button, a missing event folder is reported, since the user has
    // already let go of a file.
    if (m_docs.docDir().isEmpty()) {
        Ask::information(this, QString(),
                         QStringLiteral("Es ist kein Ereignis ausgewählt. Die Datei wurde nicht eingefügt."));
        return false;
    }
    return saveEventThenInsert(source);
}

bool DocumentsPage::saveEventThenInsert(const QString& source)
{
    // A new event gets its folder only once it is saved. Saving can move the cursor to
    // another event (a new one outside the list's filter leaves the list); the file still
    // belongs to the event it was given to.
    const EventDocuments target = m_docs;
    // Without a handler the file is inserted at once; a handler that answers false stops the
    // insert with an error message.
    if (m_saveEvent && !m_saveEvent()) {
        Ask::error(this, QString(),
                   QStringLiteral("Das Ereignis konnte nicht gespeichert werden. Die Datei wurde nicht eingefügt."));
        return false;
    }
    return insertFile(source, target);
}

bool DocumentsPage::insertFile(const QString& source, const EventDocuments& docs)
{
    // An empty target from targetFor means there is nowhere to put the file, and nothing is
    // copied.
    const QString target = docs.targetFor(source, cbFileNameDatum->isChecked());
    if (target.isEmpty())
        return false;
    const QFileInfo existing(target);
    // The question is asked only when a different file already has the target name; dropping the
    // very file that is already the target skips it.
    if (existing.exists() && existing.canonicalFilePath() != QFileInfo(source).canonicalFilePath()) {
        const QString question = QStringLiteral("Die Datei \"%1\" ist im Datenordner bereits vorhanden.\n\n"
                                                "Möchten Sie sie ersetzen?")
                                     .arg(existing.fileName());
        if (!Ask::yesNo(this, QString(), question, false))
            return false;
    }
    const bool stored = docs.store(source, target);
    if (!stored)
        Ask::warning(this, QString(),
                     QStringLiteral("Die Datei \"%1\" konnte nicht in den Datenordner kopiert werden.")
                         .arg(QFileInfo(source).fileName()));
    // The list is reloaded even after a failed copy, so it shows what the folder actually holds.
    refresh();
    return stored;
}

void DocumentsPage::pmnuDokumentDeleteClick()
{
    if (!m_docs.fileExists())
        return;
    TaskDialog::Options options;
    options.title = QXProgName();
    options.instruction = QStringLiteral("Datei löschen?");
    options.content = QStringLiteral("Möchten Sie die Datei <b>\"") +
                      LightMarkup::escape(m_docs.docFileName()) +
                      QStringLiteral("\"</b> aus dem Datenordner löschen?");
    options.icon = TaskDialog::Icon::Question;
    options.buttons = {QStringLiteral("Datei löschen"), QStringLiteral("Abbrechen")};
    options.commandLinks = true;
    // The second button, "Abbrechen", is both the default and the cancel button, so neither Enter
    // nor Escape deletes the file.
    options.defaultButton = TaskDialog::FirstCustomButton + 1;
    options.cancelButton = TaskDialog::FirstCustomButton + 1;
    // Only the first custom button, "Datei löschen", goes on to delete.
    if (TaskDialog::ask(options, window()) != TaskDialog::FirstCustomButton)
        return;
    if (m_docs.removeFile())
        refresh();
    else
        Ask::error(this, QString(), QStringLiteral("Datei konnte nicht gelöscht werden"));
}

void DocumentsPage::pmnuDokumentRenameClick()
{
    if (!m_docs.fileExists())
        return;
    const std::optional<QString> entered = Ask::inputText(
        this, QStringLiteral("Datei umbenennen"), QStringLiteral("Neuer Dateiname"), m_docs.docFileName());
    if (!entered)
        return;
    // rename reports its outcome as a RenameResult; only Renamed reloads the list, and Unchanged
    // ends without a message.
    switch (m_docs.rename(*entered)) {
    case EventDocuments::RenameResult::Unchanged:
        return;
    case EventDocuments::RenameResult::Renamed:
        refresh();
        return;
    case EventDocuments::RenameResult::InvalidName:
        Ask::warning(
            this, QString(),
            QStringLiteral("Der Dateiname \"%1\" ist nicht zulässig.\n\nEin Dateiname darf nicht leer sein "
                           "und weder \"/\" noch \"\\\" noch \"..\" enthalten.")
                .arg(*entered));
        return;
    case EventDocuments::RenameResult::TargetExists:
        Ask::warning(this, QString(),
                     QStringLiteral("Eine Datei mit dem Namen \"%1\" ist im Datenordner bereits vorhanden.")
                         .arg(EventDocuments::withExtensionOf(*entered, m_docs.docFileName())));
        return;
    case EventDocuments::RenameResult::Failed:
        Ask::warning(this, QString(), QStringLiteral("Die Datei konnte nicht umbenannt werden."));
        return;
    }
}

void DocumentsPage::pmnuDokumentSaveAsClick()
{
    if (!m_docs.fileExists())
        return;
    const QString target =
        Ask::saveFileName(this, QStringLiteral("Datei speichern unter"), m_docs.docFileName(), AllFiles);
    if (target.isEmpty())
        return;
    if (!m_docs.saveCopy(target))
        Ask::warning(this, QString(),
                     QStringLiteral("Die Datei konnte nicht unter \"%1\" gespeichert werden.").arg(target));
}

void DocumentsPage::pmnuDokumentSendMailClick()
{
    if (!m_docs.fileExists())
        return;
    SendMailMAPI(QStringLiteral("JWD Zeitbuch"),
                 QStringLiteral("In der Anlage zu dieser E-Mail befindet sich die Datei \"") +
                     m_docs.docFileName() + QStringLiteral("\""),
                 m_docs.docFile(), QString(), QString(), QString(), QString(), true);
}

void DocumentsPage::pmnuDocDirOpenClick()
{
    // Opening the folder needs a program object, an event folder and a passed CheckPWAdmin; the
    // folder must also exist on disk.
    if (!QXProgObj || m_docs.docDir().isEmpty() || !QXProgObj->CheckPWAdmin())
        return;
    if (m_docs.folderExists())
        ExploreFolder(m_docs.docDir());
}

void DocumentsPage::pmnuDokumentePopup()
{
    // The menu items are enabled afresh each time the menu is about to show, from whether the file
    // and the folder exist on disk at that moment.
    const bool file = m_docs.fileExists();
    pmnuDocDirOpen->setEnabled(m_docs.folderExists());
    pmnuDokumentDelete->setEnabled(file);
    pmnuDokumentRename->setEnabled(file);
    pmnuDokumentSaveAs->setEnabled(file);
    pmnuDokumentSendMail->setEnabled(file);
}

void DocumentsPage::showContextMenu(const QPoint& pos)
{
    // Right-clicking an item makes it current first, so the menu acts on it; right-clicking empty
    // space keeps the previous selection.
    if (QTreeWidgetItem* item = tvDokumente->itemAt(pos))
        tvDokumente->setCurrentItem(item);
    pmnuDokumente->popup(tvDokumente->viewport()->mapToGlobal(pos));
}

void DocumentsPage::btHelpAkteClick()
{
    QXMessageDlg(
        this, QStringLiteral("Zusätzliche Dokumente speichern"),
        QStringLiteral(
            "<b>Hier können Sie beliebige zusätzliche Bilder und Dokumente zum Ereignis sammeln.<br><br>"
            " (z.B. Bilder, Berichte...)</b><BR><BR>Die Dokumente werden als einzelne Dateien in "
            "einem eigenen Datenordner gespeichert, der für das Ereignis angelegt wird..<br><br>"
            "Durch Klick auf den Schalter \"Anzeigen\" (oder Doppelklick auf Datei) wird die "
            "ausgewählte Datei mit dem zugehörigen Programm angezeigt.<br><br>Durch Anklicken "
            "einer Datei mit der rechten Maustaste können Sie ein Menü mit zusätzlichen "
            "Funktionen aufrufen."));
}

void DocumentsPage::dragEnterEvent(QDragEnterEvent* event)
{
    if (acceptsDrop(event->mimeData()))
        event->acceptProposedAction();
}

void DocumentsPage::dragMoveEvent(QDragMoveEvent* event)
{
    if (acceptsDrop(event->mimeData()))
        event->acceptProposedAction();
}

void DocumentsPage::dropEvent(QDropEvent* event)
{
    if (!acceptsDrop(event->mimeData()))
        return;
    // The drop is accepted before inserting, so the drag source sees it as taken even when
    // dropUrls then refuses the file.
    event->acceptProposedAction();
    dropUrls(event->mimeData()->urls());
}

void DocumentsPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The list is reloaded every time the page becomes visible; this picks up the change that
    // setEvent put off while the page was hidden.
    refresh();
}
