#pragma once
// How the main window opens the batch tool dialogs without linking the tools: the launch
// interface every batch tool dialog shares, and the service that creates one for a tool.
// The application registers the implementation at start-up; until then no tool dialog opens.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

class ItemsListModel;
class QDialog;
class QWidget;

// The batch tools the main window launches. The data CD maker serves the MP3 and the WMA CD
// maker commands.
enum class BatchTool {
    AudioConverter,
    DataCDMaker,
    CDRipper,
    ACMConverter,
    Joiner,
    Splitter,
    AudioCDMaker,
};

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
    // The sub-folder box, or the CD volume name box of the data CD maker.
    virtual void SetFolderName(const QString& name) = 0;
    virtual void SetTargetFormat(const QString& format) = 0;
    // The minutes bar and the data-size line of the audio CD maker.
    virtual void SetMinutesBar(int maximum, int value, bool tooBig) = 0;
    virtual void SetDataSizeText(const QString& text, bool bold) = 0;
    // The splitter's file.
    virtual void SetFileToSplit(const QString& path) = 0;
    // The ACM converter's codec source list and its text.
    virtual void SetCodecSources(const QStringList& entries, const QString& text) = 0;
    // The CD ripper's drive: the drive (letter and colon) of the CD node it was started on is
    // chosen and can no longer be changed.
    virtual void SelectDrive(const QString& drive) = 0;
    // The dialog's own rows (its grid cGrid1), and its current row.
    virtual ItemsListModel& Rows() = 0;
    virtual void SetCurrentRow(int row) = 0;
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
