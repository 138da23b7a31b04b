#pragma once
// "Run this program when the desktop session starts": an XDG autostart entry whose Exec line is
// the start command, the running program's path in quotes followed by " -st".

#include <QString>

// $XDG_CONFIG_HOME/autostart/korvane.desktop
QString AutostartEntryPath();
// The start command of the running program: "\"" + program path + "\" -st".
QString StartCommand();
// The Exec value that carries the start command, escaped as desktop entries require.
QString AutostartExecLine();

// True writes the entry with the start command; False deletes it.
void SetRunOnStartup(bool bRun);
// True only when the entry exists, is not switched off and holds exactly the current command.
bool IsRunOnStartup();

// Tests: the program path the start command names (empty text: the running executable).
void SetStartProgramPathOverride(const QString& path);
