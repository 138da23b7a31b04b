/*
 * Runs as the last step of the program's exit and does nothing.
 */
#include "core/ProcessExit.h"

void SuppressCrashDialogOnExit() {}
