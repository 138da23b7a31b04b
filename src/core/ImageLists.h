#pragma once
// The main window's image lists: the picture of an image index, or a null icon for an index
// without one.

#include <QIcon>

// Menus, status panels and the top, lists and list toolbars.
QIcon imgMenu(int index);
// The tools toolbar.
QIcon imgGeneral(int index);
// The play buttons.
QIcon imgPlayer(int index);
