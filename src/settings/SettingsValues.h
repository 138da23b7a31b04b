#pragma once
// Program-wide values of the settings, loaded at start-up by the Options dialog.

extern bool g_bDisplayMSGWhenExit;
extern bool g_bClearOnExit;
