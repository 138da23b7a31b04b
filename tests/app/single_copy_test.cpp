// One copy of the program per data folder: a second start on the same lists hands its command
// line to the copy running and ends, the program's own executable against this test's process as
// the running copy; another home starts its own copy; a crashed copy's lock blocks no start; and
// a copy that does not answer is named instead of a second copy starting.

#include "ScriptedPresenter.h"
#include "TestEnvironment.h"
#include "program_end.h"

#include "app/SingleCopy.h"
#include "app/Startup.h"
#include "core/AppModes.h"
#include "mainwindow/frmMain.h"
#include "platform/Folders.h"
#include "platform/SystemTray.h"

#include <QFile>
#include <QLocalSocket>
#include <QLockFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <signal.h>

namespace {

// A program start takes a few seconds, much more on a loaded machine under the sanitizers.
constexpr int kStartWaitMs = 60000;

// The built program, started as a user starts it, in the home the test's environment names.
class Program {
public:
    explicit Program(const QStringList& arguments)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start(QStringLiteral(KORVANE_PROGRAM), arguments);
        if (m_process.waitForStarted(kStartWaitMs))
            m_pid = m_process.processId();
    }
    ~Program()
    {
        if (m_process.state() != QProcess::NotRunning) {
            ::kill(pid_t(m_pid), SIGCONT);
            m_process.kill();
            m_process.waitForFinished();
        }
    }
    // Also once it has ended.
    qint64 pid() const { return m_pid; }
    bool ended(int ms = kStartWaitMs)
    {
        return QTest::qWaitFor([&] { return m_process.state() == QProcess::NotRunning; }, ms);
    }
    // Ended by itself, with status 0.
    bool endedWell()
    {
        return ended() && m_process.exitStatus() == QProcess::NormalExit &&
               m_process.exitCode() == 0;
    }
    void crash()
    {
        m_process.kill();
        ended();
    }
    std::string output() { return m_process.readAll().toStdString(); }

private:
    QProcess m_process;
    qint64 m_pid = 0;
};

// The process that holds the data folder's lock, or 0.
qint64 lockHolder(const QString& dataFolder)
{
    QLockFile lock(SingleCopy::lockFileName(dataFolder));
    qint64 pid = 0;
    QString host, application;
    return lock.getLockInfo(&pid, &host, &application) ? pid : 0;
}

bool listening(const QString& dataFolder)
{
    QLocalSocket socket;
    socket.connectToServer(SingleCopy::serverName(dataFolder));
    return socket.waitForConnected(1000);
}

class SingleCopyTest : public ::testing::Test {
protected:
    void SetUp() override { apptest::freshHome(); }
    void TearDown() override
    {
        apptest::endProgram();
        platform::setSystemTrayAvailableOverride(std::nullopt);
    }
    ScriptedPresenter& presenter() { return ScriptedPresenter::instance(); }
};

TEST_F(SingleCopyTest, ASecondStartHandsItsCommandLineToTheCopyRunningAndEnds)
{
    const QString wav = testenv::root() + QStringLiteral("/take.wav");
    ASSERT_EQ(QProcess::execute(QStringLiteral("sox"), {"-n", "-r", "8000", "-c", "1", "-b", "16",
                                                        wav, "synth", "1", "sine", "440"}),
              0);
    // The running copy waits in the tray.
    platform::setSystemTrayAvailableOverride(true);
    SingleCopy copy(platform::DataFolder());
    ASSERT_EQ(ClaimDataFolder(copy, {QStringLiteral("-st")}), StartClaim::Start);
    ASSERT_TRUE(Main({QStringLiteral("-st")}));
    ASSERT_TRUE(apptest::waitForStartup());
    ASSERT_TRUE(QTest::qWaitFor([] { return !g_frmMain->IsLoadingList(); }, 10000));
    const QString listPath = g_frmMain->SelectedNodeKey();
    ASSERT_TRUE(listPath.endsWith(QStringLiteral(".flst"))) << listPath.toStdString();
    ASSERT_TRUE(g_frmMain->InTray());
    ASSERT_FALSE(g_frmMain->isVisible());
    platform::FileDialogAnswer answer;
    answer.cancelled = false;
    answer.files = {wav};
    presenter().fileAnswers.push_back(answer);

    Program second({QStringLiteral("-addfiles")});
    ASSERT_TRUE(second.endedWell()) << second.output();

    // The copy running is back in front and runs "-addfiles" as at its own start.
    EXPECT_TRUE(g_frmMain->isVisible());
    EXPECT_FALSE(g_frmMain->isMinimized());
    EXPECT_FALSE(g_frmMain->InTray());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !presenter().fileRequests.isEmpty(); }, 10000));
    EXPECT_EQ(presenter().fileRequests.front().title, QStringLiteral("Add audio files"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !apptest::listRecords(listPath).isEmpty(); }, 60000));
    ASSERT_TRUE(apptest::waitForAdds());
    // Once: nothing more is pending, and the list file holds the file once.
    auto* timer = g_frmMain->findChild<QTimer*>(QStringLiteral("tmrCommandLine"));
    ASSERT_NE(timer, nullptr);
    EXPECT_FALSE(timer->isActive());
    QCoreApplication::processEvents();
    EXPECT_EQ(presenter().fileRequests.size(), 1);
    const QVector<ListItem> saved = apptest::listRecords(listPath);
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved[0].text(ciFile), wav);
}

// Two homes never meet; the copy of one that crashed leaves its lock and its socket behind, and
// the next start on that home takes both over.
TEST_F(SingleCopyTest, AnotherHomeRunsItsOwnCopyAndACrashedCopyBlocksNoStart)
{
    SingleCopy ours(platform::DataFolder());
    ASSERT_EQ(ours.claim({}), SingleCopy::Claim::Ours);
    QSignalSpy handedToUs(&ours, &SingleCopy::argumentsHandedOver);

    testenv::freshUserFolders();
    const QString otherHome = platform::DataFolder();
    Program other({});
    ASSERT_TRUE(QTest::qWaitFor([&] { return lockHolder(otherHome) == other.pid(); }, kStartWaitMs))
        << other.output();
    // It runs and answers the starts on its own home.
    Program later({});
    ASSERT_TRUE(later.endedWell()) << later.output();
    EXPECT_FALSE(other.ended(0));
    EXPECT_EQ(handedToUs.size(), 0);

    other.crash();
    ASSERT_EQ(lockHolder(otherHome), other.pid());
    SingleCopy next(otherHome);
    ASSERT_EQ(next.claim({}), SingleCopy::Claim::Ours);
    EXPECT_EQ(lockHolder(otherHome), QCoreApplication::applicationPid());
    QSignalSpy handedToNext(&next, &SingleCopy::argumentsHandedOver);
    Program last({QStringLiteral("-AddAudioCD")});
    ASSERT_TRUE(last.endedWell()) << last.output();
    ASSERT_EQ(handedToNext.size(), 1);
    EXPECT_EQ(handedToNext.front().front().toStringList(), QStringList{"-AddAudioCD"});
    EXPECT_EQ(handedToUs.size(), 0);
}

TEST_F(SingleCopyTest, ACopyThatDoesNotAnswerIsNamedAndNoSecondCopyStarts)
{
    Program running({});
    ASSERT_TRUE(QTest::qWaitFor([&] { return listening(platform::DataFolder()); }, kStartWaitMs))
        << running.output();
    ASSERT_EQ(::kill(pid_t(running.pid()), SIGSTOP), 0);

    SingleCopy late(platform::DataFolder(), std::chrono::seconds(1));
    EXPECT_EQ(ClaimDataFolder(late, {}), StartClaim::Refused);
    ::kill(pid_t(running.pid()), SIGCONT);
    ASSERT_EQ(presenter().messages.size(), 1);
    const auto& box = presenter().messages.front();
    EXPECT_EQ(box.text, QStringLiteral("Korvane is already running on the lists in\r\n") +
                            platform::DataFolder() +
                            QStringLiteral("\r\nbut it does not answer.\r\n\r\nWait until it "
                                           "answers or end it, then start the program again."));
    EXPECT_EQ(box.style, platform::vbExclamation);
    EXPECT_EQ(g_frmMain, nullptr);
    EXPECT_FALSE(StartupPending());
    EXPECT_EQ(lockHolder(platform::DataFolder()), running.pid());
}

} // namespace
