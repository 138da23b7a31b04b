#pragma once
// The menu tree of the main window: twelve popup roots with their keyed items, built from the
// feature switches. The menu object is at the same time the register of the command keys: a tool
// that is not offered has no item, so its key finds no index and its command cannot run.

class cPopupMenu;

// Adds every root and item in build order and hides the roots that are only shown through their
// items. The caller sets the owner, font, style and image list first.
void AddMenuTree(cPopupMenu& menu);
