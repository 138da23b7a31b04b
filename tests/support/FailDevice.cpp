/*
 * Passes reads and writes through to the inner device until m_passed reaches m_failAfter, then
 * answers -1; both directions draw on one shared count. Opening unbuffered keeps QIODevice from
 * reading ahead, so the count follows what callers actually request.
 */
#include "FailDevice.h"

namespace testsupport {

FailDevice::FailDevice(QIODevice* inner, qint64 failAfterBytes)
    : m_inner(inner), m_failAfter(failAfterBytes)
{
}

bool FailDevice::open(OpenMode mode)
{
    return QIODevice::open(mode | QIODevice::Unbuffered);
}

qint64 FailDevice::allowance(qint64 wanted)
{
    if (m_failAfter < 0)
        return wanted;
    const qint64 left = m_failAfter - m_passed;
    if (wanted > left) {
        // Set already for a short transfer, so a caller that stops there can say why.
        setErrorString(openMode() & WriteOnly ? QStringLiteral("No space left on device")
                                              : QStringLiteral("Input/output error"));
    }
    // Example: with a limit of 100 and 90 passed, a 20-byte request gets 10 and the next gets -1.
    return left <= 0 ? -1 : qMin(wanted, left);
}

qint64 FailDevice::readData(char* data, qint64 maxSize)
{
    const qint64 n = allowance(maxSize);
    if (n < 0)
        return -1;
    const qint64 got = m_inner->read(data, n);
    // Only bytes the inner device really moved are counted; its -1 leaves the count as it was.
    if (got > 0)
        m_passed += got;
    return got;
}

qint64 FailDevice::writeData(const char* data, qint64 size)
{
    const qint64 n = allowance(size);
    if (n < 0)
        return -1;
    const qint64 put = m_inner->write(data, n);
    if (put > 0)
        m_passed += put;
    return put;
}

} // namespace testsupport
