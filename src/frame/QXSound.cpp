/*
 * An empty sound name sounds the system beep and counts it in a file-local tally that
 * QXSystemBeepCount reports; a named sound goes to PlayWaveResource, which ignores its arguments.
 */
#include "frame/QXSound.h"

#include <QApplication>

bool SoundOn = false;

namespace {
int systemBeeps = 0;
}

void QXSoundInitialization()
{
    SoundOn = true;
}

void PlayWaveResource(const QString& Name, bool Loop)
{
    Q_UNUSED(Name);
    Q_UNUSED(Loop);
}

void QXMessageSound(const QString& ASound)
{
    if (!ASound.isEmpty()) {
        PlayWaveResource(ASound, false);
        return;
    }
    ++systemBeeps;
    QApplication::beep();
}

int QXSystemBeepCount()
{
    return systemBeeps;
}
