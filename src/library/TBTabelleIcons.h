#pragma once

#include <QIcon>

// The pictures of the module table that the stock set lacks: the yellow star of marked modules
// and the copy command's two sheets.
namespace TBTabelleIcons {

QIcon star();
QIcon copy();

} // namespace TBTabelleIcons
