#pragma once
// Window modes shared by every window: always on top, translucency, the program's icons, the
// system folders and the cursor position. Window geometry is given in twips: 15 per pixel.

#include <QString>

#include <cstdint>

class QWidget;

constexpr int kTwipsPerPixel = 15;
// Twips to pixels, rounded to the nearest pixel (halves away from zero).
int TwipsToPixels(int twips);
int PixelsToTwips(int pixels);

void SetWindowOnTop(QWidget* window, bool onTop);
// Whether this window system can make a whole window translucent.
bool WindowOpacitySupported();
// 0 done, 1 alpha outside 0..255 (nothing changed), 2 the window system cannot do it.
int32_t SetWindowAlpha(QWidget* window, int16_t alpha);
int32_t ClearWindowAlpha(QWidget* window);
// Gives the window (and, when asked, its top owner: the application, whose icon the desktop shows
// for the program) the named icon in both sizes. A name that no icon has clears the icon, so the
// desktop's default shows.
void SetFormIcon(QWidget* window, const QString& iconName, bool alsoTopOwner);
// The icon of that name from the program's resources; a null icon when there is none.
class QIcon;
QIcon LoadIconResource(const QString& iconName);

// Where the desktop keeps its sounds, and where the system's shared libraries live.
QString GetWindowsDir();
QString GetSystemDir();
void GetCursorPosition(int32_t& x, int32_t& y);
