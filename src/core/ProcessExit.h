#pragma once
// The last of our code to run when the program ends.

// Keeps a crash dialog of the desktop away at exit. Linux desktops show none for a program that
// ends normally, so there is nothing to switch off; the call marks the step in the exit sequence.
void SuppressCrashDialogOnExit();
