/*
 * Holds one program-wide services pointer: it is null until set, a later call replaces it, and it
 * is never deleted here.
 */
#include "settings/MainWindowServices.h"

namespace {
MainWindowServices* g_services = nullptr;
}

MainWindowServices* mainWindowServices()
{
    return g_services;
}

void setMainWindowServices(MainWindowServices* services)
{
    g_services = services;
}
