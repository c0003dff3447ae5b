#pragma once

#include "platform/archive/ZipArchive.h"
#include "platform/dataset/PresenceLock.h"
#include "platform/system/FolderHandle.h"

#include <QString>
#include <QStringList>

#include <functional>

class Session;

// The restore of a ZIP backup into a data folder, without any window. The archive is checked
// before anything is written: every entry must lie inside one top folder, the database folder,
// whose name must be a database name; the unpacked size must be plausible for the packed size
// (UnpackLimit) and fit into the free space. The archive is then extracted into a temporary
// folder of our own inside the data folder, and only when every entry arrived, is on the disk,
// its event table opens as one of this program and reads whole, and every other table file
// (".dat") of the database folder is a sound table of this program too, does it replace the
// database folder of that name; a cancelled or failed run leaves the old database and its
// documents as they were, and no folder of its own. From the first step to the last rename it
// holds the database exclusively: while another program has it open, nothing is done.
class DBZipRestore {
public:
    static constexpr int MaxEntries = 200000;
    // Temporary folders in the data folder start with this; being hidden, no list shows them.
    static constexpr const char* TempPrefix = ".zbrestore-";

    // A ".bkp" file (in any letter case) is the engine's own backup, anything else a ZIP backup.
    static bool isEngineBackup(const QString& fileName);

    // The archive comment is the backup's identity. Accepted: the comment is the program's own
    // backup code. Update: the archive of an older version of the sibling program, restored
    // after the update note (its title in updateTitle). Refused: anything else.
    enum class Identity { Accepted, Update, Refused };
    static Identity identity(const QString& programCode, const QString& comment, QString* updateTitle = nullptr);

    // Opens and checks the archive. False when it is no valid ZIP archive, holds no entry inside
    // a database folder, or holds entries outside that one folder; error() then says why.
    bool open(const QString& archiveFile);
    const QString& databaseName() const { return dbName_; }
    const QString& comment() const { return archive_.comment(); }
    const QString& error() const { return error_; }
    qint64 unpackedSize() const { return unpacked_; }

    // The unpacked size is plausible for the archive's size and fits into the free space of
    // dataDir; false with error() otherwise.
    bool checkSize(const QString& dataDir);

    // The session whose passwords open an encrypted event table of the backup (its callback may
    // ask); without one only a table without a password can be restored.
    void setSession(Session* session) { session_ = session; }

    enum class Outcome { Done, Cancelled, Failed };
    // Checks the size as checkSize does, extracts into a temporary folder inside dataDir, checks
    // that the event table opens and reads whole (an encrypted one with a password of the
    // session) and then replaces dataDir/<database>.
    // progress answering false cancels. Stale journal files of the engine are not restored.
    // Databases an interrupted restore left missing are put back first (recovered() names them).
    Outcome restore(const QString& dataDir, const std::function<bool(const ZipProgress&)>& progress = {});
    const QStringList& recovered() const { return recovered_; }
    // After Done: what the user should know although the database is restored (rights that could
    // not be given to the other users, a folder that could not be synced). Empty when all went well.
    const QStringList& warnings() const { return warnings_; }

private:
    bool fail(const QString& message);
    Outcome failed(const QString& message);
    bool checkEntries(const QList<ZipEntry>& entries);
    bool holdDatabase(const FolderHandle& data, PresenceLock* hold);
    bool checkDatabase(const QString& folder);
    void takeOverRights(const FolderHandle& data, const FolderHandle& restored);
    bool replaceDatabase(const FolderHandle& data, const FolderHandle& temp, const FolderHandle& restored,
                         PresenceLock& hold);
    void removeTemporary(const FolderHandle& data, const QString& tempName, const FolderHandle& temp);

    ZipArchive archive_;
    QString file_;
    QString dbName_;
    QString error_;
    QStringList recovered_;
    QStringList warnings_;
    Session* session_ = nullptr;
    qint64 unpacked_ = 0;
};
