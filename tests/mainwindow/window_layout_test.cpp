// The main window laid out by its pass: the regions where the pass puts them at load and after a
// resize, the places kept for the lists' controls, the View options taking effect on OK, the
// command-line timer, and the dialogs the window owns.

#include "MainWindowFixture.h"
#include "ScriptedPresenter.h"
#include "Widgets.h"

#include "components/cPopupMenu.h"
#include "components/cStatusBar.h"
#include "components/cToolbar.h"
#include "mainwindow/MainLayout.h"
#include "mainwindow/frmAbout.h"
#include "mainwindow/frmMain.h"
#include "mainwindow/frmNotes.h"
#include "settings/Settings.h"
#include "settings/frmAudioProp.h"
#include "settings/frmOptions.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>

using namespace mainlayout;
using testwidgets::child;

namespace {

int px(double twips)
{
    return int(std::lround(twips / 15));
}

QRect pixels(const Rect& r)
{
    return QRect(px(r.left), px(r.top), px(r.width), px(r.height));
}

class WindowLayoutTest : public mwtest::MainWindowTest {
protected:
    void SetUp() override
    {
        Settings::instance().edit([&](SettingsValues& s) { s.general.bDisplayTitle = false; });
        Settings::instance().edit([&](SettingsValues& s) { s.general.bDisplayPlayer = false; });
        Settings::instance().edit([&](SettingsValues& s) { s.general.bDisplayAudioGraph = false; });
        Settings::instance().edit([&](SettingsValues& s) { s.general.bMenuXPStyle = false; });
        mwtest::MainWindowTest::SetUp();
    }
    // What the Options dialog's View page would store, confirmed with OK.
    void confirmView(bool title, bool player, bool graphs, bool menus)
    {
        presenter().onModal = [&](QDialog* dialog) {
            auto* options = qobject_cast<frmOptions*>(dialog);
            EXPECT_NE(options, nullptr);
            if (!options)
                return 0;
            child<QCheckBox>(options, "chkDisplayTitle")->setChecked(title);
            child<QCheckBox>(options, "chkDisplayPlayer")->setChecked(player);
            child<QCheckBox>(options, "chkDisplayAudioGraph")->setChecked(graphs);
            child<QCheckBox>(options, "chkMenuXPStyle")->setChecked(menus);
            child<QPushButton>(options, "cmdOK")->click();
            return 1;
        };
        run("View");
        presenter().onModal = nullptr;
    }
    QWidget* surface() { return main->centralWidget(); }
};

TEST_F(WindowLayoutTest, RegionsStandWhereThePassPutsThem)
{
    // Fresh settings: no title strip, no player.
    const QSize size = main->size();
    const double w = size.width() * 15 + kFrameWidth;
    const double h = size.height() * 15 + kFrameHeight;
    const Regions& r = main->LayoutRegions();
    EXPECT_EQ(r[froControl].top + r[froControl].height,
              h - child<cStatusBar>(main, "cStatusBar1")->height() * 15 - r[tlbrList].height - 20);
    EXPECT_EQ(r[picTitle].width, w - 350);
    EXPECT_EQ(r[cGrid1].left, 80);
    EXPECT_EQ(r[cGrid1].width, w - 350 - 100);
    EXPECT_EQ(r[cToolbarHost1].top, 160);
    EXPECT_EQ(r[cToolbarHost1].height, child<cToolbarHost>(main, "cToolbarHost1")->height() * 15);

    const struct {
        const char* name;
        Area area;
    } placed[] = {{"cToolbarHost1", cToolbarHost1},
                  {"picList", picList},
                  {"froControl", froControl},
                  {"froTreeControl", froTreeControl}};
    for (const auto& p : placed) {
        SCOPED_TRACE(p.name);
        EXPECT_EQ(child<QWidget>(surface(), p.name)->geometry(), pixels(r[p.area]));
    }
    EXPECT_FALSE(child<QFrame>(surface(), "picTitle")->isVisible());
    EXPECT_FALSE(child<QFrame>(surface(), "picPlayer")->isVisible());
    EXPECT_FALSE(child<QFrame>(surface(), "picResizer")->isVisible());
    EXPECT_TRUE(child<cToolbarHost>(main, "cToolbarHost1")->isVisible());
    EXPECT_TRUE(child<cToolbar>(main, "tlbrRecorder")->isVisible());
    // The tools frame ends just above the status bar, the title strip's margins are even.
    const int bottom = child<QFrame>(surface(), "froControl")->geometry().bottom();
    EXPECT_LE(bottom, child<cStatusBar>(main, "cStatusBar1")->geometry().top());
    EXPECT_GE(bottom, child<cStatusBar>(main, "cStatusBar1")->geometry().top() - 8);
    EXPECT_NEAR(size.width() - (child<cToolbarHost>(main, "cToolbarHost1")->x() +
                                child<cToolbarHost>(main, "cToolbarHost1")->width()),
                child<cToolbarHost>(main, "cToolbarHost1")->x() - px(20), 2);
}

TEST_F(WindowLayoutTest, EveryResizeLaysTheWindowOutAgainWithTheListsPlaces)
{
    // The lists' controls take their places by name.
    QWidget* grid = child<QWidget>(surface(), "cGrid1");
    QWidget* info = child<QWidget>(surface(), "cGridInfo");
    main->resize(700, 500);
    QCoreApplication::processEvents();
    const Regions& r = main->LayoutRegions();
    EXPECT_EQ(grid->geometry(), pixels(r[cGrid1]));
    EXPECT_EQ(r[cGrid1].height,
              500 * 15 + kFrameHeight - 1155 - r[tlbrList].height - r[cToolbarHost1].height - 0 -
                  child<cStatusBar>(main, "cStatusBar1")->height() * 15 - 255 - 600);
    EXPECT_FALSE(info->isVisible()); // the info column goes with the player

    const int before = grid->width();
    main->resize(800, 500);
    QCoreApplication::processEvents();
    EXPECT_EQ(grid->width(), before + 100);
    EXPECT_EQ(child<QFrame>(surface(), "picList")->width(), grid->width());

    // A window too small for its bars: the heights that would fall below zero stay.
    const int height = grid->height();
    main->resize(20, 20);
    QCoreApplication::processEvents();
    EXPECT_EQ(grid->height(), height);
    for (const Rect& region : main->LayoutRegions().rect) {
        EXPECT_GE(region.width, 0);
        EXPECT_GE(region.height, 0);
    }
    main->resize(800, 500);

    // Minimised, nothing moves; restored, it is laid out again.
    main->showMinimized();
    QCoreApplication::processEvents();
    main->showNormal();
    QCoreApplication::processEvents();
    EXPECT_EQ(grid->geometry(), pixels(main->LayoutRegions()[cGrid1]));
}

TEST_F(WindowLayoutTest, ViewOptionsTakeEffectOnOk)
{
    // The player panel's own graph and slider, found by their names.
    QWidget* graphAmp = child<QWidget>(child<QFrame>(surface(), "picPlayer"), "cAudioGraphAmp");
    QWidget* slider = child<QWidget>(child<QFrame>(surface(), "picPlayer"), "cSlider1");
    QWidget* info = child<QWidget>(surface(), "cGridInfo");
    for (QWidget* w : {graphAmp, slider})
        w->show();
    const int toolbarTop = child<cToolbarHost>(main, "cToolbarHost1")->y();

    confirmView(true, true, true, true);
    EXPECT_TRUE(appSettings().general.bDisplayTitle);
    EXPECT_TRUE(child<QFrame>(surface(), "picTitle")->isVisible());
    EXPECT_EQ(child<cToolbarHost>(main, "cToolbarHost1")->y() - toolbarTop, px(375));
    EXPECT_TRUE(child<QFrame>(surface(), "picPlayer")->isVisible());
    EXPECT_EQ(child<QFrame>(surface(), "picPlayer")->width(), px(3495));
    EXPECT_TRUE(info->isVisible());
    EXPECT_TRUE(graphAmp->isVisible());
    EXPECT_EQ(slider->geometry(), QRect(px(100), px(80), px(3295), px(390)));
    EXPECT_TRUE(child<cPopupMenu>(main, "m_cMenu")->XPStyle());

    confirmView(false, false, false, false);
    EXPECT_FALSE(child<QFrame>(surface(), "picTitle")->isVisible());
    EXPECT_EQ(child<cToolbarHost>(main, "cToolbarHost1")->y(), toolbarTop);
    EXPECT_FALSE(child<QFrame>(surface(), "picPlayer")->isVisible());
    EXPECT_FALSE(info->isVisible());
    EXPECT_FALSE(graphAmp->isVisible());
    EXPECT_FALSE(child<cPopupMenu>(main, "m_cMenu")->XPStyle());

    // The player alone: the graphs stay hidden inside the shown panel.
    confirmView(false, true, false, false);
    EXPECT_TRUE(child<QFrame>(surface(), "picPlayer")->isVisible());
    EXPECT_FALSE(graphAmp->isVisible());
}

TEST_F(WindowLayoutTest, TheSplitterDropsOnTheControlUnderThePointer)
{
    mwtest::SwitchScope switches;
    g_lShowListsTree = 1;
    QWidget* tree = child<QWidget>(surface(), "cTreeView1");
    QWidget* grid = child<QWidget>(surface(), "cGrid1");
    auto* blank = new QWidget(grid); // a control inside the grid
    blank->setGeometry(10, 10, 20, 20);
    blank->show();
    main->resize(900, 520);
    main->Form_Resize();
    QCoreApplication::processEvents();
    QWidget* bar = child<QFrame>(surface(), "picResizer");
    ASSERT_TRUE(bar->isVisible());
    EXPECT_EQ(main->LayoutRegions()[cTreeView1].width, 2535);
    EXPECT_EQ(tree->geometry(), pixels(main->LayoutRegions()[cTreeView1]));

    // Pressed on the bar, let go at a point of a control: x is taken in that control.
    const auto dragTo = [&](QWidget* target, QPoint at) {
        QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(1, 5));
        QTest::mouseRelease(bar, Qt::LeftButton, {}, bar->mapFromGlobal(target->mapToGlobal(at)));
        QCoreApplication::processEvents();
        return main->LayoutRegions()[cTreeView1].width;
    };
    // Grid side: the tree widens by x + 60.
    EXPECT_EQ(dragTo(grid, QPoint(30, 40)), 2535 + 30 * 15 + 60);
    EXPECT_EQ(tree->width(), px(2535 + 30 * 15 + 60));
    EXPECT_EQ(grid->x(), px(120 + 2535 + 30 * 15 + 60 + 100 - 40));
    // A control inside the grid hands the drop to the grid with the grid's own x.
    const double before = main->LayoutRegions()[cTreeView1].width;
    EXPECT_EQ(dragTo(blank, QPoint(2, 2)), before + (blank->x() + 2) * 15 + 60);
    // Tree side: the tree ends at x, and is at least 1000 wide.
    EXPECT_EQ(dragTo(tree, QPoint(100, 10)), 1500);
    EXPECT_EQ(dragTo(tree, QPoint(40, 10)), 1000);
    // Dropped on the bar itself or on a control that takes no drop: nothing changes.
    EXPECT_EQ(dragTo(bar, QPoint(1, 30)), 1000);
    EXPECT_EQ(dragTo(child<cToolbarHost>(main, "cToolbarHost1"), QPoint(5, 5)), 1000);
}

TEST(CommandLine, TheWholeTextIsComparedWhateverItsCase)
{
    using A = frmMain::CommandLineAction;
    const struct {
        const char* text;
        A action;
    } cases[] = {
        {"-addfiles", A::AddFiles},
        {"-ADDFILES", A::AddFiles},
        {"-AddAudioCD", A::AddAudioCD},
        {"-addfiles x", A::None},
        {" -addfiles", A::None},
        {"-st", A::None},
        {"", A::None},
        {"-addaudiocd -addfiles", A::None},
    };
    for (const auto& c : cases)
        EXPECT_EQ(frmMain::CommandLineActionFor(QString::fromLatin1(c.text)), c.action) << c.text;
}

TEST_F(WindowLayoutTest, TheCommandLineIsHandledOnceAfterTheLoad)
{
    QTimer* timer = child<QTimer>(main, "tmrCommandLine");
    EXPECT_EQ(timer->interval(), 200);
    EXPECT_TRUE(timer->isSingleShot());
    QSignalSpy fired(timer, &QTimer::timeout);
    if (timer->isActive()) {
        ASSERT_TRUE(fired.wait(2000));
    }
    EXPECT_FALSE(timer->isActive());
    // A single-shot timer that is not active fires no more: a second firing would need a
    // restart, which would show as an active timer again after the queued events ran.
    QCoreApplication::processEvents();
    EXPECT_FALSE(timer->isActive());
    EXPECT_LE(fired.size(), 1);
}

TEST_F(WindowLayoutTest, DialogsAreOwnedByTheMainWindowAndOpenOverIt)
{
    QStringList owned;
    presenter().onModal = [&](QDialog* dialog) {
        if (dialog->parentWidget() == main.data() && dialog->isWindow())
            owned << dialog->objectName();
        return 0;
    };
    run("About");
    run("General");
    presenter().onModal = nullptr;
    EXPECT_EQ(owned, (QStringList{QStringLiteral("frmAbout"), QStringLiteral("frmOptions")}));

    // The target format dialog too, loaded before the window.
    ASSERT_NE(LoadAudioPropDialog(), nullptr);
    main->OwnDialog(g_frmAudioProp);
    EXPECT_EQ(g_frmAudioProp->parentWidget(), main.data());
    EXPECT_TRUE(g_frmAudioProp->isWindow());

    // Shown, a dialog stands centred on the window.
    main->move(40, 30);
    g_frmOptions->show();
    const QPoint offset = g_frmOptions->geometry().center() - main->geometry().center();
    EXPECT_LE(offset.manhattanLength(), 4) << offset.x() << "," << offset.y();
    g_frmOptions->hide();

    run("Notes");
    ASSERT_TRUE(g_frmNotes);
    EXPECT_EQ(g_frmNotes->parentWidget(), main.data());
    EXPECT_TRUE(g_frmNotes->isWindow());
    const QPoint notesOffset = g_frmNotes->geometry().center() - main->geometry().center();
    EXPECT_LE(notesOffset.manhattanLength(), 4);
    g_frmNotes->close();
}

} // namespace

TEST_F(WindowLayoutTest, AStatusTextWiderThanItsPanelIsCutVisiblyAndReadWhole)
{
    auto* bar = main->findChild<cStatusBar*>(QStringLiteral("cStatusBar1"));
    ASSERT_NE(bar, nullptr);
    auto* panel = bar->findChild<QWidget*>(QStringLiteral("Main"));
    ASSERT_NE(panel, nullptr);
    // The panel's text is its second label (the first holds its picture).
    const QList<QLabel*> labels = panel->findChildren<QLabel*>();
    ASSERT_EQ(labels.size(), 2);
    QLabel* text = labels[1];

    const QString longText =
        QStringLiteral("1 item of the Items List was not found; the list keeps it.");
    bar->PanelText(QStringLiteral("Main"), longText);
    QCoreApplication::processEvents();
    ASSERT_LT(text->fontMetrics().horizontalAdvance(longText), 4 * text->width())
        << "the panel is far too narrow for the check to mean anything";
    EXPECT_EQ(bar->PanelText(QStringLiteral("Main")), longText);
    EXPECT_TRUE(text->text().endsWith(QChar(0x2026))) << text->text().toStdString();
    EXPECT_LE(text->fontMetrics().horizontalAdvance(text->text()), text->width());
    EXPECT_EQ(text->toolTip(), longText);
    EXPECT_EQ(text->accessibleName(), longText);

    // A text that fits is shown whole, with no tooltip.
    bar->PanelText(QStringLiteral("Main"), QStringLiteral("Ready."));
    EXPECT_EQ(text->text(), QStringLiteral("Ready."));
    EXPECT_TRUE(text->toolTip().isEmpty());
}
