#pragma once
// Colours as the settings store them: decimal numbers of the form 0x00BBGGRR.

#include <QColor>

#include <cstdint>

inline QColor VbColorToQColor(long long vbColor)
{
    const auto v = uint32_t(vbColor);
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

inline int32_t QColorToVbColor(const QColor& c)
{
    return int32_t(uint32_t(c.red()) | uint32_t(c.green()) << 8 | uint32_t(c.blue()) << 16);
}
