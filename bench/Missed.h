#pragma once

// The mark after a printed target whose measured figure missed it.
inline const char* missedMark(bool met)
{
    return met ? "" : "  MISSED";
}
