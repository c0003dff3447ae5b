#pragma once

#include <QDialog>
#include <QStringList>

#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabWidget;

// " Zeitbuch- und Programmeinstellungen": the owner's data and the chronicle's title, the
// category list and the FTP access data of the homepage transfer of the open database.
// Renaming and deleting a category change the events at once; the other values are stored on
// OK, only those changed here, over what the settings files hold by then.
class TfrmOptions : public QDialog {
    Q_OBJECT
public:
    explicit TfrmOptions(QWidget* parent = nullptr);

    // True when closed with OK and the values were stored. Scripted: the answer "&OK" closes
    // with OK, anything else cancels; a map answer sets the controls named by its keys first
    // and names the button under "button".
    bool execute();

    void btKategoNewClick();
    void btKategoChangeClick();
    void btKategoDeleteClick();
    void btKategoUpdateClick();
    void lbKategorienClick();

    QTabWidget* pgcOptions = nullptr;
    QWidget* tsBenutzer = nullptr;
    QWidget* tsKategorien = nullptr;
    QWidget* tsHomepage = nullptr;
    QLineEdit* edName1 = nullptr;
    QLineEdit* edname2 = nullptr;
    QLineEdit* edstrasse = nullptr;
    QLineEdit* edPLZ = nullptr;
    QLineEdit* edOrt = nullptr;
    QLineEdit* edTelefon = nullptr;
    QLineEdit* edFAx = nullptr;
    QLineEdit* edEMail = nullptr;
    QLineEdit* edInternet = nullptr;
    QComboBox* edBenutzerArt = nullptr;
    QLineEdit* edVWNummer = nullptr;
    QLineEdit* edBezeichnung = nullptr;
    QListWidget* lbKategorien = nullptr;
    QPushButton* btKategoNew = nullptr;
    QPushButton* btKategoChange = nullptr;
    QPushButton* btKategoDelete = nullptr;
    QPushButton* btKategoUpdate = nullptr;
    QLineEdit* edFTPHost = nullptr;
    QLineEdit* edFTPHostDir = nullptr;
    QLineEdit* edFTPID = nullptr;
    QLineEdit* edFTPPassword = nullptr;
    QCheckBox* cbFTPPassiv = nullptr;
    QRadioButton* rbHTML = nullptr;
    QRadioButton* rbPHP = nullptr;
    QRadioButton* rbSQLite = nullptr;
    QPushButton* btOK = nullptr;
    QPushButton* btCancel = nullptr;

private:
    void nameControls();
    bool answerScripted(const QVariant& answer);
    QWidget* createOwnerPage();
    QWidget* createCategoryPage();
    QWidget* createHomepagePage();
    void loadControls();
    void storeControls();
    bool storeSettings();
    void fillCategories();
    QString selectedCategory() const;
    // Runs a rename or delete of the events; a failure shows the engine's message and leaves the
    // list as it was, a success notes the removed name, refills the list and says done.
    void changeCategories(const std::function<void()>& change, const QString& removed, const QString& done);
    // Refreshes the event table; a refresh error is shown.
    void refreshEvents();

    // Names renamed away or deleted here; the category file loses them on OK.
    QStringList removed_;
};
