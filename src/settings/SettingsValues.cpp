#include "settings/SettingsValues.h"

bool g_bDisplayMSGWhenExit = false;
bool g_bClearOnExit = false;
