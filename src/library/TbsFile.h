#pragma once

#include "library/TQXTextbaustein.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The module list file (.tbs): the header string "Textbausteine - V1", a list of items of six
// values each (TQXTextbaustein::TBS_Save) and the closing string "ENDE".
namespace TbsFile {

// A file larger than this is refused unread: its texts would take up to twice as much memory.
inline constexpr qint64 MaxBytes = 64 * 1024 * 1024;
inline constexpr int MaxModules = 1000000;

// UnknownContent: a list of items, none of them of a known kind.
enum class Status { Ok, Missing, Unreadable, TooLarge, BadHeader, Broken, UnknownContent };

struct Content {
    QList<TQXTextbaustein> modules; // empty unless status is Ok
    bool unknownItems = false;      // items of the wrong kind were left out
    Status status = Status::Ok;
    QString message; // German; empty for Ok and for Missing, which an import passes over silently
};

// The bytes of a file holding the modules in their order, leaving out those whose Bereich is "*DEL*".
QByteArray serialize(const QList<TQXTextbaustein>& modules);
// Creates the file's folder when missing and replaces the file only once the new one is
// complete. On failure error (when given) names the cause.
bool write(const QString& fileName, const QList<TQXTextbaustein>& modules, QString* error = nullptr);

// Items of the wrong kind are left out and reading goes on after their bytes; a wrong header,
// a wrong value outside an item, a truncated file or a list of nothing but such items refuse
// the whole file.
Content parse(QByteArrayView bytes, qsizetype maxModules = MaxModules);
Content read(const QString& fileName, qint64 maxBytes = MaxBytes);

} // namespace TbsFile
