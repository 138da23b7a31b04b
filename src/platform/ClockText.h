#pragma once
// The one "h:mm:ss" text of a second count, which every layer's time texts are made from.

#include <QString>

#include <cstdint>

// Hours (not wrapped at 24, with at least hourDigits digits), two-digit minutes and two-digit
// seconds. The hours and minutes are the floored quotients, so a negative count keeps the steps
// that give them (-5 reads -1:59:-05); callers that show no negative times clamp first.
QString clockText(int64_t seconds, int hourDigits = 1);
