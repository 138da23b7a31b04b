#pragma once
// What assistive technology hears for our windows. On Linux Qt names a combo box by its current
// entry and ignores the label beside it, and announces a bare top-level QWidget as a plain panel.
// The factory installed here names a combo box by its accessible name or, failing that, by the
// label whose buddy it is, keeps the entry as its value, and announces a top-level QWidget as a
// window. Menu items, tabs, buttons and list entries are named by their captions without the
// blanks that pad them on screen. Install it once, after the QApplication exists.

namespace platform {

void installAccessibleNames();

} // namespace platform
