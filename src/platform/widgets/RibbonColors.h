#pragma once

#include <QColor>

// The light look of the ribbon: a white tab strip over a pale body,
// thin grey lines between groups and a soft blue for hover and press.
namespace RibbonColors {

inline QColor strip() { return QColor(0xff, 0xff, 0xff); }
inline QColor body() { return QColor(0xf5, 0xf6, 0xf7); }
inline QColor line() { return QColor(0xd5, 0xd8, 0xdc); }
inline QColor text() { return QColor(0x26, 0x2a, 0x2f); }
inline QColor caption() { return QColor(0x5f, 0x66, 0x6e); }
inline QColor disabledText() { return QColor(0xa4, 0xa9, 0xaf); }
inline QColor hover() { return QColor(0xdd, 0xec, 0xf8); }
inline QColor hoverBorder() { return QColor(0xa9, 0xcd, 0xea); }
inline QColor pressed() { return QColor(0xbf, 0xdc, 0xf3); }
inline QColor pressedBorder() { return QColor(0x7f, 0xb4, 0xdf); }
inline QColor accent() { return QColor(0x00, 0x73, 0xb8); }

} // namespace RibbonColors
