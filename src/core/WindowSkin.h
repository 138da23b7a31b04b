#pragma once
// The skin's background picture on a whole window, for the windows whose controls stand on the
// window itself rather than on panels.

class QString;
class QWidget;

namespace settingsui {

// g_sBackPicture from the program's "View" folder as the window's background, when the file
// exists; nothing otherwise.
void applyWindowSkinPicture(QWidget* window);

// A picture file as the background of one widget, by its object name, so that its children keep
// their own.
void setSkinPicture(QWidget* widget, const QString& path);

} // namespace settingsui
