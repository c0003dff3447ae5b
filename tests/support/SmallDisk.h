#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStorageInfo>
#include <QString>

#include <sys/mount.h>

// A file system of its own for one test, mounted over a folder; needs the right to mount, which
// the test run of the build has (it runs as root).
class SmallDisk {
  public:
    SmallDisk(const QString& folder, int kib) : folder_(folder)
    {
        QDir().mkpath(folder);
        const QByteArray options = "size=" + QByteArray::number(kib) + "k,mode=0755";
        mounted_ =
            ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, options.constData()) == 0;
    }
    ~SmallDisk()
    {
        if (mounted_)
            ::umount2(QFile::encodeName(folder_).constData(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }
    // Fills the disk up to keepKib of free room.
    void fillUpTo(int keepKib) const
    {
        QFile ballast(folder_ + QStringLiteral("/ballast"));
        ASSERT_TRUE(ballast.open(QIODevice::WriteOnly));
        const qint64 room = QStorageInfo(folder_).bytesAvailable() - qint64(keepKib) * 1024;
        ASSERT_GT(room, 0);
        ASSERT_EQ(ballast.write(QByteArray(room, 'x')), room);
    }

  private:
    QString folder_;
    bool mounted_ = false;
};
