#pragma once

#include "database/CategoryList.h"
#include "platform/system/TDateTime.h"

#include <QString>
#include <QStringList>

class IniFile;
class Query;
class TQXSchule;

// The settings of one database besides its events: the chronicle's title, the owner's
// address and the homepage transfer ("schule.ini"), the category list ("zeitbuch.ini"),
// the start date of new events and, in memory only, the main list's period and filter.
class TQXZeitbuch {
  public:
    TQXZeitbuch();

    // List state of the main window; memory only.
    QString FLTitle;
    TDateTime FLStartDatum = 0;
    TDateTime FLEndDatum = 0;
    QString FLKategorie;
    QString FLOrt;

    QString Bezeichnung;
    QString BNName1;
    QString BNName2;
    QString BNName3;
    QString BNStrasse;
    QString BNPLZ;
    QString BNOrt;
    QString BNTelefon;
    QString BNFax;
    QString BNEMail;
    QString BNInternet;
    QString BNArt;
    QString BNNummer;

    // Start date of the next new event: today at first, then that of the last saved event.
    TDateTime ADatum = 0;

    QString VorlageInternet;
    QString VorlageSchulnet;
    QString HTTP;
    QString FTPHost;
    QString FTPHostDir;
    QString FTPID;
    QString FTPPassword;
    bool FTPPassiv = false;
    qint32 HPFormat = 0;

    QString Datafile;   // "schule.ini" of the open database
    QString KategoFile; // "zeitbuch.ini" of the open database
    CategoryList Kategos;

    // Reads the three sections and copies the owner's address into the school data.
    void LoadData();
    // Writes the three sections; false when the folder is missing or the file could not be written.
    bool SaveData();
    // Writes only the keys whose values differ from before over the file as it is on disk now,
    // so what another program stored meanwhile under other keys stays; the fields then hold the
    // file's values. False when the folder is missing or the file could not be written.
    bool SaveDataChanges(const TQXZeitbuch& before);
    void LoadKatego();
    // Writes the list, one entry per line; false when the file could not be written.
    bool SaveKatego();
    // Writes the category file as it is on disk now together with this list's entries, less the
    // removed names, and takes the result as the list; false when it could not be written.
    bool SaveKategoChanges(const QStringList& removed);
    // Adds every category used in the event table; qy is the data module's general query.
    // Errors pass on to the caller.
    void UpdateKatego(Query& qy);

    // The owner's name lines, address, telephone, fax and number replace the school's.
    void CopyOwnerTo(TQXSchule& school) const;

    // The homepage of the school network's FTP server follows from the user name.
    void ApplySchulnetRule();

    static QStringList builtInCategories();

  private:
    struct Value {
        QString section;
        QString key;
        QString text;
    };
    // The keys of the three sections in the order they are written, with their values as text.
    QList<Value> values() const;
    void readFrom(const IniFile& ini);

    QString loadedKategoFile_;
};

// The FTP host of the public school network and the prefix of its homepage addresses.
inline constexpr const char* SchulnetFTPHost = "ftp.schulnetz.example";
inline constexpr const char* SchulnetHTTPPrefix = "schulen.schulnetz.example/";

// The one settings object; it exists between QXZeitbuchInitialization and QXZeitbuchFinalization.
extern TQXZeitbuch* QXZeitbuchObj;

void QXZeitbuchInitialization();
void QXZeitbuchFinalization();
