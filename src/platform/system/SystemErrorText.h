#pragma once

#include <QString>

// The reason the operating system gave (an errno value) in German words, for messages that end
// in it. The common causes have a text of their own; any other is named by its number.
namespace SystemErrorText {

QString of(int error);

} // namespace SystemErrorText
