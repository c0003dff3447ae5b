#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <cerrno>
#include <functional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/system/SystemErrorText.h"
#include "platform/system/TrustedPath.h"
#include "support/TempDir.h"

namespace {

constexpr uid_t Nobody = 65534;

// The errno of opening path's file, 0 when it opened.
int openError(const QString& path, TrustedPath::Last last = TrustedPath::Last::NoFollow)
{
    const int fd = TrustedPath::openFile(path, O_RDONLY, 0, last);
    if (fd < 0)
        return errno;
    ::close(fd);
    return 0;
}

} // namespace

// A link is followed only where nobody but the superuser and this user can have put it: in a
// folder of theirs that nobody else may write, or, in a sticky folder of theirs, a link of their
// own. Anywhere else (a shared database folder, a folder of another user) the walk ends with ELOOP,
// on the way as at the last part; a last part that is a link is never opened as a file.
TEST(TrustedPath, FollowsALinkOnlyWhereNobodyElseCanHavePutIt)
{
    ASSERT_EQ(::geteuid(), 0u) << "other users' links and folders are made by the superuser";
    struct Case {
        const char* name;
        mode_t folderMode;
        uid_t folderOwner;
        uid_t linkOwner;
        bool followed;
    };
    const Case cases[] = {
        {"a private folder of our own", 0700, 0, 0, true},
        {"a folder others may read", 0755, 0, 0, true},
        {"a folder others may write", 0777, 0, 0, false},
        {"a folder the group may write", 0775, 0, 0, false},
        {"a sticky folder, our own link", 01777, 0, 0, true},
        {"a sticky folder, another user's link", 01777, 0, Nobody, false},
        {"another user's folder", 0755, Nobody, Nobody, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TempDir dir;
        const QString target = dir.write(QStringLiteral("ziel/datei"), "inhalt");
        const QString folder = dir.file(QStringLiteral("ordner"));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString link = folder + QStringLiteral("/verweis");
        ASSERT_TRUE(QFile::link(dir.file(QStringLiteral("ziel")), link));
        ASSERT_EQ(::lchown(QFile::encodeName(link).constData(), c.linkOwner, c.linkOwner), 0);
        ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), c.folderOwner, c.folderOwner), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), c.folderMode), 0);

        EXPECT_EQ(openError(link + QStringLiteral("/datei")), c.followed ? 0 : ELOOP); // on the way
        EXPECT_EQ(openError(link, TrustedPath::Last::Follow), c.followed ? 0 : ELOOP);
        const QString fileLink = folder + QStringLiteral("/dateiverweis");
        ASSERT_TRUE(QFile::link(target, fileLink));
        EXPECT_EQ(openError(fileLink), ELOOP); // the last part itself: never
        const int opened = TrustedPath::openFolder(link);
        EXPECT_EQ(opened >= 0, c.followed);
        if (opened >= 0)
            ::close(opened);
    }
}

// A trusted link may lead on into a folder where the next link is not trusted.
TEST(TrustedPath, EveryLinkOnTheWayIsJudgedWhereItLies)
{
    const TempDir dir;
    dir.write(QStringLiteral("geheim/datei"), "geheim");
    const QString shared = dir.file(QStringLiteral("geteilt"));
    ASSERT_TRUE(QDir().mkpath(shared));
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 0777), 0);
    ASSERT_TRUE(QFile::link(dir.file(QStringLiteral("geheim")), shared + QStringLiteral("/hinaus")));
    ASSERT_TRUE(QFile::link(shared, dir.file(QStringLiteral("daten"))));
    EXPECT_EQ(openError(dir.file(QStringLiteral("daten/hinaus/datei"))), ELOOP);
    EXPECT_EQ(openError(dir.file(QStringLiteral("geheim/datei"))), 0);
}

TEST(SystemErrorText, NamesTheCommonCausesAndTheNumberOfAnyOther)
{
    const QList<QPair<int, const char*>> cases{
        {EACCES, "Es fehlt die Berechtigung."},
        {ENOSPC, "Der Datenträger ist voll."},
        {EDQUOT, "Der Datenträger ist voll."},
        {EROFS, "Der Datenträger ist schreibgeschützt."},
        {ENOENT, "Die Datei oder der Ordner wurde nicht gefunden."},
        {ELOOP, "Der Pfad führt über eine symbolische Verknüpfung; ihr wird nicht gefolgt."},
        {ENXIO, "Unter diesem Namen liegt keine gewöhnliche Datei."},
        {EISDIR, "Unter diesem Namen besteht ein Ordner."},
        {EEXIST, "Unter diesem Namen besteht bereits eine Datei oder ein Ordner."},
        {EIO, "Der Datenträger kann nicht gelesen oder beschrieben werden."},
        {ENOLCK, "Das Dateisystem kann keine Sperre setzen."},
        {EPROTO, "Fehler 71 des Betriebssystems."},
    };
    for (const auto& [error, text] : cases)
        EXPECT_EQ(SystemErrorText::of(error), QString::fromUtf8(text)) << error;
}
