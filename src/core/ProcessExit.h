#pragma once
// The last of our code to run when the program ends.

// On Windows this kept the system's crash dialog away at exit. Linux shows no such dialog, so
// there is nothing to switch off; the call stays so the exit sequence reads the same.
void SuppressCrashDialogOnExit();
