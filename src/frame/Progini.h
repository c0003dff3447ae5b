#pragma once

// The program-wide settings of QXProgObj: backup reminder, data-folder code and folder, database
// name and backup folder. They live below the user key RegKeyUser, or in ProgIniFile in a
// portable run. ProgIniLoad also resolves and creates the data folder.
void ProgIniLoad();
void ProgIniSave();
