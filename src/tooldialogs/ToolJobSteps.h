#pragma once
// Steps the batch tools' jobs take alike whatever component does their work (the target format
// handed to the component is jobs/RowOutput.h's, the tags jobs/ConversionRows.h's): the file name
// of a row, the tray balloon and the busy pointer.

#include "components/audio/OutputTargetMembers.h"
#include "core/Formats.h"
#include "itemlists/ItemsListModel.h"
#include "itemlists/ListItem.h"
#include "jobs/JobQuestions.h"
#include "jobs/RowOutput.h"
#include "jobs/ToolJob.h"
#include "settings/FormatRecords.h"
#include "tooldialogs/TagTokens.h"

#include <QString>

#include <functional>
#include <type_traits>

// The output file name of a row by the job's pattern and target caption.
QString RowFileName(const ItemsListModel& rows, int row, const QString& pattern,
                    const QString& targetCaption);

// A job's end in the main window's tray ("Done.", "Aborted.").
void ShowJobBalloon(const QString& text);

// The hourglass as one absolute state, as rows set it and progress clears it, never a stack of
// cursors; cleared when it goes.
class BusyPointer {
public:
    ~BusyPointer() { set(false); }
    void set(bool busy);

private:
    bool m_busy = false;
};

class QComboBox;
class QPlainTextEdit;
class QProgressBar;
class QWidget;

// An empty line after an earlier job's lines, so each job's lines stand apart.
void SeparateJobLog(QPlainTextEdit* log);

// The start of a job's log: an empty line after an earlier job's lines, and the destination put
// into its history.
void BeginJobLog(QPlainTextEdit* log, QComboBox* destination);

// The log line of an item that failed: "Error: <text>(<code>)".
QString JobErrorLine(int32_t code, const QString& text);

// The count line over the bars: "Files: <row>/<rows>".
QString FilesCountText(int row, int rows);

// A window's handlers for its job's events; a handler may be one the window inherits. The job's
// one end goes to the handler of its kind.
template <class Window>
void ConnectToolJob(ToolJob* job, Window* window,
                    void (std::type_identity_t<Window>::*progress)(int32_t),
                    void (std::type_identity_t<Window>::*notice)(const QString&),
                    void (std::type_identity_t<Window>::*done)(),
                    void (std::type_identity_t<Window>::*error)(int32_t, const QString&),
                    void (std::type_identity_t<Window>::*aborted)())
{
    QObject::connect(job, &ToolJob::Progress, window, progress);
    if (notice)
        QObject::connect(job, &ToolJob::Notice, window, notice);
    QObject::connect(job, &ToolJob::Ended, window,
                     [window, done, error, aborted](const ToolJob::Result& result) {
                         switch (result.end) {
                         case WorkerJob::End::Done:
                             (window->*done)();
                             break;
                         case WorkerJob::End::Error:
                             (window->*error)(result.code, result.text);
                             break;
                         case WorkerJob::End::Aborted:
                             (window->*aborted)();
                             break;
                         }
                     });
}

// The window caption while an item runs: the item's and the whole job's percentages.
QString ProgressCaption(const QProgressBar* current, const QProgressBar* total);

// The job's questions put through the program's presenter, over `owner`.
class PresenterQuestions : public JobQuestions {
public:
    explicit PresenterQuestions(QWidget* owner) : m_owner(owner) {}
    int Ask(const QString& text, int style) override;
    int AskWithTitle(const QString& title, const QString& text, int style) override;

private:
    QWidget* m_owner;
};

// The overwrite question of a job, asked over `owner`.
OverwriteAnswer AskOverwrite(const QString& path, QWidget* owner,
                             const std::function<void(const QString&)>& log);
