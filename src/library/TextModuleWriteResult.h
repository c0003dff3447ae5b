#pragma once

#include <QString>
#include <QStringList>

// What an exchange file writer did: whether the file now stands complete under its name, why
// not, and the modules it left out or could not write completely (each named with its reason, German).
struct TextModuleWriteResult {
    bool written = false;
    QString error;
    QStringList problems; // modules left out or not written completely
};
