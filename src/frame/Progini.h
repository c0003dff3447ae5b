#pragma once

#include <QString>

class TQXProg;

// The program-wide settings of QXProgObj: backup reminder, data-folder code and folder, database
// name and backup folder. They live below the user key RegKeyUser, or in ProgIniFile in a
// portable run. ProgIniLoad also resolves and creates the data folder.
void ProgIniLoad();
// The data folder that the program object's data-folder code chooses ("S" or empty: the
// standard folder, "P" the program's, "E" the documents', "A" DataDirA); any other code keeps
// the current one. Empty when that folder cannot be determined.
QString DataDirOfCode(const TQXProg& prog);
void ProgIniSave();
