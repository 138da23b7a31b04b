#include "core/WindowModes.h"

#include <QCursor>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QWidget>

#include <cmath>
#include <cstdio>
#include <dlfcn.h>

namespace {
// Set on a window once it went translucent through SetWindowAlpha, like the layered style bit.
constexpr const char* kLayeredProperty = "korvaneLayered";

bool windowSystemPresent()
{
    return qGuiApp != nullptr;
}
} // namespace

bool WindowOpacitySupported()
{
    // Only some window systems can blend a whole window; elsewhere (Wayland, offscreen) Qt would
    // warn and draw it opaque anyway.
    if (!windowSystemPresent())
        return false;
    const QString name = QGuiApplication::platformName();
    return name == QLatin1String("xcb") || name == QLatin1String("windows") ||
           name == QLatin1String("cocoa");
}

int TwipsToPixels(int twips)
{
    return int(std::lround(double(twips) / kTwipsPerPixel));
}

int PixelsToTwips(int pixels)
{
    return pixels * kTwipsPerPixel;
}

void SetWindowOnTop(QWidget* window, bool onTop)
{
    if (!window)
        return;
    const QRect geometry = window->geometry();
    const bool wasAttribute = window->testAttribute(Qt::WA_ShowWithoutActivating);
    // Changing a window flag hides the window; it comes back in place, shown and not activated.
    window->setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    window->setAttribute(Qt::WA_ShowWithoutActivating, true);
    window->setGeometry(geometry);
    window->show();
    window->setAttribute(Qt::WA_ShowWithoutActivating, wasAttribute);
}

int32_t SetWindowAlpha(QWidget* window, int16_t alpha)
{
    if (alpha < 0 || alpha > 255)
        return 1;
    if (!window || !WindowOpacitySupported())
        return 2;
    window->setProperty(kLayeredProperty, true);
    window->setWindowOpacity(alpha / 255.0);
    return 0;
}

int32_t ClearWindowAlpha(QWidget* window)
{
    if (!window || !WindowOpacitySupported())
        return 2;
    window->setProperty(kLayeredProperty, false);
    window->setWindowOpacity(1.0);
    return 0;
}

QIcon LoadIconResource(const QString& iconName)
{
    // Resource names are matched without regard to case.
    const QString path = QStringLiteral(":/icons/") + iconName.toLower() + QStringLiteral(".png");
    if (!QFileInfo::exists(path))
        return QIcon();
    return QIcon(path);
}

void SetFormIcon(QWidget* window, const QString& iconName, bool alsoTopOwner)
{
    if (!window)
        return;
    const QIcon icon = LoadIconResource(iconName);
    // Every window's top owner is the application, which stands for the program on the desktop;
    // the main window is a window like the others and keeps its own icon, so a tool opened from
    // it no longer leaves its picture in the main window's title bar.
    if (alsoTopOwner)
        QGuiApplication::setWindowIcon(icon);
    window->setWindowIcon(icon);
}

QString GetWindowsDir()
{
    return QStringLiteral("/usr/share/sounds");
}

QString GetSystemDir()
{
    // The folder the C library was loaded from is where the system's shared libraries live.
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&std::fclose), &info) && info.dli_fname)
        return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).canonicalPath();
    return QString();
}

void GetCursorPosition(int32_t& x, int32_t& y)
{
    const QPoint p = QCursor::pos();
    x = p.x();
    y = p.y();
}
