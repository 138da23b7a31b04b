#pragma once
// The target formats in a list box; the formats themselves are in core/Formats.h.

class QComboBox;

// Replaces the list's entries with the captions of the offered formats; chooses none.
void FillTargetFormatCombo(QComboBox* list);
