// Every tool that writes into a destination folder refuses to start on an emptied destination
// box: nothing is written into the root or the working folder, and the user is told why.

#include "../tooldialogs/RecordingActions.h"
#include "../tooldialogs/RecordingMainWindow.h"
#include "../tooldialogs/ToolRows.h"
#include "ScriptedPresenter.h"
#include "Widgets.h"

#include "itemlists/ItemsListModel.h"
#include "itemlists/ListItem.h"
#include "mainwindow/MainWindowServices.h"
#include "tooldialogs/ToolDescriptors.h"
#include "tooldialogs/frmToolDialog.h"
#include "tools/ToolDescriptors.h"
#include "tools/frmSplitter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class ToolDestinationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        presenter().reset();
        setEndOfJobActions(&actions);
        setMainWindowServices(&main);
        ASSERT_TRUE(dir.isValid());
        m_oldCurrent = QDir::currentPath();
        // A relative path would land here.
        QDir().mkpath(work());
        QDir::setCurrent(work());
    }
    void TearDown() override
    {
        QDir::setCurrent(m_oldCurrent);
        setMainWindowServices(nullptr);
        setEndOfJobActions(nullptr);
    }
    static ScriptedPresenter& presenter() { return ScriptedPresenter::instance(); }
    QString work() const { return dir.path() + "/work"; }

    QTemporaryDir dir;
    RecordingActions actions;
    RecordingMainWindow main;

private:
    QString m_oldCurrent;
};

TEST_F(ToolDestinationTest, EveryToolRefusesAnEmptyDestination)
{
    const QString source = dir.path() + "/song.wav";
    QFile file(source);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(4096, '\0'));
    file.close();
    const ListItem row = toolRow(source, "song");

    // A sub-folder name no root holds: created there, it would show.
    const QString subFolder =
        QStringLiteral("korvane-destination-%1").arg(QCoreApplication::applicationPid());
    ASSERT_FALSE(QFileInfo::exists("/" + subFolder));
    ToolDialogLauncher launcher;
    for (const ToolDescriptor* tool :
         {&kAudioConverterTool, &kACMConverterTool, &kCDRipperTool, &kJoinerTool, &kSplitterTool})
        launcher.Register(*tool);
    for (const BatchTool which : {BatchTool::AudioConverter, BatchTool::ACMConverter,
                                  BatchTool::CDRipper, BatchTool::Joiner, BatchTool::Splitter}) {
        for (const QString& destination : {QString(), QStringLiteral("   ")}) {
            presenter().reset();
            std::unique_ptr<ToolDialogLaunch> tool = launcher.CreateToolDialog(which, nullptr);
            ASSERT_TRUE(tool);
            QDialog* d = tool->dialog();
            SCOPED_TRACE(d->objectName().toStdString() + " \"" + destination.toStdString() + "\"");
            tool->Rows().setRows({row});
            tool->SetCurrentRow(1);
            if (auto* splitter = dynamic_cast<frmSplitter*>(d))
                splitter->SetFileToSplit(source);
            tool->SetFolderName(subFolder);
            d->show();
            auto* createSub = testwidgets::child<QCheckBox>(d, "chkCreateSubFolder");
            createSub->setChecked(true);
            emit createSub->clicked(true);
            auto* path = testwidgets::child<QComboBox>(d, "txtToPath");
            path->setEditText(destination);
            auto* action = testwidgets::child<QPushButton>(d, "cmdConvert");
            QTest::mouseClick(action, Qt::LeftButton);

            ASSERT_EQ(presenter().messages.size(), 1);
            EXPECT_EQ(presenter().messages[0].text, "Select the destination folder.");
            // No job began: the button is free, the log empty, the box as the user left it.
            EXPECT_TRUE(action->isEnabled());
            EXPECT_EQ(testwidgets::child<QPlainTextEdit>(d, "txtLog")->toPlainText(), "");
            EXPECT_EQ(path->currentText(), destination);
            EXPECT_TRUE(actions.calls.isEmpty());
            EXPECT_TRUE(QDir(work()).isEmpty());
            EXPECT_FALSE(QFileInfo::exists("/" + subFolder));
            d->close();
        }
    }
}

} // namespace
