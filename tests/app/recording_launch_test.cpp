// The program as started registers the recording windows: the commands open them.

#include "ScriptedPresenter.h"
#include "TestEnvironment.h"
#include "Widgets.h"
#include "program_end.h"

#include "app/Startup.h"
#include "components/cPopupMenu.h"
#include "mainwindow/frmMain.h"

#include <QAction>
#include <QDialog>

#include <gtest/gtest.h>

namespace {

TEST(RecordingLaunch, RecorderAndTextToSpeechOpenTheirWindows)
{
    testenv::freshUserFolders();
    ScriptedPresenter::instance().reset();
    ASSERT_TRUE(Main({}));
    ASSERT_TRUE(apptest::waitForStartup());
    QStringList shown;
    ScriptedPresenter::instance().onModal = [&](QDialog* d) {
        shown << d->objectName();
        return 0;
    };
    cPopupMenu* menu = testwidgets::child<cPopupMenu>(g_frmMain, "m_cMenu");
    menu->Action(menu->IndexForKey(QStringLiteral("Audio Recorder")))->trigger();
    // Not in this build's menus: its dispatcher branch is called directly.
    g_frmMain->TextToSpeechCommand();
    EXPECT_EQ(shown, (QStringList{"frmMicRecorder", "frmWaveTTS"}));
    EXPECT_TRUE(ScriptedPresenter::instance().messages.isEmpty());
    apptest::endProgram();
}

} // namespace
