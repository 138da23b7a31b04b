/*
 * Shared fixture for the main window's tests. SetUp gives each test fresh user folders, a template
 * hive, a reset presenter, the app modes and the shipped switches, sends desktop opens into
 * `opened` and program starts into `started`, runs the test's beforeLoad hook, then builds, loads
 * and shows the window as `main`. TearDown hides menus, closes the window, flushes deferred
 * deletes and frees the options and audio-properties windows. SwitchScope saves and restores the
 * feature switches and g_eMainTool, and the dump functions turn menus and toolbars into lines of
 * text to compare.
 */
#include "MainWindowFixture.h"
#include "ShippedSwitches.h"
#include "Widgets.h"

#include "ScriptedPresenter.h"
#include "TestEnvironment.h"

#include "ScriptedPresenter.h"
#include "TestEnvironment.h"

#include "app/Startup.h"
#include "components/cPopupMenu.h"
#include "components/cStatusBar.h"
#include "components/cToolbar.h"
#include "itemlists/frmStat.h"
#include "mainwindow/frmMain.h"
#include "platform/DesktopOpener.h"
#include "settings/Settings.h"
#include "settings/frmAudioProp.h"
#include "settings/frmOptions.h"
#include "tooldialogs/frmToolDialog.h"

#include "mainwindow/frmMain.h"
#include "platform/DesktopOpener.h"
#include "settings/Settings.h"
#include "settings/frmAudioProp.h"
#include "settings/frmOptions.h"
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <memory>

#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QToolButton>

namespace mwtest {
namespace {
// The batch tools registered as start-up registers them, before any test builds the command
// table: their commands are in the menus and toolbars whichever test runs first.
class BatchToolsRegistered : public ::testing::Environment {
public:
    // A global environment's SetUp runs before the first test, so the batch tools are registered
    // whichever test runs first; the launcher is owned here and lives as long as the environment.
    void SetUp() override
    {
        m_tools = std::make_unique<ToolDialogLauncher>();
        RegisterBatchTools(*m_tools);
    }

private:
    std::unique_ptr<ToolDialogLauncher> m_tools;
};
// The environment object goes to gtest; the pointer is kept only so that registration runs during
// static initialisation.
[[maybe_unused]] ::testing::Environment* const kBatchTools =
    ::testing::AddGlobalTestEnvironment(new BatchToolsRegistered);

// The first kToolSwitches entries are the tools allToolsOff clears; the last two are only saved
// and restored. SwitchScope restores by index, so its saved values follow this order.
int32_t* const kSwitches[] = {
    &g_lShowAudioConverter, &g_lShowACMConverter,  &g_lShowAudioJoiner,   &g_lShowAudioSplitter,
    &g_lShowAudioAnalyser,  &g_lShowAudioRecorder, &g_lShowAudioCDMaker,  &g_lShowAudioCDRipper,
    &g_lShowMP3CDMaker,     &g_lShowWMACDMaker,    &g_lShowMP3TagsEditor, &g_lShowTextToSpeech,
    &g_lShowItemsLists,     &g_lShowListsTree,
};
constexpr int kToolSwitches = 12;

// One line per menu item: caption "Save As", key "SaveAs" and icon 5 give "Save As"|SaveAs|5, with
// the caption in quotes.
QString itemLine(const cPopupMenu& menu, int index)
{
    return QLatin1Char('"') + menu.Caption(index) + QStringLiteral("\"|") + menu.ItemKey(index) +
           QLatin1Char('|') + QString::number(menu.IconIndex(index));
}
} // namespace

SwitchScope::SwitchScope() : m_mainTool(g_eMainTool)
{
    for (int32_t* s : kSwitches)
        m_saved.push_back(*s);
}

SwitchScope::~SwitchScope()
{
    for (size_t i = 0; i < m_saved.size(); ++i)
        *kSwitches[i] = m_saved[i];
    g_eMainTool = m_mainTool;
}

void SwitchScope::allToolsOff()
{
    for (int i = 0; i < kToolSwitches; ++i)
        *kSwitches[i] = 0;
}

// Items run from 1 to Count in index order; a top-level item, parent 0, gives a line such as
// "[File] mnuFile visible", and any other item an indented itemLine wherever its index falls.
QStringList dumpMenu(const cPopupMenu& menu)
{
    QStringList lines;
    for (int i = 1; i <= menu.Count(); ++i) {
        if (menu.ParentIndex(i) == 0)
            lines << QStringLiteral("[%1] %2 %3")
                         .arg(menu.Caption(i), menu.ItemKey(i),
                              menu.Visible(i) ? QStringLiteral("visible")
                                              : QStringLiteral("hidden"));
        else
            lines << QStringLiteral("  ") + itemLine(menu, i);
    }
    return lines;
}

// Only the direct children of rootKey are listed; when IndexForKey gives 0 the list is empty
// rather than holding the top-level items.
QStringList dumpPopup(const cPopupMenu& menu, const QString& rootKey)
{
    QStringList lines;
    const int root = menu.IndexForKey(rootKey);
    for (int i = 1; i <= menu.Count(); ++i) {
        if (root != 0 && menu.ParentIndex(i) == root)
            lines << itemLine(menu, i);
    }
    return lines;
}

// Buttons run from 0; a separator is "-", any other button key|"caption"|tooltip|image|style, the
// numbers added by separate arg calls.
QStringList dumpToolbar(const cToolbar& bar)
{
    QStringList lines;
    for (int i = 0; i < bar.ButtonCount(); ++i) {
        if (bar.ButtonStyle(i) == tbsSeparator) {
            lines << QStringLiteral("-");
            continue;
        }
        lines << QStringLiteral("%1|\"%2\"|%3|%4|%5")
                     .arg(bar.ButtonKey(i), bar.ButtonCaption(i), bar.ButtonToolTip(i))
                     .arg(bar.ButtonImage(i))
                     .arg(bar.ButtonStyle(i));
    }
    return lines;
}

void MainWindowTest::SetUp()
{
    testenv::freshUserFolders();
    testenv::installTemplateHive();
    // Messages the previous test left in the presenter would otherwise be counted by this one.
    ScriptedPresenter::instance().reset();
    InitAppModes();
    // The shipped program unless a test says otherwise in beforeLoad.
    testenv::useShippedSwitches();
    Settings::instance().edit([&](SettingsValues& s) { s.general.bDisplayMSGWhenExit = false; });
    platform::setDesktopOpenHandler([this](const QUrl& url) {
        opened << url.toString();
        return true;
    });
    platform::setProgramStartHandler([this](const QString& program, const QStringList&) {
        started << program;
        return true;
    });
    // Runs after the shipped switches are set, so a test's own settings win, and before the window
    // exists, so Form_Load sees them.
    beforeLoad();
    g_frmMain = new frmMain();
    g_frmMain->setAttribute(Qt::WA_DeleteOnClose);
    g_frmMain->Form_Load();
    g_frmMain->show();
    main = g_frmMain;
}

void MainWindowTest::TearDown()
{
    // Guarded because `main` can already be null here, and then there is no menu to hide and no
    // window to close.
    for (QMenu* m : main ? main->findChildren<QMenu*>() : QList<QMenu*>())
        m->hide();
    // Turned off again because a test may have turned it on, and then closing the window would
    // show the exit message.
    Settings::instance().edit([&](SettingsValues& s) { s.general.bDisplayMSGWhenExit = false; });
    if (main)
        main->close();
    // The window was set to delete on close; flushing the deferred deletes destroys it here,
    // before the next test builds a new one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    delete g_frmOptions;
    delete g_frmAudioProp;
    g_bExiting = false;
    platform::setDesktopOpenHandler({});
    platform::setProgramStartHandler({});
}

ScriptedPresenter& MainWindowTest::presenter()
{
    return ScriptedPresenter::instance();
}

cPopupMenu& MainWindowTest::menu()
{
    return *testwidgets::child<cPopupMenu>(main, "m_cMenu");
}

bool MainWindowTest::onTop() const
{
    return main->windowFlags() & Qt::WindowStaysOnTopHint;
}

// The menu's check mark for "On Top", which tests compare with the window flag onTop reads.
bool MainWindowTest::onTopChecked()
{
    return menu().Checked(menu().IndexForKey(QStringLiteral("On Top")));
}

void MainWindowTest::run(const char* key)
{
    // Through the command's action, as the window's callers run it; a key of no command goes to
    // the dispatcher as it is.
    if (QAction* action = main->CommandAction(QString::fromLatin1(key)))
        action->trigger();
    else
        main->RunCommand(QString::fromLatin1(key));
    waitForAdds();
}

void MainWindowTest::waitForAdds()
{
    // Files are added in the background behind the add-files window, until its end.
    const auto adding = [this] {
        const QList<frmStat*> all = main->findChildren<frmStat*>();
        // Any frmStat under the window that is still adding counts, so the wait lasts until every
        // one of them has ended.
        return std::any_of(all.begin(), all.end(), [](frmStat* s) { return s->isAdding(); });
    };
    // The assertion ends only this helper, after up to 60 seconds; the test goes on but is already
    // marked failed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !adding(); }, 60000));
}

void MainWindowTest::click(const char* toolbarName, const char* key)
{
    auto* bar = main->findChild<cToolbar*>(QString::fromLatin1(toolbarName));
    ASSERT_NE(bar, nullptr) << toolbarName;
    auto* b = bar->findChild<QToolButton*>(QString::fromLatin1(key));
    ASSERT_NE(b, nullptr) << key;
    // The toolbar is found by its object name, and the button by its key as object name.
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(4, b->height() / 2));
}

void MainWindowTest::clickPanel(const char* key)
{
    auto* bar = main->findChild<cStatusBar*>(QStringLiteral("cStatusBar1"));
    ASSERT_NE(bar, nullptr);
    auto* panel = bar->findChild<QWidget*>(QString::fromLatin1(key));
    ASSERT_NE(panel, nullptr) << key;
    // Where the user clicks: on the panel's text.
    const QList<QLabel*> labels = panel->findChildren<QLabel*>();
    ASSERT_FALSE(labels.isEmpty());
    // When the panel has more than one label the click goes to the last of them.
    QTest::mouseClick(labels.last(), Qt::LeftButton);
}

QMenu* MainWindowTest::shownPopup()
{
    for (QMenu* m : main->findChildren<QMenu*>()) {
        if (m->isVisible())
            return m;
    }
    // The first visible menu under the window, or null when no menu is shown.
    return nullptr;
}

} // namespace mwtest
