// The one h:mm:ss text: hour widths, hours past a day and past two digits, and negative counts.

#include "platform/ClockText.h"

#include <gtest/gtest.h>

#include <cstdint>

TEST(ClockText, HoursMinutesSeconds)
{
    const struct {
        int64_t seconds;
        int hourDigits;
        const char* text;
    } cases[] = {
        {0, 1, "0:00:00"},
        {0, 2, "00:00:00"},
        {59, 1, "0:00:59"},
        {65, 2, "00:01:05"},
        {3599, 1, "0:59:59"},
        {3600, 1, "1:00:00"},
        {3725, 2, "01:02:05"},
        {90061, 1, "25:01:01"},
        {90061, 2, "25:01:01"},
        {360005, 2, "100:00:05"},
        {int64_t(INT32_MAX), 1, "596523:14:07"},
        // Floored hours and minutes, truncated seconds: the steps as they come.
        {-5, 1, "-1:59:-05"},
        {-3600, 1, "-1:00:00"},
        {-3661, 2, "-02:58:-01"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(clockText(c.seconds, c.hourDigits), QString::fromLatin1(c.text))
            << c.seconds << " " << c.hourDigits;
}
