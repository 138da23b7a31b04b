// The list the tools add their files to, as the program wires it: a file goes into the Items List
// the main window shows and is saved with it; a tree root takes nothing and says why.

#include "ScriptedPresenter.h"
#include "TestEnvironment.h"
#include "Widgets.h"
#include "mainwindow/MainWindowParts.h"
#include "program_end.h"

#include "app/Startup.h"
#include "components/cTreeView.h"
#include "core/AppModes.h"
#include "itemlists/CurrentListServices.h"
#include "itemlists/ItemsListFile.h"
#include "itemlists/ItemsListModel.h"
#include "mainwindow/frmMain.h"
#include "platform/Folders.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class CurrentListTest : public ::testing::Test {
protected:
    void SetUp() override { apptest::freshHome(); }
    void TearDown() override { apptest::endProgram(); }
};

using apptest::listRecords;

TEST_F(CurrentListTest, AFileGoesIntoTheListShownAndIsSaved)
{
    const QString folder = platform::DataFolder() + QStringLiteral("/Main/");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString listPath = QDir(folder).filePath(QStringLiteral("Takes.flst"));
    QFile list(listPath);
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    list.write(RenderItemsList({}));
    list.close();
    const QString wav = QDir(folder).filePath(QStringLiteral("take.wav"));
    ASSERT_EQ(QProcess::execute(QStringLiteral("sox"), {"-n", "-r", "8000", "-c", "1", "-b", "16",
                                                        wav, "synth", "1", "sine", "440"}),
              0);

    ASSERT_TRUE(Main({}));

    ASSERT_TRUE(apptest::waitForStartup());
    CurrentListServices* current = currentListServices();
    ASSERT_NE(current, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([] { return !g_frmMain->IsLoadingList(); }, 10000));
    ASSERT_EQ(g_frmMain->SelectedNodeKey(), listPath);

    EXPECT_EQ(current->RefusalText(), QString());
    EXPECT_TRUE(current->AddFilesToList({wav}));
    ASSERT_TRUE(apptest::waitForAdds());
    ASSERT_EQ(mainparts::rows(g_frmMain).Rows(), 1);
    EXPECT_EQ(mainparts::rows(g_frmMain).item(1).text(ciFile), wav);
    const QVector<ListItem> saved = listRecords(listPath);
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved[0].text(ciFile), wav);

    // While the list is read again, the file waits for it and then enters after its rows.
    g_frmMain->cTreeView1_NodeClick(mainparts::tree(g_frmMain)->NodeByKey(listPath));
    ASSERT_TRUE(g_frmMain->IsLoadingList());
    EXPECT_TRUE(current->AddFilesToList({wav}));
    ASSERT_TRUE(QTest::qWaitFor([] { return mainparts::rows(g_frmMain).Rows() == 2; }, 10000));
    ASSERT_TRUE(apptest::waitForAdds());
    EXPECT_EQ(listRecords(listPath).size(), 2);

    // On the tree's root there is no list to take the file.
    mainparts::tree(g_frmMain)->Select(mainparts::itemsListsNode(g_frmMain));
    g_frmMain->cTreeView1_NodeClick(mainparts::itemsListsNode(g_frmMain));
    EXPECT_FALSE(current->AddFilesToList({wav}));
    // ... and the reason given is the one the main window's list commands give.
    EXPECT_EQ(current->RefusalText(), QStringLiteral("Select the Items List."));
    EXPECT_EQ(mainparts::rows(g_frmMain).Rows(), 0);
    EXPECT_EQ(listRecords(listPath).size(), 2);
}

// A lists folder that holds files but no list: the start-up makes a new list and shows it, so the
// tools have a list to add to.
TEST_F(CurrentListTest, AListsFolderWithoutAListGetsANewOneAtStartUp)
{
    const QString folder = platform::DataFolder() + QStringLiteral("/Main/");
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile other(folder + QStringLiteral("cover.jpg"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("not a list");
    other.close();

    ASSERT_TRUE(Main({}));

    ASSERT_TRUE(apptest::waitForStartup());
    ASSERT_TRUE(QTest::qWaitFor([] { return !g_frmMain->IsLoadingList(); }, 10000));
    const QString made = folder + QStringLiteral("New Items List 1.flst");
    EXPECT_TRUE(QFile::exists(made));
    EXPECT_EQ(g_frmMain->SelectedNodeKey(), made);
    const QString wav = folder + QStringLiteral("take.wav");
    ASSERT_EQ(QProcess::execute(QStringLiteral("sox"), {"-n", "-r", "8000", "-c", "1", "-b", "16",
                                                        wav, "synth", "1", "sine", "440"}),
              0);
    EXPECT_TRUE(currentListServices()->AddFilesToList({wav}));
    ASSERT_TRUE(apptest::waitForAdds());
    EXPECT_EQ(listRecords(made).size(), 1);
}

} // namespace
