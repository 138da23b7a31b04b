#pragma once
// The end-of-job actions of the batch tools: the switches of the "Events" tab and the actions
// they run when a job ends with "Done.". The actions go through a replaceable seam, so that tests
// see the calls and their order instead of sounds, windows and programs.

#include <QString>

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
};

// In this order, each when its switch is on: the sound, the destination folder, the external
// program, and, unless an item failed, the 30-second countdown.
void DoEndEvents(const EventsWhenDone& events, const EndOfJobInput& input, QWidget* owner,
                 EndOfJobActions& actions);
