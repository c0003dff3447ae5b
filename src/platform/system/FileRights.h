#pragma once

#include <QString>

// The rights of files and folders in a folder that several users share: whoever replaces or adds
// a file there, every user of the folder keeps the rights to it that they had. What a file system
// cannot keep (FAT, a share without Unix rights) it gives all users alike as the mount says; such
// a refusal is left as it is. Nothing of this applies on Windows, where a new file inherits its
// folder's rights.
namespace FileRights {

// path, written to replace model, gets model's mode and group, and its owner where this process
// may set it (as the superuser). The group is set where the process may: as the superuser or a
// member of that group. A missing model: path is new in model's folder (fitNew).
void takeOver(const QString& path, const QString& model);

// A new file or folder gets what its folder gives: the folder's read bits (for a folder also its
// search bits and its set-group-ID bit); the folder's write bits for the group and for others
// where the folder lets them write and is not sticky, as they could replace the file anyway; and
// the folder's group where allowed. folder: where path is to live, by default where it lies.
void fitNew(const QString& path, const QString& folder = {});
void fitNew(int fd, const QString& folder);

// fresh, a folder written to replace model (or to take its place, where model is missing): the
// folder and every entry in it take over the rights of the entry of the same name and kind in
// model; the others fit their folders.
void takeOverTree(const QString& fresh, const QString& model);

} // namespace FileRights
