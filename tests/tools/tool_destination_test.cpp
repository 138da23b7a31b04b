// Every tool that writes into a destination folder refuses to start on an emptied destination
// box (or one holding a relative path), and a job keeps the folder it started with while the
// box is edited: nothing is written into the root or the working folder, and the user is told
// why.

#include "../tooldialogs/RecordingActions.h"
#include "../tooldialogs/RecordingMainWindow.h"
#include "../tooldialogs/ToolRows.h"
#include "FormatFilters.h"
#include "ScriptedPresenter.h"
#include "Widgets.h"
#include "audio_support.h"
#include "cd_support.h"

#include "components/cd/CdDrives.h"
#include "itemlists/ItemsListModel.h"
#include "itemlists/ListItem.h"
#include "mainwindow/MainWindowServices.h"
#include "platform/DesktopOpener.h"
#include "tooldialogs/ToolDescriptors.h"
#include "tooldialogs/frmToolDialog.h"
#include "tools/ToolDescriptors.h"
#include "tools/frmACMConverter.h"
#include "tools/frmSplitter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The batch tools that write into a destination folder.
const BatchTool kDestinationTools[] = {BatchTool::AudioConverter, BatchTool::ACMConverter,
                                       BatchTool::CDRipper, BatchTool::Joiner, BatchTool::Splitter};

void registerDestinationTools(ToolDialogLauncher& launcher)
{
    for (const ToolDescriptor* tool :
         {&kAudioConverterTool, &kACMConverterTool, &kCDRipperTool, &kJoinerTool, &kSplitterTool})
        launcher.Register(*tool);
}

// A track row as the main window's list of a disc holds it, marked.
ListItem trackRow(int track)
{
    ListItem item;
    item.inc = kImageMarked;
    item.setText(ciType, "Audio");
    item.setText(ciItemName, QString("Track %1").arg(track));
    item.setText(ciTime, "00:00:01");
    item.setText(ciFile, QString("D:\\Track%1.cda").arg(track, 2, 10, QChar('0')));
    item.setText(ciRangeAll, "1");
    return item;
}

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
    registerDestinationTools(launcher);
    for (const BatchTool which : kDestinationTools) {
        for (const QString& destination :
             {QString(), QStringLiteral("   "), QStringLiteral("relative/")}) {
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
            // No job began: the button is free, the log empty, the box as the user left it, and
            // nothing went under the working folder.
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

// A job takes its folder when it starts: the destination box emptied, blanked, turned to another
// folder or to a relative path after the first item is done sends none of the later items
// elsewhere. Every output lands in the folder chosen at the start, which the end of the job
// opens; nothing reaches the working folder nor the other folder.
TEST_F(ToolDestinationTest, AJobKeepsTheFolderItStartedWith)
{
    const QString tones = dir.path() + "/tones/";
    QDir().mkpath(tones);
    QVector<ListItem> files;
    for (const char* name : {"a.wav", "b.wav", "c.wav"})
        files << toolRow(audiotest::makeTone(tones + name, 1.0, 8000, 1), name);
    const QString song = audiotest::makeTone(tones + "song.wav", 3.0, 8000, 1);
    const cdtest::Disc disc = cdtest::makeDisc(
        dir.path(), "disc", {{75, true, 440, 660}, {75, true, 550, 825}, {75, true, 1000, 300}});
    const int drive = cddrives::addImage(disc.cue);
    struct RemoveImage {
        QString cue;
        ~RemoveImage() { cddrives::removeImage(cue); }
    } removeImage{disc.cue};

    // Each tool with its rows and own settings; three outputs each.
    const struct {
        BatchTool which;
        std::function<void(ToolDialogLaunch&)> prepare;
    } tools[] = {
        {BatchTool::AudioConverter, [&](ToolDialogLaunch& t) { t.Rows().setRows(files); }},
        {BatchTool::ACMConverter,
         [&](ToolDialogLaunch& t) {
             t.Rows().setRows(files);
             dynamic_cast<frmACMConverter&>(*t.dialog())
                 .SetCodecSources({"All ACM Codecs", files[0].text(ciFile)}, files[0].text(ciFile));
         }},
        {BatchTool::Splitter,
         [&](ToolDialogLaunch& t) {
             t.Rows().setRows({toolRow(song, "song.wav")});
             dynamic_cast<frmSplitter&>(*t.dialog()).SetFileToSplit(song);
             testwidgets::child<QRadioButton>(t.dialog(), "ptnSplitByParts")->setChecked(true);
             testwidgets::child<QLineEdit>(t.dialog(), "txtSplitParts")->setText("3");
         }},
        {BatchTool::CDRipper,
         [&](ToolDialogLaunch& t) {
             t.Rows().setRows({trackRow(1), trackRow(2), trackRow(3)});
             testwidgets::child<QComboBox>(t.dialog(), "cboDevices")->setCurrentIndex(drive);
             testwidgets::child<QCheckBox>(t.dialog(), "chkOpenCDdrive")->setChecked(false);
         }},
    };
    const QString elsewhere = dir.path() + "/elsewhere/";
    const QString edits[] = {QString(), QStringLiteral("   "), elsewhere,
                             QStringLiteral("elsewhere/")};
    ToolDialogLauncher launcher;
    for (const ToolDescriptor* tool :
         {&kAudioConverterTool, &kACMConverterTool, &kCDRipperTool, &kSplitterTool})
        launcher.Register(*tool);
    int run = 0;
    for (const auto& tool : tools) {
        for (const QString& edit : edits) {
            presenter().reset();
            actions.calls.clear();
            const QString chosen = dir.path() + QString("/out%1/").arg(++run);
            QDir().mkpath(chosen);
            std::unique_ptr<ToolDialogLaunch> launch =
                launcher.CreateToolDialog(tool.which, nullptr);
            ASSERT_TRUE(launch);
            QDialog* d = launch->dialog();
            SCOPED_TRACE(d->objectName().toStdString() + " edited to \"" + edit.toStdString() +
                         "\"");
            d->show();
            tool.prepare(*launch);
            launch->SetCurrentRow(1);
            if (auto* formats = d->findChild<QComboBox*>("cboTargetFormat"))
                formats->setCurrentText(kWav);
            testwidgets::child<QCheckBox>(d, "chkOverWrite")->setChecked(true);
            testwidgets::child<QCheckBox>(d, "chkOpenDestFolder")->setChecked(true);
            auto* path = testwidgets::child<QComboBox>(d, "txtToPath");
            path->setEditText(chosen);
            // The user edits the box the moment the first item is done, before the next starts.
            auto* log = testwidgets::child<QPlainTextEdit>(d, "txtLog");
            bool edited = false;
            QObject::connect(log, &QPlainTextEdit::textChanged, d, [&] {
                if (!edited && log->toPlainText().contains("Done.")) {
                    edited = true;
                    path->setEditText(edit);
                }
            });
            auto* action = testwidgets::child<QPushButton>(d, "cmdConvert");
            QTest::mouseClick(action, Qt::LeftButton);
            EXPECT_TRUE(QTest::qWaitFor([&] { return action->isEnabled(); }, 60000));

            EXPECT_TRUE(edited);
            EXPECT_EQ(path->currentText(), edit);
            EXPECT_FALSE(log->toPlainText().contains("Error")) << log->toPlainText().toStdString();
            const QStringList outputs = QDir(chosen).entryList(QDir::Files);
            EXPECT_EQ(outputs.size(), 3) << outputs.join(", ").toStdString();
            // Each a whole second of audio, as ffprobe reads it (once per tool: the emptied box).
            for (const QString& output : edit.isNull() ? outputs : QStringList())
                EXPECT_NEAR(audiotest::probe(chosen + output)["duration"].toDouble(), 1.0, 0.05)
                    << output.toStdString();
            EXPECT_TRUE(QDir(work()).isEmpty())
                << QDir(work()).entryList().join(", ").toStdString();
            EXPECT_FALSE(QFileInfo::exists(elsewhere));
            EXPECT_TRUE(actions.calls.contains("open " + chosen))
                << actions.calls.join(" | ").toStdString();
            d->close();
        }
    }
}

// "Open destination folder" on a box that names no folder says so, as the action button does:
// the box keeps its text, and nothing is created or opened, neither the root nor a sub-folder of
// it or of the working folder.
TEST_F(ToolDestinationTest, OpenDestinationFolderOnAnEmptyBoxSaysSo)
{
    QList<QUrl> opened;
    platform::setDesktopOpenHandler([&](const QUrl& url) {
        opened << url;
        return true;
    });
    struct RestoreDesktop {
        ~RestoreDesktop() { platform::setDesktopOpenHandler(nullptr); }
    } restoreDesktop;
    const QString subFolder =
        QStringLiteral("korvane-open-destination-%1").arg(QCoreApplication::applicationPid());
    ASSERT_FALSE(QFileInfo::exists("/" + subFolder));
    ToolDialogLauncher launcher;
    registerDestinationTools(launcher);
    for (const BatchTool which : kDestinationTools) {
        for (const QString& destination :
             {QString(), QStringLiteral("   "), QStringLiteral("relative")}) {
            for (const bool sub : {false, true}) {
                presenter().reset();
                // No to any question to create a folder: none may be asked.
                presenter().messageAnswers = {platform::vbNo};
                opened.clear();
                std::unique_ptr<ToolDialogLaunch> tool = launcher.CreateToolDialog(which, nullptr);
                ASSERT_TRUE(tool);
                QDialog* d = tool->dialog();
                SCOPED_TRACE(d->objectName().toStdString() + " \"" + destination.toStdString() +
                             (sub ? "\" with a sub-folder" : "\""));
                tool->SetFolderName(subFolder);
                d->show();
                testwidgets::child<QCheckBox>(d, "chkCreateSubFolder")->setChecked(sub);
                auto* path = testwidgets::child<QComboBox>(d, "txtToPath");
                path->setEditText(destination);
                QTest::mouseClick(
                    testwidgets::child<QLabel>(d, "lblOpenDestinationDestinationFolder"),
                    Qt::LeftButton);

                ASSERT_EQ(presenter().messages.size(), 1);
                EXPECT_EQ(presenter().messages[0].text, "Select the destination folder.");
                EXPECT_EQ(presenter().messages[0].buttons(), platform::vbOKOnly);
                EXPECT_EQ(path->currentText(), destination);
                EXPECT_TRUE(opened.isEmpty());
                EXPECT_FALSE(QFileInfo::exists("/" + subFolder));
                EXPECT_TRUE(QDir(work()).isEmpty());
                d->close();
            }
        }
    }
}

} // namespace
