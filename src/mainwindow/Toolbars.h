#pragma once
// The buttons of the main window's five toolbars, decided by the feature switches and the main
// tool. Each button carries a key: a command key, or for a drop-down button the popup it opens.

#include "components/cToolbar.h"

// The tools toolbar: one button per offered tool. The host grows by a fixed amount per button or
// separator; returns the host's new width in twips.
float BuildToolsToolbar(cToolbar& tlbrRecorder, const cToolbar::ImageSource& images,
                        float hostWidthTwips);
void BuildTopToolbar(cToolbar& tlbrTop, const cToolbar::ImageSource& images);
void BuildProjectsToolbar(cToolbar& tlbrProjects, const cToolbar::ImageSource& images);
void BuildListToolbar(cToolbar& tlbrList, const cToolbar::ImageSource& images);
void BuildPlayButtons(cToolbar& tlbrPlayButtons, const cToolbar::ImageSource& images);
