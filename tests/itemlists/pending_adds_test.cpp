// Files that wait for a list being read go to the list they came for, in their order, or are
// dropped with a word once another node is selected.

#include "itemlists/PendingAdds.h"

#include <gtest/gtest.h>

namespace {

TEST(PendingListAdds, WhatCameForAnotherListIsDroppedWithAWord)
{
    const QString rock = "/l/Rock.flst", jazz = "/l/Jazz.flst";
    const struct {
        const char* name;
        QString selected;
        DroppedAddsWord word;
        QVector<QStringList> left;
    } cases[] = {
        {"the same list",
         rock,
         {"1 not added", "1 file was not added: the Items List it came for is no longer selected."},
         {{"/a.wav", "/b.wav"}, {}, {"/c.wav"}}},
        {"another list",
         jazz,
         {"3 not added",
          "3 files were not added: the Items List they came for is no longer selected."},
         {{"/j.wav"}}},
        {"a root",
         "##MAINITEMS/l/",
         {"4 not added",
          "4 files were not added: the Items List they came for is no longer selected."},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PendingAdds pending;
        pending.add(rock, {"/a.wav", "/b.wav"});
        pending.add(rock, {});
        pending.add(jazz, {"/j.wav"});
        pending.add(rock, {"/c.wav"});
        EXPECT_EQ(pending.keepOnlyFor(c.selected), c.word);
        // A second look finds nothing more to drop.
        EXPECT_EQ(pending.keepOnlyFor(c.selected), DroppedAddsWord());
        QVector<QStringList> left;
        while (!pending.isEmpty())
            left << pending.takeFirst();
        EXPECT_EQ(left, c.left);
    }

    PendingAdds same;
    same.add(rock, {"/a.wav"});
    same.add(rock, {});
    EXPECT_EQ(same.keepOnlyFor(rock), DroppedAddsWord());
    EXPECT_FALSE(same.isEmpty());
    PendingAdds dialog;
    dialog.add(rock, {});
    EXPECT_EQ(dialog.keepOnlyFor(jazz),
              DroppedAddsWord({"Not opened", "\"Add Files\" was not opened: the Items List it was "
                                             "chosen for is no longer selected."}));
    EXPECT_TRUE(dialog.isEmpty());
}

} // namespace
