#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class FolderHandle;

// The rights of files and folders in a folder that several users share: whoever replaces or adds
// a file there, every user of the folder keeps the rights to it that they had. What a file system
// cannot keep (FAT, a share without Unix rights) it gives all users alike as the mount says; such
// a refusal is told, not hidden. Everything is done by handle, and no link is followed: a model
// that is a link counts as missing. The functions answer what could not be set, as a German
// sentence naming the file; empty when everything was set.
namespace FileRights {

// path, written to replace model, gets model's mode and group, and its owner where this process
// may set it (as the superuser). The group is set where the process may: as the superuser or a
// member of that group. A missing model, or one of another kind (a folder for a file): path is new
// in model's folder (fitNew).
QString takeOver(const QString& path, const QString& model);
// The open file or folder fd takes the rights of the entry model of the open folder; where model
// is missing, a link or of another kind, fd fits that folder as a new entry.
QString takeOverAt(int fd, int folder, const QByteArray& model, const QString& name = {});

// A new file or folder gets what its folder gives: the folder's read bits (for a folder also its
// search bits and its set-group-ID bit); the folder's write bits for the group and for others
// where the folder lets them write and is not sticky, as they could replace the file anyway; and
// the folder's group where allowed. folder: where path is to live, by default where it lies.
QString fitNew(const QString& path, const QString& folder = {});
QString fitNew(int fd, int folder, const QString& name = {});

// fresh, a folder written to replace model (or to take its place, where model is missing or a
// link): every entry in it takes over the rights of the entry of the same name and kind in model,
// the others fit their folders, each folder's contents before the folder itself and fresh last.
// Links in fresh are left alone. where: the folder model lies in (for a missing model).
QStringList takeOverTree(const FolderHandle& fresh, const FolderHandle& model, const FolderHandle& where);
QStringList takeOverTree(const QString& fresh, const QString& model);

} // namespace FileRights
