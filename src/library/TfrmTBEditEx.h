#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QWidget;
class TQXTextbausteine;

// The edit dialog: one module of the collection created, copied or changed.
class TfrmTBEditEx : public QDialog {
    Q_OBJECT
public:
    explicit TfrmTBEditEx(TQXTextbausteine& collection, QWidget* parent = nullptr);

    static constexpr int NewModule = -1;
    static constexpr int CopiedModule = -99;

    // Opens the dialog for the collection's ABaustein: aTBID >= 0 changes that module,
    // NewModule creates one, CopiedModule a copy (its code emptied). True when the module was
    // saved with a code and a text. At the user door it is "form:TfrmTBEditEx"; a scripted
    // answer is true (save as shown) or a map of control names ("edSammlungID", "edCode",
    // "cbBereich", "cbTBWertung", "edText", "eFontSize") to values, then saved; while a save
    // is refused the door is asked again; anything else cancels.
    bool Execute(int aTBID, bool OnlyTextChange);

    // The report-card areas that programs of the report-card family add to the area box.
    void AddReportCardAreas();
    // Whether a key typed into the code field is taken.
    static bool isCodeKey(QChar key);
    void btnOKClick();
    void btVariablenClick();
    void insertVariable(const QString& placeholder);
    void updateOK();

    QLineEdit* edSammlungID = nullptr;
    QLineEdit* edCode = nullptr;
    QLabel* lbGruppe = nullptr;
    QComboBox* cbBereich = nullptr;
    QComboBox* cbTBWertung = nullptr;
    QPlainTextEdit* edText = nullptr;
    QSpinBox* eFontSize = nullptr;
    QPushButton* btVariablen = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
    QMenu* pmnuVariablen = nullptr;
    QWidget* pnBottom = nullptr;

    // The text field's font size as the last dialog of this run left it; 0 before.
    static int lastFontSize;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildVariablesMenu();
    void setTextFontSize(int size);
    void applyScripted(const QVariantMap& values);
    bool confirmReplace();

    TQXTextbausteine& tb;
    int FTBID = NewModule;
};
