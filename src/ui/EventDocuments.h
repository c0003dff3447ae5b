#pragma once

#include <QString>
#include <QStringList>

// The document folder of one event: "Dokumente/<ID without braces>/" inside the database
// folder, the file chosen in it, and the file operations on it. Without a current event
// (no ID, or no absolute database folder) every path is empty and nothing acts.
class EventDocuments {
  public:
    enum class RenameResult { Unchanged, Renamed, InvalidName, TargetExists, Failed };

    // The ID without "{" and "}", made safe as one file name.
    static QString folderName(const QString& eventId);
    // The picture of a list entry by the file's extension (0 is the root "Datenordner").
    static int pictureIndex(const QString& fileName);
    // A name typed for renaming: not empty, no "/", "\\" or "..", no control characters.
    static bool isValidNewName(const QString& entered);
    // The typed name with the extension of currentName in place of its own.
    static QString withExtensionOf(const QString& entered, const QString& currentName);

    void setEvent(const QString& eventId, const QString& dbDir);
    void clear();

    QString eventId() const { return m_eventId; }
    QString docDirName() const { return m_docDirName; }
    QString docDir() const { return m_docDir; }
    QString docFile() const { return m_docFile; }
    QString docFileName() const;

    // The names of the files in the folder (hidden ones too, no folders), unsorted.
    QStringList fileNames() const;
    // Chooses a file of the folder by name; an empty name chooses none.
    void select(const QString& fileName);
    bool folderExists() const;
    bool fileExists() const;

    // Where an inserted file goes: the folder + its name, today's date in front when asked.
    QString targetFor(const QString& source, bool prefixDate) const;
    // Creates the folder and copies source to target; false when that failed.
    bool store(const QString& source, const QString& target) const;
    RenameResult rename(const QString& entered);
    bool removeFile();
    bool saveCopy(const QString& target) const;

  private:
    QString m_eventId;
    QString m_docDirName;
    QString m_docDir;
    QString m_docFile;
};
