// The batch tools' windows as the program registers them at start-up: every member's tabs carry
// their pictures, and the links of the Settings panel their icons beside them.

#include "Pictures.h"
#include "ScriptedPresenter.h"
#include "TestEnvironment.h"
#include "Widgets.h"
#include "program_end.h"

#include "app/Startup.h"
#include "mainwindow/frmMain.h"
#include "tooldialogs/ToolDialogServices.h"

#include <QDialog>
#include <QLabel>
#include <QTabBar>

#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>

namespace {

class ToolWindowPictures : public ::testing::Test {
protected:
    void SetUp() override
    {
        testenv::freshUserFolders();
        ScriptedPresenter::instance().reset();
        ASSERT_TRUE(Main({}));
        ASSERT_TRUE(apptest::waitForStartup());
    }
    void TearDown() override { apptest::endProgram(); }
};

// A link's icon stands just left of its link, on its line, and is hidden with it: members move and
// hide the shared links.
static void expectBesideItsLink(QDialog* d, const QLabel* icon, const char* link)
{
    const auto* l = testwidgets::child<QLabel>(d, link);
    EXPECT_EQ(icon->isHidden(), l->isHidden()) << link;
    if (l->isHidden())
        return;
    EXPECT_LE(icon->geometry().right(), l->geometry().left()) << link;
    EXPECT_GE(icon->geometry().left(), l->geometry().left() - 24) << link;
    EXPECT_LT(std::abs(icon->geometry().center().y() - l->geometry().center().y()), 4) << link;
}

// Every member's tabs carry their pictures, and the two shared links of the Settings panel their
// 16 x 16 icons, drawn from the program's own pictures.
TEST_F(ToolWindowPictures, TabsAndLinkIconsShowTheProgramsPictures)
{
    const struct {
        BatchTool window;
        const char* firstTab;
        bool parameters; // the "Parameters" link and its icon
        bool folder;     // the shared destination link and its icon
    } cases[] = {
        {BatchTool::AudioConverter, "replace2", true, true},
        {BatchTool::DataCDMaker, "cd_music", true, true},
        {BatchTool::CDRipper, "cd_rip", true, true},
        {BatchTool::ACMConverter, "replace2", true, true},
        {BatchTool::Joiner, "colors", false, true},
        {BatchTool::Splitter, "gears", false, true},
        // Its first tab holds the burner's options instead, with a browse link of its own.
        {BatchTool::AudioCDMaker, "cd_music", false, false},
    };
    for (const auto& c : cases) {
        auto tool = toolDialogServices()->CreateToolDialog(c.window, g_frmMain);
        ASSERT_TRUE(tool);
        QDialog* d = tool->dialog();
        // The launch object is the dialog itself or lives as long as it.
        (void)tool.release();
        std::unique_ptr<QDialog> owned(d);
        SCOPED_TRACE(d->objectName().toStdString());
        d->show();
        auto* tabs = testwidgets::child<QTabBar>(d, "cTabControl1");
        ASSERT_EQ(tabs->count(), 3);
        EXPECT_TRUE(testpictures::shows(tabs->tabIcon(0), QLatin1String(c.firstTab)));
        EXPECT_TRUE(testpictures::shows(tabs->tabIcon(1), QStringLiteral("events")));
        EXPECT_TRUE(testpictures::shows(tabs->tabIcon(2), QStringLiteral("log")));
        const QList<QLabel*> folderIcon =
            d->findChildren<QLabel*>(QStringLiteral("imgOpenDestFolder"));
        ASSERT_EQ(folderIcon.size(), c.folder ? 1 : 0);
        if (c.folder) {
            EXPECT_TRUE(
                testpictures::shows(folderIcon.front()->pixmap(), QStringLiteral("folder")));
            EXPECT_EQ(folderIcon.front()->size(), QSize(16, 16));
            expectBesideItsLink(d, folderIcon.front(), "lblOpenDestinationDestinationFolder");
        }
        const QList<QLabel*> parametersIcon = d->findChildren<QLabel*>(QStringLiteral("Image1"));
        ASSERT_EQ(parametersIcon.size(), c.parameters ? 1 : 0);
        if (c.parameters) {
            EXPECT_TRUE(
                testpictures::shows(parametersIcon.front()->pixmap(), QStringLiteral("gears")));
            EXPECT_EQ(parametersIcon.front()->size(), QSize(16, 16));
            expectBesideItsLink(d, parametersIcon.front(), "lblParameters");
        }
    }
}

} // namespace
