#pragma once
// The end-of-job actions of every tool: the switches of the "Events" tab and the one sequence
// of actions they run when a job ends with "Done.", with the steps a CD maker or the ripper adds
// (its work files erased, its disc ejected). The actions go through a replaceable seam, so that
// tests see the calls and their order instead of sounds, windows and programs.

#include <QString>

#include <functional>

class QWidget;

// The four switches every batch tool carries.
struct EventsWhenDone {
    bool chkPlaySound = false;
    bool chkOpenDestFolder = false;
    bool chkNoticeApp = false;
    bool chkTurnOffComputer = false;
};

class EndOfJobActions {
public:
    virtual ~EndOfJobActions() = default;
    // Starts the sound and returns at once.
    virtual void PlaySound(const QString& file) = 0;
    virtual void OpenFolder(QWidget* owner, const QString& folder) = 0;
    // Starts the program of the command line (program first, then its arguments) and returns.
    virtual void RunProgram(const QString& commandLine) = 0;
    // The modal turn-off countdown; returns when it has closed.
    virtual void TurnOffCountdown(int seconds) = 0;
};

// The actions in force: the real ones unless a test installed others (not owned).
EndOfJobActions& endOfJobActions();
void setEndOfJobActions(EndOfJobActions* replacement); // nullptr restores the real ones

// What DoEndEvents reads besides the switches.
struct EndOfJobInput {
    QString soundFile;   // the setting txtPlayAtEnd
    QString folder;      // destination and sub-folder part
    QString commandLine; // the main window's expanded txtAppNotice
    bool itemFailed = false;
    // A disc's files are found only when their step comes (where the system mounted it, after an
    // eject perhaps nowhere): when set, this gives the folder to open, empty for none.
    std::function<QString()> findFolder;
    // The tool's own steps, each run when set: its work files erased right after the sound, and
    // its disc ejected, before the folder step or, by default, before the countdown.
    std::function<void()> eraseWorkFiles;
    std::function<void()> eject;
    bool ejectBeforeFolder = false;
};

// In this order, each when its switch (or its step) is on: the sound, the work files, an eject
// that comes first, the destination folder, the external program, an eject that comes last, and,
// unless an item failed, the 30-second countdown.
void DoEndEvents(const EventsWhenDone& events, const EndOfJobInput& input, QWidget* owner,
                 EndOfJobActions& actions);
