#pragma once

#include "ui/WebUpdate.h"

#include <QDialog>

class HttpTask;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;

// The wizard "Online-Update": Start checks the server, "Weiter" shows the components, "Update"
// downloads and installs them, "Neu starten" asks for a restart with the new version. The
// transfers run beside the window, so "Abbruch" stops them; a failure is shown on the wizard.
class TfrmUpdateWizard : public QDialog {
    Q_OBJECT
public:
    explicit TfrmUpdateWizard(const WebUpdate::Config& config, QWidget* parent = nullptr);

    // Shows the wizard modally. Scripted: the answer "Start" checks, "Update" also downloads
    // and installs, "Neu starten" then asks for the restart.
    void execute();
    // The user confirmed the restart after a completed update.
    bool RestartRequested() const { return restart_; }

    void btStartClick();
    void btNextClick();
    void btUpdateClick();
    void btCancelClick();
    void btRestartClick();

    void reject() override;

    QStackedWidget* pages = nullptr;
    QLabel* lbWelcome = nullptr;
    QLabel* lbHeading = nullptr;
    QLabel* lbText = nullptr;
    QLabel* lbNews = nullptr;
    QPlainTextEdit* memoNews = nullptr;
    QListWidget* lbComponents = nullptr;
    QLabel* lbLoading = nullptr;
    QProgressBar* pbFile = nullptr;
    QProgressBar* pbTotal = nullptr;
    QPushButton* btStart = nullptr;
    QPushButton* btNext = nullptr;
    QPushButton* btUpdate = nullptr;
    QPushButton* btRestart = nullptr;
    QPushButton* btExit = nullptr;
    QPushButton* btCancel = nullptr;

private:
    enum Page { Welcome, Message, Components, Loading };
    void showPage(Page page, const QList<QPushButton*>& buttons);
    void showMessage(const QString& heading, const QString& text, const QList<QPushButton*>& buttons,
                     bool news = false);
    void showProgress(qint64 done, qint64 total);
    void showNewsInEditor();

    WebUpdate update_;
    HttpTask* http_ = nullptr;
    bool restart_ = false;
};
