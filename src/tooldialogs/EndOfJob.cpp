/*
 * Carries out the end-of-job actions: a real set of actions forwards to the sound output, the file
 * browser, a direct program start and the turn-off countdown, and a replaceable pointer picks that
 * set or an installed one. DoEndEvents runs the steps in a fixed order against whichever set it is
 * given.
 */
#include "tooldialogs/EndOfJob.h"

#include "components/media/SoundOutput.h"
#include "core/FileFunctionsWidgets.h"
#include "core/frmTurnOff.h"
#include "platform/DesktopOpener.h"

#include <QProcess>

namespace {
class RealEndOfJobActions : public EndOfJobActions {
public:
    void PlaySound(const QString& file) override { sndPlaySound(file, SND_ASYNC); }
    void OpenFolder(QWidget* owner, const QString& folder) override { ShellOpen(owner, folder); }
    void RunProgram(const QString& commandLine) override
    {
        // Split as a command line and started directly: no shell ever reads item names.
        QStringList arguments = QProcess::splitCommand(commandLine);
        // An empty or blank command line starts nothing, silently.
        if (arguments.isEmpty())
            return;
        const QString program = arguments.takeFirst();
        platform::startProgram(program, arguments);
    }
    void TurnOffCountdown(int seconds) override { StartTurnOffCountdown(seconds); }
};

RealEndOfJobActions g_realActions;
EndOfJobActions* g_actions = nullptr;
} // namespace

EndOfJobActions& endOfJobActions()
{
    return g_actions ? *g_actions : g_realActions;
}

void setEndOfJobActions(EndOfJobActions* replacement)
{
    g_actions = replacement;
}

void DoEndEvents(const EventsWhenDone& events, const EndOfJobInput& input, QWidget* owner,
                 EndOfJobActions& actions)
{
    if (events.chkPlaySound)
        actions.PlaySound(input.soundFile);
    if (input.eraseWorkFiles)
        input.eraseWorkFiles();
    if (input.eject && input.ejectBeforeFolder)
        input.eject();
    if (events.chkOpenDestFolder) {
        // With findFolder set, an empty answer means no folder and the step is skipped; without
        // it, input.folder is opened even when empty.
        const QString folder = input.findFolder ? input.findFolder() : input.folder;
        if (!folder.isEmpty() || !input.findFolder)
            actions.OpenFolder(owner, folder);
    }
    if (events.chkNoticeApp)
        actions.RunProgram(input.commandLine);
    // With ejectBeforeFolder false, the eject comes after the program start and before the
    // countdown.
    if (input.eject && !input.ejectBeforeFolder)
        input.eject();
    // A failed item suppresses only the countdown; the earlier steps have already run.
    if (!input.itemFailed && events.chkTurnOffComputer)
        actions.TurnOffCountdown(30);
}
