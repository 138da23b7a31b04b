// The main window's layout pass on its own: the designed figures for this build and for the tree,
// title and player all shown, hidden parts, a tiny window, a minimised one, and the splitter.

#include "mainwindow/MainLayout.h"

#include <gtest/gtest.h>

using namespace mainlayout;

namespace {

// The regions as the window holds them at run time: the top toolbar host 740 high.
Regions runTime()
{
    Regions r = DesignRegions();
    r[cToolbarHost1].height = 740;
    return r;
}

LayoutInput window(double w, double h)
{
    LayoutInput in;
    in.outerWidth = w;
    in.outerHeight = h;
    in.statusBarHeight = 375;
    return in;
}

TEST(MainLayout, ThisBuildsDefaultsAtTheDefaultSize)
{
    const Regions r = LayOut(runTime(), window(13140, 7440));
    EXPECT_EQ(r[cToolbarHost1].top, 160);
    EXPECT_EQ(r[picTitleProject].top, 900);
    EXPECT_EQ(r[picTitleList].top, 900);
    EXPECT_EQ(r[cGrid1], (Rect{80, 1175, 12690, 3820}));
    EXPECT_EQ(r[cTreeView1].height, 4915);
    EXPECT_EQ(r[picList].top, 4995);
    EXPECT_EQ(r[froControl].top, 5395);
    EXPECT_EQ(r[froTreeControl].top, 6050);
    for (Area a : {picList, froControl, picTitleList})
        EXPECT_EQ(r[a].width, 12690) << AreaName(a);
    EXPECT_EQ(r[picEmptyMsg].left, 4617.5); // handed on unrounded
    EXPECT_EQ(r[picEmptyMsg].top, 2400);
    EXPECT_EQ(r[picTitle].height, 0);
    EXPECT_EQ(r[picTitle].width, 12790);
    EXPECT_EQ(r[cToolbarHost1].width, 12790);
    // Hidden with no width: the tree, the splitter, the title, the info column.
    for (Area a : {cTreeView1, picResizer, picTitle, cGridInfo, picPlayer}) {
        EXPECT_FALSE(r.shown[a]) << AreaName(a);
        if (a != picTitle) {
            EXPECT_EQ(r[a].width, 0) << AreaName(a);
        }
    }
    EXPECT_FALSE(r.graphsShown);
}

TEST(MainLayout, TreeTitleAndPlayerShown)
{
    LayoutInput in = window(13140, 7440);
    in.showListsTree = 1;
    in.displayTitle = true;
    in.displayPlayer = true;
    in.displayAudioGraph = true;
    const Regions r = LayOut(runTime(), in);
    EXPECT_EQ(r[cToolbarHost1].top, 535);
    EXPECT_EQ(r[picTitleProject].top, 1275);
    EXPECT_EQ(r[picTitleList].top, 1275);
    EXPECT_EQ(r[cGrid1], (Rect{2715, 1550, 6660, 3445}));
    EXPECT_EQ(r[cTreeView1], (Rect{120, 1550, 2535, 3445 + 1155 - 60}));
    EXPECT_EQ(r[picResizer].left, 2675);
    EXPECT_EQ(r[picResizer].width, 100);
    EXPECT_EQ(r[cGridInfo], (Rect{9375, 1550, 3495, 2230}));
    EXPECT_EQ(r[picPlayer], (Rect{9375, 3780, 3495, 1215}));
    // The player panel's bottom edge is level with the grid's.
    EXPECT_EQ(r[picPlayer].top + r[picPlayer].height, r[cGrid1].top + r[cGrid1].height);
    for (Area a : {picList, froControl, picTitleList})
        EXPECT_EQ(r[a].width, 10155) << AreaName(a);
    EXPECT_EQ(r[cSlider1].left, 100);
    EXPECT_EQ(r[cSlider1].width, 3295);
    EXPECT_EQ(r[picTitle], (Rect{100, 120, 12790, 375}));
    EXPECT_EQ(r[picTitleProject].width, 2535);
    EXPECT_EQ(r[froTreeControl].width, 2535);
    for (Area a : {cTreeView1, picResizer, picTitle, cGridInfo, picPlayer})
        EXPECT_TRUE(r.shown[a]) << AreaName(a);
    EXPECT_TRUE(r.graphsShown);
}

TEST(MainLayout, EachSettingMovesWhatItShould)
{
    const Regions base = LayOut(runTime(), window(13140, 7440));

    // The title strip pushes the top toolbar, the captions and the tops of tree and grid down by
    // 375; tree and grid lose as much, and the strips under the grid stay.
    LayoutInput titled = window(13140, 7440);
    titled.displayTitle = true;
    const Regions t = LayOut(base, titled);
    EXPECT_TRUE(t.shown[picTitle]);
    EXPECT_EQ(t[cToolbarHost1].top - base[cToolbarHost1].top, 375);
    EXPECT_EQ(t[picTitleList].top - base[picTitleList].top, 375);
    EXPECT_EQ(t[cGrid1].top - base[cGrid1].top, 375);
    EXPECT_EQ(t[cGrid1].height - base[cGrid1].height, -375);
    EXPECT_EQ(t[cTreeView1].height - base[cTreeView1].height, -375);
    EXPECT_EQ(t[picList].top, base[picList].top);
    EXPECT_EQ(t[froControl].top, base[froControl].top);

    // The player gives its 3495 twips back to the grid when turned off.
    LayoutInput player = window(13140, 7440);
    player.displayPlayer = true;
    const Regions p = LayOut(base, player);
    EXPECT_EQ(base[cGrid1].width - p[cGrid1].width, 3495);
    const Regions back = LayOut(p, window(13140, 7440));
    EXPECT_EQ(back[cGrid1].width, base[cGrid1].width);
    EXPECT_FALSE(back.shown[picPlayer]);

    // The graphs follow their setting alone.
    LayoutInput graphs = window(13140, 7440);
    graphs.displayAudioGraph = true;
    EXPECT_TRUE(LayOut(base, graphs).graphsShown);
    EXPECT_FALSE(base.shown[cGridInfo]);
}

TEST(MainLayout, AMinimisedWindowIsNotLaidOut)
{
    const Regions before = LayOut(runTime(), window(13140, 7440));
    LayoutInput in = window(3000, 1000);
    in.minimised = true;
    in.displayTitle = true;
    const Regions after = LayOut(before, in);
    EXPECT_EQ(after.rect, before.rect);
    EXPECT_EQ(after.shown, before.shown);
    // Restored, the pass runs again.
    EXPECT_NE(LayOut(before, window(9000, 6000))[cGrid1], before[cGrid1]);
}

TEST(MainLayout, SizesBelowZeroKeepTheirOldValues)
{
    const Regions before = LayOut(runTime(), window(13140, 7440));
    // A window far too small for the bars: heights and widths that would be negative stay.
    const Regions tiny = LayOut(before, window(200, 300));
    EXPECT_EQ(tiny[cGrid1].height, before[cGrid1].height);
    EXPECT_EQ(tiny[cGrid1].width, before[cGrid1].width);
    EXPECT_EQ(tiny[picTitle].width, before[picTitle].width);
    EXPECT_EQ(tiny[cToolbarHost1].width, before[cToolbarHost1].width);
    // The following steps go on with the kept values.
    EXPECT_EQ(tiny[picList].top, tiny[cGrid1].top + tiny[cGrid1].height);
    EXPECT_EQ(tiny[froTreeControl].top, tiny[cTreeView1].top + tiny[cTreeView1].height - 40);
    EXPECT_EQ(tiny[cGridInfo].left, tiny[cGrid1].left + tiny[cGrid1].width);
    for (const Rect& r : tiny.rect) {
        EXPECT_GE(r.width, 0);
        EXPECT_GE(r.height, 0);
    }

    // A tree so wide that the grid would have no width: the grid keeps its width, its left still
    // follows the tree, and the info column sits at the new left plus the kept width.
    LayoutInput in = window(13140, 7440);
    in.showListsTree = 1;
    in.displayPlayer = true;
    Regions wide = LayOut(runTime(), in);
    const double keptWidth = wide[cGrid1].width;
    wide[cTreeView1].width = 20000;
    const Regions r = LayOut(wide, in);
    EXPECT_EQ(r[cGrid1].width, keptWidth);
    EXPECT_EQ(r[cGrid1].left, 120 + 20000 + 100 - 40);
    EXPECT_EQ(r[cGridInfo].left, r[cGrid1].left + keptWidth);
    EXPECT_EQ(r[picPlayer].left, r[cGridInfo].left);
}

TEST(MainLayout, TheTreeSwitchHidesAndShowsTreeAndSplitter)
{
    LayoutInput on = window(13140, 7440);
    on.showListsTree = 1;
    Regions r = LayOut(runTime(), on);
    r[cTreeView1].width = 4000; // dragged wider
    r = LayOut(r, on);
    EXPECT_EQ(r[cTreeView1].width, 4000); // kept while shown
    r = LayOut(r, window(13140, 7440));
    EXPECT_FALSE(r.shown[cTreeView1]);
    EXPECT_FALSE(r.shown[picResizer]);
    EXPECT_EQ(r[cTreeView1].width, 0);
    EXPECT_EQ(r[picResizer].width, 0);
    EXPECT_EQ(r[cGrid1].left, 80); // tree left 120 - 40
    r = LayOut(r, on);
    EXPECT_EQ(r[cTreeView1].width, 2535); // the dragged width is not kept across a hide
    EXPECT_EQ(r[picResizer].width, 100);
}

TEST(MainLayout, SplitterDropRules)
{
    Regions r = LayOut(runTime(), [] {
        LayoutInput in = window(13140, 7440);
        in.showListsTree = 1;
        return in;
    }());
    ASSERT_EQ(r[cTreeView1].left, 120);
    const struct {
        double x;
        double treeSide;
        double gridSide;
    } cases[] = {
        {0, 1000, 2535 + 60},      {300, 1000, 2535 + 360},   {999, 1000, 2535 + 1059},
        {1000, 1000, 2535 + 1060}, {1500, 1500, 2535 + 1560}, {-50, 1000, 2535 + 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(TreeSideDropWidth(r, c.x), c.treeSide);
        EXPECT_EQ(GridSideDropWidth(r, c.x), c.gridSide);
    }
}

TEST(MainLayout, AreaNamesAreTheWidgetsNames)
{
    EXPECT_STREQ(AreaName(picTitle), "picTitle");
    EXPECT_STREQ(AreaName(cGrid1), "cGrid1");
    EXPECT_STREQ(AreaName(picEmptyMsg), "picEmptyMsg");
    EXPECT_STREQ(AreaName(AreaCount), "");
}

} // namespace
