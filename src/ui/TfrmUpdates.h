#pragma once

#include "ui/WebUpdate.h"

#include <QDialog>

class QLabel;
class QPushButton;

// The window "Software-Updates": explains the online update and starts its wizard. " Schließen"
// is the only way to close it. After a completed update the user may ask for a restart, which
// the caller carries out once the window has closed.
class TfrmUpdates : public QDialog {
    Q_OBJECT
public:
    explicit TfrmUpdates(QWidget* parent = nullptr);

    // The update server and folders to use; WebUpdate::defaultConfig() unless a test sets them.
    WebUpdate::Config Config;

    // Shows the window modally; true when closed with " Schließen". Scripted: the answer
    // " Updates suchen" runs the update once (the wizard takes the next answer), then closes.
    bool execute();
    bool RestartRequested() const { return restart_; }

    void btProgrammUpdateClick();

    void reject() override;

    QLabel* lbInfo = nullptr;
    QPushButton* btProgrammUpdate = nullptr;
    QLabel* lbAktuelleVersion = nullptr;
    QPushButton* btClose = nullptr;

private:
    bool restart_ = false;
};
