#pragma once

#include <QDialog>
#include <QStringList>

#include <functional>

class QAction;
class QMenu;
class QPushButton;
class QToolButton;
class QTreeWidget;

// Lists the databases of the data folder FaDir and answers the chosen one in FaDBName.
// New databases are created from here; deleting is only explained.
class TfrmDBSelect : public QDialog {
    Q_OBJECT
public:
    explicit TfrmDBSelect(QWidget* parent = nullptr);

    // True for OK; FaDBName holds the chosen name, empty after cancel. When the data folder
    // holds no database, the sample data is unpacked first. Scripted answer: the name of a
    // listed database, or true for OK on the database selected at the start; anything else
    // cancels.
    bool execute();
    // The first step of execute: lists the databases (unpacking the sample data into an empty
    // data folder), selects the one named by FaDBName as the caller preset it, or the first
    // one when that is not listed, and gives the list the focus.
    void ShowList();

    void SetDBListe();
    // The node named aText becomes the selection (empty: none).
    void tvFormuChanging(const QString& aText);
    void tvFormuDblClick();
    void btNewClick();
    void mnuDeleteClick();
    void btHelpClick();

    // Set by the caller: unpacks the sample data into the data folder.
    std::function<void()> CreateMusterdaten;
    // Set by the caller: asks for and creates a new database (the argument is the preset
    // name); true when one was written.
    std::function<bool(const QString&)> NewDatabase;

    QString FaDir;
    // Preset by the caller to the current database; afterwards the chosen one.
    QString FaDBName;
    QStringList slDirs;

    QTreeWidget* tvFormu = nullptr;
    QPushButton* btOK = nullptr;
    QPushButton* btCancel = nullptr;
    QToolButton* btNew = nullptr;
    QToolButton* btHelp = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* mnuNew = nullptr;
    QAction* mnuSelect = nullptr;
    QAction* mnuDelete = nullptr;

private:
    void selectCurrentNode();
    bool chooseScripted(const QVariant& answer);
};
