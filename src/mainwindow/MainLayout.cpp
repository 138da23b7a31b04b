/*
 * Computes where each main-window region goes, in twips, as plain arithmetic on a copy of the
 * regions. LayOut first applies the show switches, which set widths and shown flags. It then
 * places regions top to bottom and left to right, each from values already set earlier in the same
 * pass, so the order of the steps matters.
 */
#include "mainwindow/MainLayout.h"

namespace mainlayout {

namespace {

// These are the widths a show restores and the title height when displayed. They equal the design
// regions' values.
constexpr double kTreeWidth = 2535;
constexpr double kResizerWidth = 100;
constexpr double kInfoWidth = 3495;
constexpr double kTitleHeight = 375;

// A size the window would refuse is not set; the region keeps what it had.
void setWidth(Rect& r, double width)
{
    if (width >= 0)
        r.width = width;
}

void setHeight(Rect& r, double height)
{
    if (height >= 0)
        r.height = height;
}

} // namespace

const char* AreaName(Area area)
{
    static const char* const names[AreaCount] = {
        "picTitle",   "cToolbarHost1",  "picTitleProject", "picTitleList", "cTreeView1",
        "picResizer", "froTreeControl", "cGrid1",          "cGridInfo",    "picPlayer",
        "cSlider1",   "picList",        "tlbrList",        "froControl",   "picEmptyMsg",
    };
    return area >= 0 && area < AreaCount ? names[area] : "";
}

Regions DesignRegions()
{
    Regions r;
    r[picTitle] = {120, 120, 12615, 375};
    r[cToolbarHost1] = {120, 480, 11895, 600};
    r[picTitleProject] = {120, 1200, 2535, 255};
    r[picTitleList] = {2760, 1200, 9975, 255};
    r[cTreeView1] = {120, 1485, kTreeWidth, 4335};
    r[picResizer] = {2650, 1200, kResizerWidth, 20000};
    r[froTreeControl] = {120, 6000, 2535, 500};
    r[cGrid1] = {2760, 1485, 6855, 3255};
    r[cGridInfo] = {9720, 1440, 3495, 1455};
    r[picPlayer] = {9720, 3000, 3495, 1215};
    r[cSlider1] = {0, 80, 3285, 390};
    r[picList] = {2880, 4920, 50000, 400};
    r[tlbrList] = {0, 120, 2415, 495};
    r[froControl] = {2760, 5280, 10815, 1155};
    r[picEmptyMsg] = {4440, 2400, 3615, 735};
    // Every region starts shown, so a first pass with the tree switch at 0 hides the tree and the
    // splitter.
    r.shown.fill(true);
    return r;
}

Regions LayOut(const Regions& previous, const LayoutInput& in)
{
    Regions r = previous;
    if (in.minimised)
        return r;
    const double W = in.outerWidth;
    const double H = in.outerHeight;

    // The tree and its splitter come and go with the switch; a width the splitter gave is not
    // kept across a hide and show.
    if (r.shown[cTreeView1] && in.showListsTree == 0) {
        r[cTreeView1].width = 0;
        r[picResizer].width = 0;
        r.shown[cTreeView1] = false;
        r.shown[picResizer] = false;
    }
    if (!r.shown[cTreeView1] && in.showListsTree == 1) {
        r[cTreeView1].width = kTreeWidth;
        r[picResizer].width = kResizerWidth;
        r.shown[cTreeView1] = true;
        r.shown[picResizer] = true;
    }

    r.graphsShown = in.displayAudioGraph;
    r[picTitle].height = in.displayTitle ? kTitleHeight : 0;
    r.shown[picTitle] = in.displayTitle;
    r[cGridInfo].width = in.displayPlayer ? kInfoWidth : 0;
    r[picPlayer].width = in.displayPlayer ? kInfoWidth : 0;
    r.shown[cGridInfo] = in.displayPlayer;
    r.shown[picPlayer] = in.displayPlayer;

    Rect& title = r[picTitle];
    Rect& host = r[cToolbarHost1];
    Rect& tree = r[cTreeView1];
    Rect& grid = r[cGrid1];
    Rect& info = r[cGridInfo];
    Rect& player = r[picPlayer];

    // With the title hidden its height is 0, so the toolbar host moves up by 375.
    host.top = title.top + title.height + 40;
    r[picTitleProject].top = host.top + host.height;
    r[picTitleList].top = host.top + host.height;
    grid.top = host.top + host.height + r[picTitleList].height + 20;
    tree.top = grid.top;
    // Example: H 9000, tools frame 1155, list toolbar 495, host 600, title 375, status 300 and
    // caption strip 255 give 9000-1155-495-600-375-300-255-600 = 5220.
    setHeight(grid, H - r[froControl].height - r[tlbrList].height - host.height - title.height -
                        in.statusBarHeight - r[picTitleList].height - 600);
    setHeight(tree, grid.height + r[froControl].height - 60);
    r[picList].top = grid.top + grid.height;
    r[froTreeControl].top = tree.top + tree.height - 40;
    setWidth(r[froTreeControl], tree.width);
    r[froControl].top = r[picList].top + r[picList].height;

    title.left = 100;
    setWidth(title, W - 350);
    setWidth(host, title.width);
    tree.left = title.left + 20;
    // The grid overlaps the splitter by 40. With the tree hidden both widths are 0, so the grid
    // sits at 120 - 40 = 80.
    grid.left = tree.left + tree.width + r[picResizer].width - 40;
    r[picResizer].left = tree.left + tree.width + 20;
    setWidth(r[picTitleProject], tree.width);
    r[picTitleList].left = grid.left;
    r[picList].left = grid.left;
    r[froControl].left = grid.left;

    info.top = grid.top;
    setHeight(info, grid.height - player.height);
    // This must run after the player switch has set info.width.
    setWidth(grid, host.width - tree.width - info.width - 100);
    info.left = grid.left + grid.width;
    player.top = info.top + info.height;
    player.left = info.left;
    const double strips = info.width + grid.width;
    setWidth(r[picList], strips);
    setWidth(r[froControl], strips);
    setWidth(r[picTitleList], strips);

    r[cSlider1].left = 100;
    setWidth(r[cSlider1], player.width - r[cSlider1].left - 100);
    // Fractions stay: a grid at 2720 that is 6855 wide places the 3615-wide message at 2720 +
    // 3427.5 - 1807.5 = 4340.
    r[picEmptyMsg].left = grid.left + grid.width / 2 - r[picEmptyMsg].width / 2;
    return r;
}

double TreeSideDropWidth(const Regions& regions, double x)
{
    // Below 1000 the width clamps to 1000. Above it, the width is measured from the tree's left
    // edge less 120.
    if (x < 1000)
        return 1000;
    return regions[cTreeView1].left + x - 120;
}

double GridSideDropWidth(const Regions& regions, double x)
{
    // The tree's current right edge is added to x.
    return regions[cTreeView1].width + regions[cTreeView1].left + x - 60;
}

} // namespace mainlayout
