#pragma once

#include <functional>

#include <QImage>
#include <QList>
#include <QUrl>
#include <QWidget>

#include "ui/EventDocuments.h"

class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QMimeData;
class PictureLoader;
class QPushButton;
class QToolButton;
class QTreeWidget;

// The page "Bilder / Dokumente" of the event sheet: the files in the current event's
// folder, a picture preview and the commands on them.
//
// The sheet calls setEvent() on every refresh and forwards files dropped anywhere on the
// sheet to dropUrls(), whatever page is shown. The page fills its list itself whenever it
// is shown (the active page of a visible sheet); refresh() does so on demand. Before a
// dropped file is stored the page calls the save-event handler, which posts a new, unsaved
// event and answers false when that failed.
class DocumentsPage : public QWidget {
    Q_OBJECT
  public:
    explicit DocumentsPage(QWidget* parent = nullptr);

    // eventId: the row's ID as stored (braces allowed); dbDir: the open database folder.
    // Either empty means no current event: the list empties and every command is off.
    void setEvent(const QString& eventId, const QString& dbDir);
    void clear();
    // Fills the list again and sets the buttons; called while the page is active.
    void refresh();

    // Called before a dropped file is stored into the folder.
    void setSaveEventHandler(std::function<bool()> handler);

    // True when the data holds a local file path (for the sheet's drag-enter handling).
    static bool acceptsDrop(const QMimeData* mime);
    // Stores the first local file of the drop; true when it was stored.
    bool dropUrls(const QList<QUrl>& urls);

    const EventDocuments& documents() const { return m_docs; }
    // The picture shown in the preview; null while the preview is hidden, while the picture
    // is read (away from the GUI thread; the preview shows the file's icon meanwhile) and
    // when it could not be read within its budget (the icon stays).
    const QImage& previewImage() const { return m_preview; }
    bool previewLoading() const;

    // The controls, named as on the form.
    QLabel* lbDocDir = nullptr;
    QTreeWidget* tvDokumente = nullptr;
    QPushButton* btDokumentAnzeigen = nullptr;
    QPushButton* btDokumentInsertDatei = nullptr;
    QToolButton* btDokumentDelete = nullptr;
    QLabel* imDocImage = nullptr;
    QLabel* lbDragHint = nullptr;
    QPushButton* btHelpAkte = nullptr;
    QCheckBox* cbFileNameDatum = nullptr;
    QMenu* pmnuDokumente = nullptr;
    QAction* pmnuDokumentRename = nullptr;
    QAction* pmnuDokumentDelete = nullptr;
    QAction* pmnuDokumentSendMail = nullptr;
    QAction* pmnuDokumentSaveAs = nullptr;
    QAction* pmnuDocDirOpen = nullptr;

  public slots:
    void LoadDocumentTree();
    void tvDokumenteChange();
    void btDokumentAnzeigenClick();
    void btDokumentInsertDateiClick();
    void pmnuDokumentDeleteClick();
    void pmnuDokumentRenameClick();
    void pmnuDokumentSaveAsClick();
    void pmnuDokumentSendMailClick();
    void pmnuDocDirOpenClick();
    void pmnuDokumentePopup();
    void btHelpAkteClick();

  protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void buildControls();
    void buildMenu();
    void clearList();
    void showPreview();
    void showPreviewIcon();
    void pictureLoaded(const QString& fileName, const QImage& picture);
    void hidePreview();
    // Stores source into the folder of docs' event (asks before replacing a file).
    bool saveEventThenInsert(const QString& source);
    bool insertFile(const QString& source, const EventDocuments& docs);
    void showContextMenu(const QPoint& pos);

    EventDocuments m_docs;
    std::function<bool()> m_saveEvent;
    QImage m_preview;
    PictureLoader* m_loader = nullptr;
};
