#pragma once
// The main window's layout pass without widgets: from the window's outer size, the display
// settings and the regions as they stand, where every region goes. All lengths are twips. The
// window applies the result (frmMain::applyLayout); the tests check it against worked figures.

#include <array>
#include <cstdint>

namespace mainlayout {

// The regions the pass places, by the names the window gives their widgets.
enum Area : int {
    picTitle,
    cToolbarHost1,
    picTitleProject,
    picTitleList,
    cTreeView1,
    picResizer,
    froTreeControl,
    cGrid1,
    cGridInfo,
    picPlayer,
    cSlider1,
    picList,
    tlbrList,
    froControl,
    picEmptyMsg,
    AreaCount
};
const char* AreaName(Area area);

// Twips; fractions survive (a centred region may sit on a half twip).
struct Rect {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
    bool operator==(const Rect&) const = default;
};

struct Regions {
    std::array<Rect, AreaCount> rect{};
    std::array<bool, AreaCount> shown{};
    // The two level graphs inside the player panel.
    bool graphsShown = true;
    Rect& operator[](Area a) { return rect[a]; }
    const Rect& operator[](Area a) const { return rect[a]; }
};

// The regions as the window is designed, before any pass: every region shown, the tree 2535 wide.
Regions DesignRegions();

struct LayoutInput {
    double outerWidth = 0; // the window's outer size, frame and caption included
    double outerHeight = 0;
    bool minimised = false;
    int32_t showListsTree = 0; // the feature switch: 1 shows the tree and the splitter
    bool displayTitle = false;
    bool displayPlayer = false;
    bool displayAudioGraph = false;
    double statusBarHeight = 0; // the status bar places itself; only its height is read
};

// One pass. The heights that the pass reads but never writes (the top toolbar host, the list
// toolbar, the tools frame, the caption strips, the player panel) come from `previous`. A width or
// height that would fall below zero leaves that region's old value, and the steps after it go on
// with it. A minimised window is returned unchanged.
Regions LayOut(const Regions& previous, const LayoutInput& input);

// The splitter's two drop rules: the tree's new width for a drop at x (twips, in the receiving
// control's own coordinates) on the tree side (at least 1000) or on the grid side (no bound).
double TreeSideDropWidth(const Regions& regions, double x);
double GridSideDropWidth(const Regions& regions, double x);

// The window frame that the pass's margins were made for: the outer size of a window whose client
// area is w x h is w + kFrameWidth by h + kFrameHeight. With it the title strip keeps 100 twips
// on either side and the tools frame ends 50 twips above the status bar, whatever frame the
// desktop draws.
constexpr double kFrameWidth = 150;
constexpr double kFrameHeight = 465;

} // namespace mainlayout
