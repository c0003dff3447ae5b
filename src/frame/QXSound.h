#pragma once

#include <QString>

// Sounds on; set by QXSoundInitialization and never changed afterwards.
extern bool SoundOn;

// Start-up of the sound module.
void QXSoundInitialization();

// Plays the named wave resource of the program. The program carries none, so a
// name plays nothing, and no default beep stands in for it.
void PlayWaveResource(const QString& Name, bool Loop);

// The sound of a message: the named wave resource, or the system beep when no
// name is given.
void QXMessageSound(const QString& ASound);

// Number of system beeps sounded in this run.
int QXSystemBeepCount();
