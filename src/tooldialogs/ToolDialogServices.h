#pragma once
// How the main window offers and opens the batch tool dialogs without linking the tools: the
// commands each tool offers (published as the tool registers at start-up), the request a command
// hands its tool, the launch interface every batch tool dialog shares, and the service that creates
// one for a tool. The application registers the implementation at start-up; until then no tool
// dialog opens and no tool is offered.

#include <QString>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <vector>

class ItemsListModel;
class QDialog;
class QWidget;

// A batch tool's id: a name no other tool uses. The tools the program ships with are named here
// (the data CD maker serves the MP3 and the WMA CD maker commands); a tool added later names its
// own in its folder: `constexpr BatchTool kNormaliser{"Normaliser"};`.
struct BatchTool {
    const char* name = "";

    static const BatchTool AudioConverter;
    static const BatchTool DataCDMaker;
    static const BatchTool CDRipper;
    static const BatchTool ACMConverter;
    static const BatchTool Joiner;
    static const BatchTool Splitter;
    static const BatchTool AudioCDMaker;

    friend bool operator==(BatchTool a, BatchTool b) { return std::strcmp(a.name, b.name) == 0; }
    friend bool operator<(BatchTool a, BatchTool b) { return std::strcmp(a.name, b.name) < 0; }
};
inline constexpr BatchTool BatchTool::AudioConverter{"AudioConverter"};
inline constexpr BatchTool BatchTool::DataCDMaker{"DataCDMaker"};
inline constexpr BatchTool BatchTool::CDRipper{"CDRipper"};
inline constexpr BatchTool BatchTool::ACMConverter{"ACMConverter"};
inline constexpr BatchTool BatchTool::Joiner{"Joiner"};
inline constexpr BatchTool BatchTool::Splitter{"Splitter"};
inline constexpr BatchTool BatchTool::AudioCDMaker{"AudioCDMaker"};

// What a tool's command hands it. The main window runs the checks of the kind and builds the
// request the same way for every tool of that kind.
enum class ToolLaunchKind {
    // The marked rows of the shown list: an items list is selected, it has rows (none: the
    // add-files command runs instead) and enough of them are marked.
    MarkedRows,
    // The list's current row, marked or not, after the same checks as MarkedRows.
    CurrentRow,
    // The tracks of the selected CD drive node, each with its mark; some must be marked.
    CDTracks,
};

struct ToolLaunchRequest {
    QString command;  // the command's key
    QString format;   // the target format the command asks for; empty: the tool's own
    QString listName; // the selected node's caption made a safe file name
    QString drive;    // CDTracks: the drive (letter and colon) of the node
    const ItemsListModel* rows = nullptr; // the rows the main window shows
    int currentRow = 0;                   // the grid's current row; may be no row of `rows`
};

// A command a batch tool offers in the main window: its row of the command table (key, menu
// caption and picture, the feature switch), its places in the Tools popup and on the tools
// toolbar, its buttons, and what its launch hands the tool.
struct ToolOffer {
    BatchTool tool;
    const char* key = nullptr;     // the command key, also its buttons' key
    const char* caption = nullptr; // of its menu item
    int image = -1;                // in the menu image list
    // The switch that offers it (offered when it is 1); nullptr: always offered.
    const int32_t* offeredBy = nullptr;
    // Places in the Tools popup and on the tools toolbar: ascending, in groups of ten (a
    // separator stands before a group). 0: not there.
    int menuPlace = 0;
    int barPlace = 0;
    const char* barCaption = nullptr; // its tools-toolbar button
    int barImage = -1;                // in the toolbar's own image list
    int mainTool = -1;                // the MainTool value that makes it the main tool
    const char* mainCaption = nullptr;
    int mainImage = -1;
    ToolLaunchKind launch = ToolLaunchKind::MarkedRows;
    // "Mark the items to <verb>." when too few are marked; with fewestMarked above 1 and fewer
    // marked than that, "Nothing to <verb>."
    const char* verb = nullptr;
    int fewestMarked = 1;
    const char* format = nullptr; // handed as the request's format
};

namespace detail {
inline std::vector<const ToolOffer*>& publishedToolOffers()
{
    static std::vector<const ToolOffer*> offers;
    return offers;
}
} // namespace detail

// The offers published so far, in no particular order (places order them).
inline std::span<const ToolOffer* const> toolOffers()
{
    return detail::publishedToolOffers();
}
// The offer of a command key, compared exactly; nullptr for none.
inline const ToolOffer* toolOfferFor(const QString& key)
{
    for (const ToolOffer* offer : toolOffers()) {
        if (key == QLatin1String(offer->key))
            return offer;
    }
    return nullptr;
}
// Publishes a tool's offers to the main window, as its registration at start-up does before the
// main window builds its menus. An offer replaces one published earlier under its key, so a tool
// registered again is offered once.
inline void publishToolOffers(std::span<const ToolOffer> offers)
{
    std::vector<const ToolOffer*>& published = detail::publishedToolOffers();
    for (const ToolOffer& offer : offers) {
        const auto same = std::find_if(published.begin(), published.end(), [&](const ToolOffer* p) {
            return std::strcmp(p->key, offer.key) == 0;
        });
        if (same == published.end())
            published.push_back(&offer);
        else
            *same = &offer;
    }
}

// What a launcher sets on a freshly loaded tool dialog before showing it. A dialog without the
// control concerned ignores the call.
class ToolDialogLaunch {
public:
    virtual ~ToolDialogLaunch() = default;
    virtual QDialog* dialog() = 0;
    // The title label, and the window caption from it.
    virtual void SetTitle(const QString& title) = 0;
    // lblFilesToConvert.
    virtual void SetCountLine(const QString& text) = 0;
    // g_ltmrItemSecsTotal: the seconds the dialog's time-left estimate starts from.
    virtual void SetTotalSeconds(int32_t seconds) = 0;
    virtual int32_t TotalSeconds() const = 0;
    // The status panels keyed "Total Size" and "Total Time".
    virtual void SetPanelText(const QString& key, const QString& text) = 0;
    // The sub-folder box, or what a tool names after the list in its place.
    virtual void SetFolderName(const QString& name) = 0;
    virtual void SetTargetFormat(const QString& format) = 0;
    // The dialog's own rows (its grid cGrid1), and its current row.
    virtual ItemsListModel& Rows() = 0;
    virtual void SetCurrentRow(int row) = 0;
    // The tool sets itself up from what its command hands it: through the setters above, and
    // its own class's for what only it shows.
    virtual void SetUpFrom(const ToolLaunchRequest& request) = 0;
};

class ToolDialogServices {
public:
    virtual ~ToolDialogServices() = default;
    // The tool's dialog created afresh (its load has run) and owned by owner; nullptr for a tool
    // that has not registered.
    virtual std::unique_ptr<ToolDialogLaunch> CreateToolDialog(BatchTool tool, QWidget* owner) = 0;
};

namespace detail {
inline ToolDialogServices* g_toolDialogServices = nullptr;
} // namespace detail

// The registered tool dialogs, or nullptr.
inline ToolDialogServices* toolDialogServices()
{
    return detail::g_toolDialogServices;
}
inline void setToolDialogServices(ToolDialogServices* services)
{
    detail::g_toolDialogServices = services;
}
