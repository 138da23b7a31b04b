#pragma once
// The tool dialogs' placeholder help sheet, which the Options dialog's "Parameters" links open on
// one of its sections (0 "Execute external application", 1 "ID3 Audio Tags", 2 "File Name
// Format"). The tool dialogs own the sheet and register how to show it; until then the links do
// nothing.

#include <functional>

void setProgParametersSheet(std::function<void(int section)> show);
void ShowProgParameters(int section);
