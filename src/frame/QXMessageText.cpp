/*
 * Defines the shared scratch string for message content; QXProgFinalization clears it.
 */
#include "frame/QXMessageText.h"

QString QXMessageText;
