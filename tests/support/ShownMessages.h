#pragma once

#include "platform/widgets/UserDoor.h"

#include <QStringList>

// The texts of the messages shown at the user door so far, forms left out.
inline QStringList shownMessageTexts()
{
    QStringList texts;
    for (const UserDoor::Prompt& prompt : UserDoor::shown()) {
        if (!prompt.kind.startsWith(QLatin1String("form:")))
            texts.append(prompt.text);
    }
    return texts;
}
