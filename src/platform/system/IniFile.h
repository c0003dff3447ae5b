#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "platform/system/AnsiText.h"

// An INI file with Windows semantics: sections and keys without regard to case,
// no escaping, values trimmed and one pair of enclosing quotes dropped on reading.
// The whole file is held in memory (at most TextFile::MaxBytes); lines this class
// does not touch (unknown sections and keys, comments, their order) are written
// back as they were read, in the encodings of AnsiText (a UTF-16 file stays UTF-16).
// UpdateFile() writes through a temporary file that replaces the old one, so a
// failed write leaves the old file intact. Changes still pending when the object is
// destroyed are written then (best effort).
class IniFile {
public:
    explicit IniFile(const QString& fileName);
    ~IniFile();
    IniFile(const IniFile&) = delete;
    IniFile& operator=(const IniFile&) = delete;

    QString fileName() const { return fileName_; }
    // The file exists but could not be read (unreadable, too large, or not text in an
    // encoding we know); UpdateFile() then refuses to overwrite it.
    bool readFailed() const { return readFailed_; }

    QString ReadString(const QString& section, const QString& key, const QString& defaultValue) const;
    void WriteString(const QString& section, const QString& key, const QString& value);
    int ReadInteger(const QString& section, const QString& key, int defaultValue) const;
    void WriteInteger(const QString& section, const QString& key, int value);
    bool ReadBool(const QString& section, const QString& key, bool defaultValue) const;
    void WriteBool(const QString& section, const QString& key, bool value);

    QStringList ReadSection(const QString& section) const;       // key names in file order
    QStringList ReadSections() const;                            // section names in file order
    QStringList ReadSectionValues(const QString& section) const; // "key=value" lines
    void EraseSection(const QString& section);
    void DeleteKey(const QString& section, const QString& key);
    bool SectionExists(const QString& section) const;
    bool ValueExists(const QString& section, const QString& key) const;

    bool UpdateFile();

private:
    struct Line {
        QString text;
        QString key;   // empty for comments, blank and unknown lines
        QString value;
    };
    struct Section {
        QString name;  // empty for the lines before the first section
        bool preamble = false;
        QString header;
        QList<Line> lines;
    };

    void load();
    void parse(const QString& text);
    QString serialize() const;
    int findSection(const QString& name) const;
    static int findKey(const Section& section, const QString& key);
    Section& sectionForWrite(const QString& name);

    QString fileName_;
    QList<Section> sections_;
    AnsiText::Encoding encoding_ = AnsiText::Encoding::Ansi;
    bool readFailed_ = false;
    bool dirty_ = false;
};
