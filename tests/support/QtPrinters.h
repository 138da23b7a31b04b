/*
 * Google Test prints a QString as quoted text and a QByteArray as its size plus at most 64 bytes
 * in hex.
 */
#pragma once
// Readable Qt values in failure messages.

#include <QByteArray>
#include <QString>

#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QByteArray& b, std::ostream* os)
{
    *os << b.size() << " bytes: " << b.left(64).toHex(' ').toStdString();
}
