// The external program's command line of the end of a job: its tokens, filled in from the last
// row of the items grid.

#include "core/AppModes.h"
#include "mainwindow/NoticeApp.h"

#include <gtest/gtest.h>

TEST(NoticeApp, TokensAreReplacedEverywhereWithExactCaseAndNoQuotes)
{
    const NoticeAppRow row{"My Song.mp3", "3.2 MB", "00:03:25", "12/10/2024 09:05:07"};
    const QString app = g_sProductName + " " + g_sVersion;
    const struct {
        QString line;
        QString expected;
    } cases[] = {
        {"", ""},
        {"/usr/bin/notify [PROG_NAME] [PROG_VERSION]", "/usr/bin/notify " + app},
        {"p [FILE_RECORDED] [FILE_RECORDED]", "p My Song.mp3 My Song.mp3"},
        {"p \"[FILE_RECORDED]\" [FILE_SIZE] [FILE_TIME_LENGTH] [FILE_CREATED]",
         "p \"My Song.mp3\" 3.2 MB 00:03:25 12/10/2024 09:05:07"},
        {"p [file_size] [OTHER]", "p [file_size] [OTHER]"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExpandNoticeAppTokens(c.line, row), c.expected) << c.line.toStdString();
    // A value that holds a token of a later step gets it filled in too, as the steps run in turn.
    EXPECT_EQ(ExpandNoticeAppTokens("[FILE_RECORDED]", {"[FILE_SIZE]", "9 KB", "", ""}), "9 KB");
}
