#pragma once
// Every test process runs in its own temporary HOME / XDG folders, so nothing a test writes can
// touch the user's settings, and each test can start from an empty configuration.

#include <QString>

namespace testenv {

// What every test main does first: the C.UTF-8 locale and a fresh private home.
void prepareProcess();
// The root of this process's temporary home (created by the test main).
QString root();
// What every test main does last: removes the private home and the sound server, then ends the
// process with `code` (see platform/ProcessEnd.h).
[[noreturn]] void endProcess(int code);
// Points XDG_CONFIG_HOME and XDG_DATA_HOME at fresh empty folders under root(); returns the
// folder that holds both ("<root>/<n>").
QString freshUserFolders();
// The hive folder of the current configuration ($XDG_CONFIG_HOME/Velmora/Korvane).
QString configFolder();
// Installs the template hive shipped with the program into the current configuration.
void installTemplateHive();
// Installs a hive with every key of the template and no values at all: the settings' "first
// start against empty sections".
void installEmptySectionsHive();

} // namespace testenv
