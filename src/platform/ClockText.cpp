/*
 * Formats a signed second count as "h:mm:ss" from floored quotients, zero-padding each field and
 * putting any minus sign before the padding.
 */
#include "platform/ClockText.h"

#include <cstdlib>

namespace {

QString digits(int64_t n, int width)
{
    const QString text = QString::number(std::llabs(n)).rightJustified(width, QLatin1Char('0'));
    return n < 0 ? QLatin1Char('-') + text : text;
}

int64_t floorDiv(int64_t a, int64_t b)
{
    int64_t q = a / b;
    // Rounds toward minus infinity: floorDiv(-5, 60) is -1, not 0.
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

} // namespace

QString clockText(int64_t seconds, int hourDigits)
{
    const int64_t h = floorDiv(seconds, 3600);
    const int64_t m = floorDiv(seconds, 60) - 60 * h;
    return digits(h, hourDigits) + QLatin1Char(':') + digits(m, 2) + QLatin1Char(':') +
           digits(seconds % 60, 2);
}
