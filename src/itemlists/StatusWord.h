#pragma once
// What the status bar's "Main" panel is told: a word short enough for the panel, and the whole
// sentence it stands for, shown as its tooltip. Both empty when there is nothing to tell.

#include <QString>

struct StatusWord {
    QString word;
    QString sentence;
    bool operator==(const StatusWord&) const = default;
};
