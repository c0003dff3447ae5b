/*
 * Keeps an INI file in memory as a list of sections, each with its raw header and raw lines, so
 * serialize writes untouched text back verbatim with CRLF endings. The constructor loads and
 * parses once. Reads look sections and keys up case-insensitively, taking the first match. Writes
 * edit the in-memory lines, rebuild only the changed line's text and set dirty_. UpdateFile, which
 * the destructor also calls while dirty, encodes the text in the encoding that was read and writes
 * it through AtomicFile, refusing whenever the file existed but could not be read.
 */
#include "platform/system/IniFile.h"

#include "platform/system/AtomicFile.h"
#include "platform/system/TextFile.h"

namespace {
bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// A line break inside a name or value would split it into lines of its own,
// able to add keys or sections; it is written as a blank instead.
QString singleLine(const QString& text)
{
    QString s = text;
    // CRLF is replaced first, so one line break becomes one blank rather than two.
    s.replace(QLatin1String("\r\n"), QLatin1String(" "));
    s.replace(QLatin1Char('\r'), QLatin1Char(' '));
    s.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return s;
}

bool isQuote(QChar c)
{
    return c == QLatin1Char('"') || c == QLatin1Char('\'');
}

// Like the Windows profile functions: one pair of equal quotes around the whole value
// is dropped ("PWAdmin="mein Wort"" reads mein Wort).
QString unquoted(const QString& value)
{
    // Only a matching pair is dropped: "\"ab\"" reads ab, while "'ab\"" and a single quote
    // character stay as they are.
    if (value.size() >= 2 && isQuote(value.front()) && value.back() == value.front())
        return value.mid(1, value.size() - 2);
    return value;
}

// A value that itself is enclosed in quotes gets one more pair, so it reads back unchanged.
QString quotedForWrite(const QString& value)
{
    // Example: the value "\"x\"" unquotes to x, which differs, so it is written as ""x"" and reads
    // back as "x"; a plain ab is written unchanged.
    return unquoted(value) == value ? value : QLatin1Char('"') + value + QLatin1Char('"');
}

bool parseInteger(const QString& text, int* value)
{
    const QString s = text.trimmed();
    bool ok = false;
    // Decimal is tried first, then hex after "$" or "0x": "$1F" gives 31, "0x10" gives 16. On
    // failure *value is left untouched.
    int v = s.toInt(&ok, 10);
    if (!ok && s.startsWith(QLatin1Char('$')))
        v = s.mid(1).toInt(&ok, 16);
    else if (!ok && s.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        v = s.mid(2).toInt(&ok, 16);
    if (ok)
        *value = v;
    return ok;
}
} // namespace

IniFile::IniFile(const QString& fileName)
    : fileName_(fileName)
{
    load();
}

IniFile::~IniFile()
{
    // The result is ignored; a failing write is lost here.
    if (dirty_)
        UpdateFile();
}

void IniFile::load()
{
    const TextFile::Content content = TextFile::read(fileName_);
    // The encoding is kept so UpdateFile writes the file back the way it was read.
    encoding_ = content.encoding;
    // A missing file leaves no sections and readFailed_ false, so UpdateFile may create the file.
    if (content.status == TextFile::Status::Missing)
        return;
    if (content.status != TextFile::Status::Ok) {
        // Marks the file as unreadable so UpdateFile will not overwrite its unknown content.
        readFailed_ = true;
        return;
    }
    parse(content.text);
}

void IniFile::parse(const QString& text)
{
    // Splitting on LF leaves an empty last element after a final line break; it is dropped, and
    // each row's CR is chopped, so LF and CRLF files parse alike.
    QStringList rows = text.split(QLatin1Char('\n'));
    if (!rows.isEmpty() && rows.last().isEmpty())
        rows.removeLast();
    Section current;
    // Lines before the first header go to a headerless preamble section, which is kept only if it
    // has lines.
    current.preamble = true;
    for (QString row : rows) {
        if (row.endsWith(QLatin1Char('\r')))
            row.chop(1);
        const QString trimmed = row.trimmed();
        const int close = trimmed.indexOf(QLatin1Char(']'));
        if (trimmed.startsWith(QLatin1Char('[')) && close > 0) {
            if (!current.preamble || !current.lines.isEmpty())
                sections_.append(current);
            // The raw row is kept as header, so text after "]" survives a write-back, though the
            // name ends at the first "]".
            current = Section{trimmed.mid(1, close - 1).trimmed(), false, row, {}};
            continue;
        }
        Line line{row, {}, {}};
        const int eq = trimmed.indexOf(QLatin1Char('='));
        // A key line needs a "=" after at least one character and no leading ";"; other rows are
        // kept with an empty key. Example: " a = b " gives key a and value b.
        if (!trimmed.startsWith(QLatin1Char(';')) && eq > 0) {
            line.key = trimmed.left(eq).trimmed();
            line.value = trimmed.mid(eq + 1).trimmed();
        }
        current.lines.append(line);
    }
    if (!current.preamble || !current.lines.isEmpty())
        sections_.append(current);
}

QString IniFile::serialize() const
{
    QString out;
    for (const Section& section : sections_) {
        if (!section.preamble)
            out += section.header + QLatin1String("\r\n");
        for (const Line& line : section.lines)
            out += line.text + QLatin1String("\r\n");
    }
    return out;
}

int IniFile::findSection(const QString& name) const
{
    for (int i = 0; i < sections_.size(); ++i)
        if (!sections_[i].preamble && sameName(sections_[i].name, name))
            return i;
    return -1;
}

int IniFile::findKey(const Section& section, const QString& key)
{
    for (int i = 0; i < section.lines.size(); ++i)
        if (!section.lines[i].key.isEmpty() && sameName(section.lines[i].key, key))
            return i;
    return -1;
}

IniFile::Section& IniFile::sectionForWrite(const QString& name)
{
    const int index = findSection(name);
    if (index >= 0)
        return sections_[index];
    // Before a new section is appended, a blank line is added unless the last section already ends
    // with one.
    if (!sections_.isEmpty()) {
        const Section& last = sections_.last();
        const QString lastText = last.lines.isEmpty() ? last.header : last.lines.last().text;
        if (!lastText.trimmed().isEmpty())
            sections_.last().lines.append(Line{});
    }
    const QString clean = singleLine(name).trimmed();
    sections_.append(Section{clean, false, QLatin1Char('[') + clean + QLatin1Char(']'), {}});
    return sections_.last();
}

QString IniFile::ReadString(const QString& section, const QString& key, const QString& defaultValue) const
{
    const int s = findSection(section);
    if (s < 0)
        return defaultValue;
    const int k = findKey(sections_[s], key);
    return k < 0 ? defaultValue : unquoted(sections_[s].lines[k].value);
}

void IniFile::WriteString(const QString& section, const QString& key, const QString& value)
{
    Section& target = sectionForWrite(section);
    const QString cleanValue = quotedForWrite(singleLine(value).trimmed());
    const int k = findKey(target, key);
    if (k >= 0) {
        Line& line = target.lines[k];
        line.value = cleanValue;
        // The line is rebuilt from the key as stored, so the file's spelling of the key is kept
        // but its original spacing is not.
        line.text = line.key + QLatin1Char('=') + cleanValue;
    } else {
        const QString cleanKey = singleLine(key).trimmed();
        int insertAt = 0;
        // A new key goes after the section's last key line, so trailing comments and blank lines
        // stay below it; with lines [a=1, b=2, blank] it is inserted at 2, and with no key lines
        // right after the header.
        for (int i = 0; i < target.lines.size(); ++i)
            if (!target.lines[i].key.isEmpty())
                insertAt = i + 1;
        target.lines.insert(insertAt, Line{cleanKey + QLatin1Char('=') + cleanValue, cleanKey, cleanValue});
    }
    dirty_ = true;
}

int IniFile::ReadInteger(const QString& section, const QString& key, int defaultValue) const
{
    int value = defaultValue;
    // A missing key yields an empty string, which fails to parse and leaves the default.
    parseInteger(ReadString(section, key, QString()), &value);
    return value;
}

void IniFile::WriteInteger(const QString& section, const QString& key, int value)
{
    WriteString(section, key, QString::number(value));
}

bool IniFile::ReadBool(const QString& section, const QString& key, bool defaultValue) const
{
    // Any nonzero integer reads true; an unparseable value gives the default.
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void IniFile::WriteBool(const QString& section, const QString& key, bool value)
{
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

QStringList IniFile::ReadSection(const QString& section) const
{
    QStringList keys;
    const int s = findSection(section);
    if (s >= 0)
        for (const Line& line : sections_[s].lines)
            if (!line.key.isEmpty())
                keys.append(line.key);
    return keys;
}

QStringList IniFile::ReadSections() const
{
    QStringList names;
    for (const Section& section : sections_)
        if (!section.preamble && !names.contains(section.name, Qt::CaseInsensitive))
            names.append(section.name);
    return names;
}

QStringList IniFile::ReadSectionValues(const QString& section) const
{
    QStringList values;
    const int s = findSection(section);
    if (s >= 0)
        for (const Line& line : sections_[s].lines)
            if (!line.key.isEmpty())
                values.append(line.key + QLatin1Char('=') + line.value);
    return values;
}

void IniFile::EraseSection(const QString& section)
{
    // Looks the name up again after each removal, since the file may hold that section more than
    // once.
    for (int s = findSection(section); s >= 0; s = findSection(section)) {
        sections_.removeAt(s);
        dirty_ = true;
    }
}

void IniFile::DeleteKey(const QString& section, const QString& key)
{
    const int s = findSection(section);
    if (s < 0)
        return;
    const int k = findKey(sections_[s], key);
    if (k < 0)
        return;
    // Only the first line with the key is removed.
    sections_[s].lines.removeAt(k);
    dirty_ = true;
}

bool IniFile::SectionExists(const QString& section) const
{
    return findSection(section) >= 0;
}

bool IniFile::ValueExists(const QString& section, const QString& key) const
{
    const int s = findSection(section);
    return s >= 0 && findKey(sections_[s], key) >= 0;
}

bool IniFile::UpdateFile()
{
    if (readFailed_)
        return false;
    if (!AtomicFile::writeAll(fileName_, AnsiText::encode(serialize(), encoding_)))
        return false;
    // dirty_ is cleared only after a successful write, so a failed one is retried by the
    // destructor.
    dirty_ = false;
    return true;
}
