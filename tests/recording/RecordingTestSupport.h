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

// Takes what a window adds to the current list, or, with a refusal set, takes nothing and gives
// that as the reason (a tree root or a CD drive shown).
struct FakeList : CurrentListServices {
    bool AddFilesToList(const QStringList& paths) override
    {
        if (!refusal.isEmpty())
            return false;
        added.append(paths);
        return true;
    }
    QString RefusalText() const override { return refusal; }
    QStringList added;
    QString refusal;
};
