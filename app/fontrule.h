#pragma once

// The application font's point size for a primary screen of this width.
inline int applicationPointSize(int screenWidthPx)
{
    return screenWidthPx / 170;
}
