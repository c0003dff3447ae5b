#pragma once

#include "database/DBBackupRules.h"
#include "database/DBMaintenanceCalls.h"
#include "database/DBZipRestore.h"

#include <QDialog>
#include <QString>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

// The backup and restore dialog: a ZIP backup by hand and the reminder at exit ("Sichern"),
// the restore of a ZIP or engine backup ("Wiederherstellen"), repair and deletion of any
// database of the data folder ("Reparieren"), the password of the current database
// ("Kennwort"), and the data and backup folders ("Speichern"). The database is closed while
// it is open.
class TfrmQXDBBackup : public QDialog {
    Q_OBJECT
public:
    explicit TfrmQXDBBackup(QWidget* parent = nullptr);

    // True when closed with "Schließen", which applies the data-folder choice and the reminder.
    // Scripted answer: "Schließen"; anything else closes it with the close box.
    bool execute();
    // Steps of execute before the dialog shows: pages, folder choice, lists and displays.
    void prepare();
    // The last step of execute: closed with "Schließen" (ok) it applies the data-folder choice
    // and the reminder; closed otherwise nothing. Answers ok.
    bool closeWith(bool ok);

    QString DataBaseName;
    QString BackupFile;
    QString RepairDataBaseName;
    // What the pages call; the data module's operations unless a test puts others.
    DBMaintenanceCalls maintenance = DBMaintenanceCalls::ofDataModule();

    // Shared by the pages.
    void ShowOrdner();
    void SetDatenordner();
    void SetDBListe();

    void pgc1Change();
    void btBackupClick();
    void btDataRestoreClick();
    void btCancelClick();
    void lbDataBaseNameClick();
    void lbSichernDatenbankClick();
    void tvFormuChanging(const QString& name);
    void btDBRepairClick();
    void btDBDeleteClick();
    void btChangePasswordClick();
    void btDatenordnerClick();
    void btBackupDirSelectClick();
    void pmnuDataDirADeleteClick();
    void pmnuBackupDirDeleteClick();
    void btHelpClick();
    void btDataDirOpenClick();
    void btBackupDirOpenClick();

    bool running() const { return mRunning; }
    bool pageShown(QWidget* page) const;

    QTabWidget* pgc1 = nullptr;
    QWidget* tsSichern = nullptr;
    QWidget* tsWiederherstellen = nullptr;
    QWidget* tsReparieren = nullptr;
    QWidget* tsKennwort = nullptr;
    QWidget* tsSpeichern = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btCancel = nullptr;

    QLabel* lbSichernDatenbank = nullptr;
    QLabel* lbDataBaseName = nullptr;
    QPushButton* btBackup = nullptr;
    QCheckBox* cbAutoBackup = nullptr;
    QPushButton* btDataRestore = nullptr;
    // Progress of the pages "Sichern" (index 0) and "Wiederherstellen" (index 1).
    QLabel* lbProgress[2] = {};
    QProgressBar* pbFile[2] = {};
    QProgressBar* pbOverall[2] = {};

    QTreeWidget* tvFormu = nullptr;
    QPushButton* btDBRepair = nullptr;
    QPushButton* btDBDelete = nullptr;

    QLabel* lbKennwortDatenbank = nullptr;
    QPushButton* btChangePassword = nullptr;

    QPushButton* btHelp = nullptr;
    QRadioButton* rbDDCodeS = nullptr;
    QRadioButton* rbDDCodeE = nullptr;
    QRadioButton* rbDDCodeP = nullptr;
    QRadioButton* rbDDCodeA = nullptr;
    QLineEdit* edDataDir = nullptr;
    QPushButton* btDatenordner = nullptr;
    QLabel* Label16 = nullptr;
    QLineEdit* eBackupDir = nullptr;
    QPushButton* btBackupDir = nullptr;
    QPushButton* btDataDirOpen = nullptr;
    QPushButton* btBackupDirOpen = nullptr;

public slots:
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* createSichern();
    QWidget* createWiederherstellen();
    QWidget* createReparieren();
    QWidget* createKennwort();
    QWidget* createSpeichern();
    QWidget* createNote(QWidget* page, const QString& text);
    void createProgress(QWidget* page, int index, class QVBoxLayout* column);
    void connectHandlers();

    DBBackupRules::State state() const;
    void showPages(const DBBackupRules::Pages& pages);
    void checkDataDirCode();
    void applyPortableMode();
    void setRunning(bool on, QPushButton* start);
    bool ZipForgeProgress(const ZipProgress& progress);
    bool runBackup();
    bool testBackup();
    void reportBackup(bool cancelled);
    void restoreZip(const QString& file);
    void reportRestore(DBZipRestore::Outcome outcome, const QString& error, const QStringList& warnings = {});
    QString repairStep(int step, const QString& folder);
    bool confirmPassword(const QString& password);

    bool mCancel = false;
    bool mRunning = false;
    int iZipFileCount = 0;
    QStringList backupWarnings_; // what the user should know of the last backup written
};
