#pragma once

#include <QStringView>

// The characters of a text as Unicode counts them (code points), where QString::size() counts
// UTF-16 units: a character outside the Basic Multilingual Plane, such as an emoji, is one
// character, not two. A low surrogate counts as the second half of a pair, so a pair split
// between two pieces of a text is one character, however the pieces are counted.
qsizetype codePointCount(QStringView text);
