// Window modes: on top, translucency codes, icons from our resources, twips.

#include "core/WindowModes.h"

#include <QApplication>
#include <QDialog>
#include <QIcon>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

TEST(WindowModes, AlphaCodes)
{
    QWidget w;
    w.show();
    const struct {
        int alpha;
        int32_t code;
        double opacity;
    } cases[] = {{256, 1, 1.0}, {-1, 1, 1.0}, {0, 0, 0.0}, {255, 0, 1.0}, {90, 0, 90 / 255.0}};
    // The offscreen platform of the tests cannot blend windows: valid values report 2 there and
    // change nothing, as on any desktop without that ability.
    const bool blends = WindowOpacitySupported();
    for (const auto& c : cases) {
        const double before = w.windowOpacity();
        const int32_t expected = c.code == 1 ? 1 : (blends ? 0 : 2);
        EXPECT_EQ(SetWindowAlpha(&w, int16_t(c.alpha)), expected) << c.alpha;
        EXPECT_NEAR(w.windowOpacity(), expected == 0 ? c.opacity : before, 0.01) << c.alpha;
    }
    EXPECT_TRUE(w.isVisible()); // fully transparent is still a window
    EXPECT_EQ(ClearWindowAlpha(&w), blends ? 0 : 2);
    EXPECT_DOUBLE_EQ(w.windowOpacity(), 1.0);
    EXPECT_EQ(SetWindowAlpha(nullptr, 10), 2);
}

TEST(WindowModes, OnTopKeepsGeometryAndShowsAHiddenWindow)
{
    QWidget w;
    w.setGeometry(40, 50, 200, 100);
    SetWindowOnTop(&w, true);
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(w.size(), QSize(200, 100));
    w.hide();
    SetWindowOnTop(&w, false);
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(w.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(w.size(), QSize(200, 100));
}

TEST(WindowModes, IconsByNameWithOrWithoutTheOwner)
{
    for (const char* name : {"AAA", "cd_music", "COLORS", "cut", "document_music", "document_pulse",
                             "gears", "microphone2", "replace2"})
        EXPECT_FALSE(LoadIconResource(QString::fromLatin1(name)).isNull()) << name;

    QWidget owner;
    QDialog dialog(&owner);
    SetFormIcon(&owner, QStringLiteral("gears"), false);
    const qint64 gears = owner.windowIcon().cacheKey();
    SetFormIcon(&dialog, QStringLiteral("cut"), false);
    EXPECT_EQ(owner.windowIcon().cacheKey(), gears); // the owner keeps its own
    EXPECT_FALSE(dialog.windowIcon().isNull());
    // The top owner is the application: the owning window keeps its own icon (a tool opened
    // from the main window leaves no picture in the main window's title bar).
    SetFormIcon(&dialog, QStringLiteral("cut"), true);
    EXPECT_EQ(owner.windowIcon().cacheKey(), gears);
    EXPECT_FALSE(QApplication::windowIcon().isNull());
    EXPECT_EQ(QApplication::windowIcon().cacheKey(), dialog.windowIcon().cacheKey());
    // No icon of that name: the icons set before are gone.
    SetFormIcon(&dialog, QStringLiteral("text_align_left"), true);
    EXPECT_TRUE(LoadIconResource(QStringLiteral("text_align_left")).isNull());
    ASSERT_TRUE(QApplication::windowIcon().isNull()); // so the desktop's default shows
    EXPECT_TRUE(dialog.windowIcon().isNull());
    EXPECT_EQ(owner.windowIcon().cacheKey(), gears);
}

TEST(WindowModes, Twips)
{
    EXPECT_EQ(TwipsToPixels(3000), 200);
    EXPECT_EQ(TwipsToPixels(3495), 233);
    EXPECT_EQ(TwipsToPixels(7), 0);
    EXPECT_EQ(TwipsToPixels(8), 1);
    EXPECT_EQ(PixelsToTwips(200), 3000);
}

TEST(WindowModes, SystemFolders)
{
    EXPECT_FALSE(GetSystemDir().isEmpty());
    EXPECT_FALSE(GetSystemDir().endsWith(QLatin1Char('/')));
    EXPECT_FALSE(GetWindowsDir().endsWith(QLatin1Char('/')));
}

} // namespace
