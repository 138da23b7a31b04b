#pragma once
// Shared by the recording windows' tests: the scripted presenter and the list the main window
// would show.

#include "itemlists/CurrentListServices.h"

#include "ScriptedPresenter.h"

#include <QStringList>

inline ScriptedPresenter& presenter()
{
    return ScriptedPresenter::instance();
}

// Takes what a window adds to the current list.
struct FakeList : CurrentListServices {
    bool AddFilesToList(const QStringList& paths) override
    {
        added.append(paths);
        return true;
    }
    QStringList added;
};
