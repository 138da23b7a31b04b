#pragma once
// Helpers of the main window tests: the feature switches set for one test and put back after it,
// and readable dumps of the menu tree and of a toolbar.

#include "QtPrinters.h"

#include "core/AppModes.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

class cPopupMenu;
class cToolbar;

namespace mwtest {

// Holds the switches and the main tool as they were and restores them when it goes.
class SwitchScope {
public:
    SwitchScope();
    ~SwitchScope();
    SwitchScope(const SwitchScope&) = delete;
    SwitchScope& operator=(const SwitchScope&) = delete;
    // Every per-tool switch to 0 (the lists switches stay).
    void allToolsOff();

private:
    std::vector<int32_t> m_saved;
    MainTool m_mainTool;
};

// One line per item: a root as "[caption] key visible|hidden", an item indented by two blanks as
// "caption|key|image" (a separator's caption is "-"); captions quoted so trailing blanks show.
QStringList dumpMenu(const cPopupMenu& menu);
// The items of the popup whose root carries rootKey, in the dump's item form.
QStringList dumpPopup(const cPopupMenu& menu, const QString& rootKey);
// One line per button: "key|caption|tooltip|image|style", separators as "-".
QStringList dumpToolbar(const cToolbar& bar);

} // namespace mwtest
