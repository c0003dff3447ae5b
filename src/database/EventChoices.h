#pragma once

#include <QString>
#include <QStringList>

// The distinct values of one field of the event table, in German order, for a choice box;
// empty without an open, readable table (typing a value into the box still works).
QStringList EventChoices(const QString& field);
