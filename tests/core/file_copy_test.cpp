// File copy with progress: the copying class and the "File Copy" window.

#include "core/FileCopyClass.h"
#include "core/frmFileCopy.h"

#include "DiskLimit.h"
#include "FailDevice.h"

#include "ScriptedPresenter.h"
#include "Widgets.h"
#include "core_test_files.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMutex>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWaitCondition>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using coretest::readBytes;
using coretest::writeBytes;

using testwidgets::child;

namespace {

QByteArray randomBytes(qsizetype size, quint32 seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator gen(seed);
    for (char& c : bytes)
        c = char(gen.generate() & 0xFF);
    return bytes;
}

// cmp(1) is the independent judge of two files being equal.
bool sameBytes(const QString& a, const QString& b)
{
    QProcess cmp;
    cmp.start(QStringLiteral("cmp"), {QStringLiteral("-s"), a, b});
    return cmp.waitForFinished(30000) && cmp.exitStatus() == QProcess::NormalExit &&
           cmp.exitCode() == 0;
}

// The window tests' view of the window, shared with the writes of the copy's worker.
std::atomic<int> windowTicks{0};
std::atomic<int> copiesSeen{0};

// Passes everything through, remembers the size of every write and the thread that wrote it,
// and, when given a gate, holds each write until the gate opens for its number (counted from 1):
// a disk that waits for the test instead of a fixed time.
class WriteLog : public QIODevice {
public:
    using Gate = std::function<bool(int write)>;
    WriteLog(QIODevice* inner, QList<qint64>* sizes, Gate gate = {})
        : m_inner(inner), m_sizes(sizes), m_gate(std::move(gate))
    {
        open(WriteOnly | Unbuffered);
    }
    // Whether any write ran on the thread of the application's events.
    static inline std::atomic<bool> wroteOnEventThread{false};

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override
    {
        if (m_sizes)
            *m_sizes << size;
        if (QThread::currentThread() == QCoreApplication::instance()->thread())
            wroteOnEventThread = true;
        if (m_gate) {
            const int write = ++m_writes;
            QDeadlineTimer limit(20000);
            QMutexLocker lock(&s_mutex);
            while (!m_gate(write) && !limit.hasExpired())
                s_opened.wait(&s_mutex, 5);
        }
        return m_inner->write(data, size);
    }

private:
    QIODevice* m_inner;
    QList<qint64>* m_sizes;
    Gate m_gate;
    int m_writes = 0;
    static inline QMutex s_mutex;
    static inline QWaitCondition s_opened;

public:
    // Wakes the writes held at a gate to look at it again.
    static void GateMoved() { s_opened.wakeAll(); }
};

FileCopyClass::DeviceWrapper failingAfter(qint64 bytes)
{
    return [bytes](QIODevice* inner) {
        auto device = std::make_unique<testsupport::FailDevice>(inner, bytes);
        device->open(inner->openMode() & (QIODevice::ReadOnly | QIODevice::WriteOnly));
        return std::unique_ptr<QIODevice>(std::move(device));
    };
}

class FileCopyTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        FileCopyClass::SetDeviceWrappers({}, {});
        ScriptedPresenter::instance().reset();
    }
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    // Only the files a test made: no temporary copy may stay behind.
    QStringList files() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }
    QTemporaryDir dir;
};

} // namespace

TEST_F(FileCopyTest, CopiesEverySizeByteForByte)
{
    struct Case {
        qsizetype size;
        int32_t cacheSize;
        int16_t percent; // counts written bytes only: not updated after the last write
    };
    const Case cases[] = {
        {0, 8000, 0},      {1, 8000, 0},        {7999, 8000, 0},
        {8000, 8000, 0},   {16000, 8000, 100},  {16001, 8000, 100},
        {40000, 8000, 80}, {1048583, 8000, 99}, {100000, 0, 64},
    };
    int seed = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        writeBytes(path("src.bin"), randomBytes(c.size, quint32(seed++)));
        writeBytes(path("dst.bin"), QByteArray(c.size + 5000, 'x')); // longer: must not stay
        FileCopyClass copy;
        copy.CacheSize = c.cacheSize;
        EXPECT_TRUE(copy.Copy(path("src.bin"), path("dst.bin"))) << copy.ErrorText().toStdString();
        EXPECT_TRUE(copy.Sucessfull);
        EXPECT_EQ(copy.PercentREady, c.percent);
        EXPECT_GE(copy.SecondsTaken, 0);
        EXPECT_EQ(QFileInfo(path("dst.bin")).size(), c.size);
        EXPECT_TRUE(sameBytes(path("src.bin"), path("dst.bin")));
        EXPECT_EQ(files(), (QStringList{QStringLiteral("dst.bin"), QStringLiteral("src.bin")}));
    }
}

TEST_F(FileCopyTest, ANewCopyGetsTheUsualPermissionsAndAnOldOneKeepsItsOwn)
{
    // The temporary file must not leave the copy readable by its owner only.
    writeBytes(path("src.bin"), randomBytes(20000, 5));
    const mode_t mask = ::umask(0);
    ::umask(mask);
    FileCopyClass copy;
    ASSERT_TRUE(copy.Copy(path("src.bin"), path("new.bin")));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path("new.bin")).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);

    ASSERT_EQ(::chmod(QFile::encodeName(path("new.bin")).constData(), 0640), 0);
    ASSERT_TRUE(copy.Copy(path("src.bin"), path("new.bin")));
    ASSERT_EQ(::stat(QFile::encodeName(path("new.bin")).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(FileCopyTest, WritesTwoChunksAtATime)
{
    writeBytes(path("src.bin"), randomBytes(100000, 7));
    for (const auto& [cacheSize, expected] :
         {std::pair<int32_t, QList<qint64>>{0, {64000, 36000}},
          std::pair<int32_t, QList<qint64>>{8000,
                                            {16000, 16000, 16000, 16000, 16000, 16000, 4000}}}) {
        QList<qint64> sizes;
        FileCopyClass::SetDeviceWrappers({}, [&sizes](QIODevice* inner) {
            return std::unique_ptr<QIODevice>(new WriteLog(inner, &sizes));
        });
        FileCopyClass copy;
        copy.CacheSize = cacheSize;
        EXPECT_TRUE(copy.Copy(path("src.bin"), path("dst.bin")));
        EXPECT_EQ(sizes, expected) << cacheSize;
        EXPECT_TRUE(sameBytes(path("src.bin"), path("dst.bin")));
    }
}

TEST_F(FileCopyTest, RefusesToCopyAFileOntoItself)
{
    const QByteArray content = randomBytes(50000, 3);
    writeBytes(path("song.mp3"), content);
    QFile::link(path("song.mp3"), path("link.mp3"));
    ASSERT_EQ(::link(QFile::encodeName(path("song.mp3")).constData(),
                     QFile::encodeName(path("hard.mp3")).constData()),
              0);
    for (const char* other : {"song.mp3", "link.mp3", "hard.mp3", "./song.mp3"}) {
        FileCopyClass copy;
        const QString target = QString::fromLatin1(other).startsWith(QLatin1Char('.'))
                                   ? dir.path() + QStringLiteral("/./song.mp3")
                                   : path(other);
        EXPECT_FALSE(copy.Copy(path("song.mp3"), target)) << other;
        EXPECT_FALSE(copy.Sucessfull);
        EXPECT_TRUE(copy.ErrorText().contains(QStringLiteral("onto itself")));
        EXPECT_EQ(readBytes(path("song.mp3")), content);
    }
}

TEST_F(FileCopyTest, AMissingSourceCopiesNothing)
{
    writeBytes(path("dst.bin"), "old");
    FileCopyClass copy;
    copy.Sucessfull = true;
    EXPECT_FALSE(copy.Copy(path("missing.bin"), path("dst.bin")));
    EXPECT_FALSE(copy.Sucessfull);
    EXPECT_EQ(readBytes(path("dst.bin")), QByteArray("old"));
    EXPECT_FALSE(copy.Copy(dir.path(), path("dst.bin"))); // a folder is no file to copy
    EXPECT_FALSE(copy.Copy(path("dst.bin"), path("no/such/folder/x")));
    EXPECT_FALSE(copy.ErrorText().isEmpty());
}

TEST_F(FileCopyTest, AFailureHalfWayLeavesTheOldDestinationWhole)
{
    writeBytes(path("src.bin"), randomBytes(100000, 9));
    const QByteArray old = randomBytes(70000, 10);
    // A disk that fills up after 20000 bytes, then a source drive that fails after 30000, then
    // one that fails while the whole of a small file is read at once.
    struct Fault {
        bool onSource;
        qint64 after;
        int32_t cacheSize;
        const char* says;
    };
    for (const Fault& f : {Fault{false, 20000, 8000, "No space left on device"},
                           Fault{true, 30000, 8000, "Input/output error"},
                           Fault{true, 50, 0, "Input/output error"}}) {
        writeBytes(path("dst.bin"), old);
        if (f.onSource)
            FileCopyClass::SetDeviceWrappers(failingAfter(f.after), {});
        else
            FileCopyClass::SetDeviceWrappers({}, failingAfter(f.after));
        FileCopyClass copy;
        copy.CacheSize = f.cacheSize;
        EXPECT_FALSE(copy.Copy(path("src.bin"), path("dst.bin")));
        EXPECT_FALSE(copy.Sucessfull);
        EXPECT_TRUE(copy.ErrorText().contains(QLatin1String(f.says)))
            << copy.ErrorText().toStdString();
        EXPECT_TRUE(copy.ErrorText().contains(QStringLiteral("was left as it was")));
        EXPECT_EQ(readBytes(path("dst.bin")), old);
        EXPECT_EQ(files(), (QStringList{QStringLiteral("dst.bin"), QStringLiteral("src.bin")}));
    }
    // With no old destination, a failed copy leaves none either.
    QFile::remove(path("dst.bin"));
    FileCopyClass::SetDeviceWrappers({}, failingAfter(100));
    FileCopyClass copy;
    EXPECT_FALSE(copy.Copy(path("src.bin"), path("dst.bin")));
    EXPECT_EQ(files(), QStringList{QStringLiteral("src.bin")});

    // A real disk that fills up, under the file itself.
    FileCopyClass::SetDeviceWrappers({}, {});
    writeBytes(path("dst.bin"), old);
    {
        testsupport::DiskLimit full(20000);
        FileCopyClass limited;
        limited.CacheSize = 8000;
        EXPECT_FALSE(limited.Copy(path("src.bin"), path("dst.bin")));
        EXPECT_TRUE(limited.ErrorText().contains(QLatin1String("File too large")))
            << limited.ErrorText().toStdString();
    }
    EXPECT_EQ(readBytes(path("dst.bin")), old);
    EXPECT_EQ(files(), (QStringList{QStringLiteral("dst.bin"), QStringLiteral("src.bin")}));
}

namespace {

struct WindowRun {
    QStringList states; // lblState at each progress tick
    QList<int> bars;
    bool stayedOpenWhenClosed = true;
    int result = -1;
    QString finalState;
    int finalBar = -1;
};

// Shows the window as "Save As" does and lets it run to its own end.
WindowRun runWindow(const QString& source, const QString& dest)
{
    WindowRun run;
    auto* window = new frmFileCopy;
    g_frmFileCopy = window;
    EXPECT_EQ(child<QLabel>(window, "lblState")->text(), QStringLiteral("State"));
    window->g_sSourceFile = source;
    window->g_sDestFile = dest;
    child<QLabel>(window, "lblFrom")->setText(source);
    child<QLabel>(window, "lblTo")->setText(dest);
    window->Timer1->setInterval(1);
    window->tmrStart->start();
    ScriptedPresenter::instance().onModal = [&run](QDialog* dialog) {
        auto* w = qobject_cast<frmFileCopy*>(dialog);
        QObject::connect(w->Timer1, &QTimer::timeout, w, [&run, w] {
            run.states << child<QLabel>(w, "lblState")->text();
            windowTicks = int(run.states.size());
            WriteLog::GateMoved();
            run.bars << child<QProgressBar>(w, "ProgressBar1")->value();
            if (run.states.size() == 2) { // the user tries to close it mid-copy
                w->close();
                w->reject();
                QTest::keyClick(w, Qt::Key_Escape);
                run.stayedOpenWhenClosed =
                    w->isVisible() && !child<QPushButton>(w, "cmdExit")->isEnabled();
            }
        });
        return coretest::execUntilFinished(w);
    };
    run.result = platform::presenter().execModal(window);
    run.finalState = child<QLabel>(window, "lblState")->text();
    run.finalBar = child<QProgressBar>(window, "ProgressBar1")->value();
    delete window;
    return run;
}

} // namespace

TEST_F(FileCopyTest, WindowCopiesShowsProgressAndClosesItself)
{
    writeBytes(path("src.bin"), randomBytes(2 * 1024 * 1024, 11));
    // The disk takes its time: the last write waits until the window has ticked three times, so
    // the user's attempt to close it (at the second tick) falls inside the copy.
    windowTicks = 0;
    WriteLog::wroteOnEventThread = false;
    FileCopyClass::SetDeviceWrappers({}, [](QIODevice* inner) {
        return std::unique_ptr<QIODevice>(new WriteLog(
            inner, nullptr, [](int write) { return write < 131 || windowTicks >= 3; }));
    });
    const WindowRun run = runWindow(path("src.bin"), path("dst.bin"));
    // The copy ran on a worker: the window's events were never run from inside it.
    EXPECT_FALSE(WriteLog::wroteOnEventThread);
    EXPECT_EQ(run.result, int(QDialog::Accepted));
    EXPECT_EQ(run.finalState, QStringLiteral("Ready"));
    EXPECT_EQ(run.finalBar, 100);
    EXPECT_TRUE(sameBytes(path("src.bin"), path("dst.bin")));
    ASSERT_GE(run.states.size(), 2);
    EXPECT_EQ(run.states.front(), QStringLiteral("Copying"));
    EXPECT_TRUE(std::is_sorted(run.bars.begin(), run.bars.end()));
    EXPECT_TRUE(run.stayedOpenWhenClosed);
    EXPECT_TRUE(ScriptedPresenter::instance().messages.isEmpty());
}

TEST_F(FileCopyTest, WindowReportsAFailedCopy)
{
    writeBytes(path("src.bin"), randomBytes(300000, 12));
    writeBytes(path("dst.bin"), "the old destination");
    FileCopyClass::SetDeviceWrappers({}, failingAfter(100000));
    WindowRun run = runWindow(path("src.bin"), path("dst.bin"));
    EXPECT_EQ(run.finalState, QStringLiteral("Failed"));
    EXPECT_LT(run.finalBar, 100);
    EXPECT_EQ(readBytes(path("dst.bin")), QByteArray("the old destination"));
    ASSERT_EQ(ScriptedPresenter::instance().messages.size(), 1);
    const auto& shown = ScriptedPresenter::instance().messages[0];
    EXPECT_EQ(shown.text, QStringLiteral("Copying to %1 failed: No space left on device\r\n"
                                         "%1 was left as it was.")
                              .arg(path("dst.bin")));
    EXPECT_EQ(shown.icon(), platform::vbExclamation);

    // Copying onto itself is refused with a message and changes nothing.
    ScriptedPresenter::instance().reset();
    FileCopyClass::SetDeviceWrappers({}, {});
    run = runWindow(path("dst.bin"), path("dst.bin"));
    EXPECT_EQ(run.finalState, QStringLiteral("Failed"));
    EXPECT_EQ(readBytes(path("dst.bin")), QByteArray("the old destination"));
    ASSERT_EQ(ScriptedPresenter::instance().messages.size(), 1);
    EXPECT_EQ(ScriptedPresenter::instance().messages[0].text,
              QStringLiteral("The file %1 cannot be copied onto itself.").arg(path("dst.bin")));
}

TEST_F(FileCopyTest, OkRightAfterACopyCopiesAgainWithoutClosingHalfWay)
{
    writeBytes(path("src.bin"), randomBytes(1024 * 1024, 13));
    QList<qint64> writes;
    FileCopyClass::SetDeviceWrappers({}, [&writes](QIODevice* inner) {
        // The first write waits until the window was seen copying.
        return std::unique_ptr<QIODevice>(
            new WriteLog(inner, &writes, [](int) { return copiesSeen > 0; }));
    });
    auto* window = new frmFileCopy;
    window->g_sSourceFile = path("src.bin");
    window->g_sDestFile = path("dst.bin");
    window->Timer1->setInterval(1);
    window->tmrStart->start();
    copiesSeen = 0;
    std::atomic<int>& copiesStarted = copiesSeen;
    bool hiddenDuringCopy = false;
    ScriptedPresenter::instance().onModal = [&](QDialog* dialog) {
        auto* w = qobject_cast<frmFileCopy*>(dialog);
        QObject::connect(w->Timer1, &QTimer::timeout, w, [&, w] {
            if (!w->isVisible())
                hiddenDuringCopy = true;
        });
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, w, [&, w] {
            if (copiesStarted == 0 &&
                child<QLabel>(w, "lblState")->text() == QLatin1String("Copying")) {
                copiesStarted = 1;
                WriteLog::GateMoved();
            }
            if (copiesStarted == 1 &&
                child<QLabel>(w, "lblState")->text() == QLatin1String("Ready")) {
                copiesStarted = 2;
                QTest::mouseClick(w->cmdOK, Qt::LeftButton); // within the 100 ms before closing
            }
        });
        watch.start(1);
        return coretest::execUntilFinished(w);
    };
    EXPECT_EQ(platform::presenter().execModal(window), int(QDialog::Accepted));
    EXPECT_EQ(copiesStarted, 2);
    EXPECT_FALSE(hiddenDuringCopy);
    EXPECT_EQ(child<QLabel>(window, "lblState")->text(), QStringLiteral("Ready"));
    qint64 total = 0;
    for (qint64 n : writes)
        total += n;
    EXPECT_EQ(total, 2 * 1024 * 1024); // two whole copies
    EXPECT_TRUE(sameBytes(path("src.bin"), path("dst.bin")));
    delete window;
}
