#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QProgressBar;
class QPushButton;
class QTabWidget;
struct ZipProgress;

// The backup offer when the program closes: " Sichern" writes the ZIP backup of the database
// folder and closes the dialog with OK once it has reported the outcome; "ohne Sicherung
// weiter" closes it with OK at once; the close box closes it with Cancel.
class TfrmQXDirBackupZIP : public QDialog {
    Q_OBJECT
  public:
    explicit TfrmQXDirBackupZIP(QWidget* parent = nullptr);

    // True when the dialog closed with OK. Scripted answers, one per showing: "Sichern"
    // (a run; when it fails the dialog is shown again and takes the next answer),
    // "ohne Sicherung weiter", anything else closes it with the close box.
    bool execute();

    void btBackupClick();
    void btCancelClick();

    QString DataDir;
    QString DataBaseName;
    QString BackupFile;
    QString BackupCode;
    QString BackupDir;

    QTabWidget* pcBackup = nullptr;
    QWidget* tsSichern = nullptr;
    QLabel* lbTitle = nullptr;
    QLabel* lbInfo = nullptr;
    QLabel* lbDataBaseCaption = nullptr;
    QLabel* lbDataBase = nullptr;
    QLabel* lbNote = nullptr;
    QLabel* lbProgress = nullptr;
    QProgressBar* pbFile = nullptr;
    QProgressBar* pbOverall = nullptr;
    QPushButton* btCancel = nullptr;
    QPushButton* btBackup = nullptr;
    QPushButton* btContinue = nullptr;

    bool running() const { return mRunning; }

  public slots:
    void reject() override;

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    QWidget* createPage();
    bool chooseBackupFile();
    void setRunning(bool on);
    bool ZipForgeProgress(const ZipProgress& progress);
    void reportOutcome(bool cancelled);

    bool mCancel = false;
    bool mRunning = false;
    int iZipFileCount = 0;
};
