#pragma once

#include <QIcon>

// The pictures of the document list: 0 the folder, 1 any file, 2 word processing,
// 3 spreadsheet, 4 web page, 5 PDF, 6 picture.
QIcon DocumentIcon(int index);
