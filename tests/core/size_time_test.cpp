// Size and time texts, date values and file times.

#include "core/SizeTime.h"

#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Pins the decimal separator for a test and puts the test main's default back afterwards.
class LocaleScope {
public:
    explicit LocaleScope(const QLocale& locale) : m_old(QLocale()) { QLocale::setDefault(locale); }
    ~LocaleScope() { QLocale::setDefault(m_old); }

private:
    QLocale m_old;
};

} // namespace

TEST(SizeTexts, FormatBytes)
{
    const std::pair<double, const char*> cases[] = {
        {0, "0 bytes"},
        {999, "999 bytes"},
        {1000, "0.98 KB"},
        {10240, "10.0 KB"},
        {102400, "100 KB"},
        {1022976, "999 KB"},
        {1022977, "0.98 MB"},
        {1048576, "1.00 MB"},
        {1152, "1.13 KB"},  // 1.125 exactly: halves go away from zero in "0.00"
        {102912, "100 KB"}, // 100.5 KB: halves go to even in the whole-number form
        {103936, "102 KB"}, // 101.5 KB
        {1047527424, "999 MB"},
        {1047527425, "0.98 GB"},
        {5.0 * 1099511627776.0, "5.00 TB"},
        {std::ldexp(1.0, 70), "1.00 ZB"},
        {std::ldexp(1.0, 80) * 3, "3.00 YB"},
        {std::ldexp(1.0, 80) * 2000, "2000 YB"},
    };
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(FormatBytes(bytes), QString::fromLatin1(text)) << bytes;
}

TEST(SizeTexts, FormatSizeNumber)
{
    const std::pair<double, const char*> cases[] = {
        {9.999, "10.00"}, {99.96, "100.0"}, {100.5, "100"},  {101.5, "102"}, {999, "999"},
        {0.125, "0.13"},  {10.25, "10.3"},  {1.005, "1.01"}, {0, "0.00"},    {12345.6, "12346"},
    };
    for (const auto& [x, text] : cases)
        EXPECT_EQ(FormatSizeNumber(x), QString::fromLatin1(text)) << x;
}

TEST(SizeTexts, FormatSizeCurrency)
{
    const std::pair<int64_t, const char*> cases[] = {
        {-1, ""},
        {0, "0"},
        {5, "5.00"},
        {512, "512"},
        {999, "999"},
        {1000, "0.98 KB"},
        {1023000, "999 KB"},
        {1023999, "1000 KB"},
        {1024000, "0.98 MB"},
        {102912, "101 KB"}, // 100.5 KB: halves away from zero in every form
        {5LL << 40, "5.00 TB"},
        {3LL << 30, "3.00 GB"},
        // Sizes are 64-bit: totals beyond 2 GiB are not cut off, and TB stays the last unit.
        {int64_t(3) << 31, "6.00 GB"},
        {int64_t(2000) << 40, "2000 TB"},
    };
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(FormatSizeCurrency(bytes), QString::fromLatin1(text)) << bytes;
}

TEST(SizeTexts, RegionalDecimalSeparator)
{
    LocaleScope german(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(FormatBytes(1000), QStringLiteral("0,98 KB"));
    EXPECT_EQ(FormatSizeCurrency(5), QStringLiteral("5,00"));
    EXPECT_EQ(FormatBytes(123456789012.0), QStringLiteral("115 GB"));
}

TEST(TimeTexts, FormatSecondsAndBack)
{
    const std::pair<int32_t, const char*> cases[] = {
        {0, "0:00:00"},      {59, "0:00:59"},     {65, "0:01:05"},
        {3599, "0:59:59"},   {3600, "1:00:00"},   {3723, "1:02:03"},
        {86399, "23:59:59"}, {90061, "25:01:01"}, {360000, "100:00:00"},
    };
    for (const auto& [secs, text] : cases) {
        EXPECT_EQ(FormatSeconds(secs), QString::fromLatin1(text)) << secs;
        EXPECT_EQ(TimeToSeconds(QString::fromLatin1(text)), secs) << text;
    }
    for (int32_t s : {1, 61, 7322, 43199, 86400, 2147483647})
        EXPECT_EQ(TimeToSeconds(FormatSeconds(s)), s) << s;
}

TEST(TimeTexts, TimeToSecondsReadsTimesOfDayNumbersAndJunk)
{
    const std::pair<const char*, int32_t> cases[] = {
        {"00:00:00", 0},
        {"23:59:59", 86399},
        {"03:45", 13500}, // two parts of a time of day: hours and minutes
        {"2:30:00 PM", 52200},
        {"12:00:01 AM", 1},
        {"0.5", 43200}, // a plain number is a date value: its time of day
        {"1.25", 21600},
        {"", 0},
        {"abc", 0},
        {"a:b:c", 0},
        {"12:34", 45240},
        {"45:99", 0},        // neither a time of day nor three parts
        {"1:02:03.5", 3724}, // halves to even
        {"1:02:02.5", 3722},
        {"99999999:00:00", 0}, // beyond a 32-bit count
    };
    for (const auto& [text, secs] : cases)
        EXPECT_EQ(TimeToSeconds(QString::fromLatin1(text)), secs) << text;
}

TEST(DateValues, FileTimesAndDatesAgree)
{
    EXPECT_EQ(DateTimeToDate(QDateTime(QDate(1899, 12, 30), QTime(0, 0))), 0.0);
    EXPECT_EQ(DateTimeToDate(QDateTime(QDate(1900, 1, 1), QTime(18, 0))), 2.75);
    EXPECT_EQ(DateTimeToDate(QDateTime(QDate(1899, 12, 29), QTime(6, 0))), -1.25);
    const QDateTime when(QDate(2024, 2, 29), QTime(13, 45, 7));
    EXPECT_EQ(DateToDateTime(DateTimeToDate(when)), when);

    // 1 January 1601 is file time 0; 1 January 1970 is 116444736000000000.
    EXPECT_EQ(DateToDateTime(FileTimeToDate(FILETIME{})),
              QDateTime(QDate(1601, 1, 1), QTime(0, 0)));
    const uint64_t epoch = 116444736000000000ULL;
    const FILETIME ft{uint32_t(epoch & 0xFFFFFFFF), uint32_t(epoch >> 32)};
    EXPECT_EQ(DateToDateTime(FileTimeToDate(ft)), QDateTime(QDate(1970, 1, 1), QTime(0, 0)));
    const FILETIME back = DateTimeToFileTime(QDateTime(QDate(1970, 1, 1), QTime(0, 0)));
    EXPECT_EQ(back.dwLowDateTime, ft.dwLowDateTime);
    EXPECT_EQ(back.dwHighDateTime, ft.dwHighDateTime);
    // Fractions of a second round to the nearest second.
    const FILETIME late{uint32_t((epoch + 6000000) & 0xFFFFFFFF),
                        uint32_t((epoch + 6000000) >> 32)};
    EXPECT_EQ(DateToDateTime(FileTimeToDate(late)), QDateTime(QDate(1970, 1, 1), QTime(0, 0, 1)));
}

TEST(DateValues, GetFileCreationDateMatchesStat)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.mp3"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    EXPECT_EQ(GetFileCreationDate(dir.filePath(QStringLiteral("missing"))), 0.0);
    EXPECT_EQ(GetFileCreationDate(dir.path()), 0.0);

    // stat(1) is the independent witness: birth time when the file system keeps one, else the
    // last modification.
    QProcess stat;
    stat.start(QStringLiteral("stat"), {QStringLiteral("-c"), QStringLiteral("%W %Y"), path});
    ASSERT_TRUE(stat.waitForFinished(10000));
    const QStringList fields = QString::fromLatin1(stat.readAllStandardOutput()).split(' ');
    ASSERT_EQ(fields.size(), 2);
    qint64 secs = fields[0].toLongLong();
    if (secs <= 0)
        secs = fields[1].trimmed().toLongLong();
    const QDateTime expected = QDateTime::fromSecsSinceEpoch(secs).toLocalTime();
    const QDateTime got = DateToDateTime(GetFileCreationDate(path));
    EXPECT_LE(std::llabs(got.secsTo(QDateTime(expected.date(), expected.time()))), 1)
        << got.toString().toStdString() << " vs " << expected.toString().toStdString();

    DateValue c = -7, a = -7, w = -7;
    EXPECT_TRUE(GetFileTimes(dir.filePath(QStringLiteral("missing")), c, a, w, true));
    EXPECT_EQ(c, -7.0);
    EXPECT_FALSE(GetFileTimes(path, c, a, w, false));
    EXPECT_GT(c, 40000.0);
    EXPECT_GE(w, c - 1.0 / 86400);
}
