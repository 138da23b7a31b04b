// The pictures of the analyser, the recorder and text to speech: their buttons show the program's
// own pictures, and the skin's background picture, when there is one, is drawn on the window.

#include "recording/frmAudioEditor.h"
#include "recording/frmMicRecorder.h"
#include "recording/frmWaveTTS.h"

#include "core/AppModes.h"
#include "platform/Folders.h"

#include "Pictures.h"
#include "RecordingTestSupport.h"
#include "SoundServer.h"
#include "Widgets.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QToolBar>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using testwidgets::child;

const QColor kSkin(250, 0, 250);

class WindowPictures : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::SoundServer::shared(); // the recorder and the analyser list its devices
        ASSERT_TRUE(m_resources.isValid());
        presenter().reset();
        setCurrentListServices(&m_list);
        m_savedBack = g_sBackPicture;
    }
    void TearDown() override
    {
        g_sBackPicture = m_savedBack;
        platform::setResourceFolderOverride(QString());
        setCurrentListServices(nullptr);
    }
    // A skin whose background picture is one plain colour, in a program folder of the test's own.
    void useSkin()
    {
        ASSERT_TRUE(QDir(m_resources.path()).mkpath(QStringLiteral("View")));
        QImage back(64, 64, QImage::Format_RGB32);
        back.fill(kSkin);
        ASSERT_TRUE(back.save(m_resources.filePath(QStringLiteral("View/back.png"))));
        platform::setResourceFolderOverride(m_resources.path());
        g_sBackPicture = QStringLiteral("back.png");
    }
    // The share of the drawn window that shows the skin's colour.
    static double skinShare(QWidget* window)
    {
        window->resize(window->sizeHint().expandedTo(window->size()));
        const QImage drawn = window->grab().toImage();
        qint64 skin = 0;
        for (int y = 0; y < drawn.height(); ++y) {
            for (int x = 0; x < drawn.width(); ++x)
                skin += drawn.pixelColor(x, y) == kSkin ? 1 : 0;
        }
        return double(skin) / (qint64(drawn.width()) * drawn.height());
    }

    QTemporaryDir m_resources;
    FakeList m_list;
    QString m_savedBack;
};

TEST_F(WindowPictures, ButtonsShowTheProgramsOwnPictures)
{
    {
        frmAudioEditor analyser;
        const std::pair<const char*, const char*> actions[] = {
            {"Play", "play"},
            {"Pause", "pause"},
            {"Stop", "stop"},
            {"Zoom", "zoom"},
            {"Restore", "document_pulse"},
            {"Save Selection", "save"},
            {"Abort", "abort"},
        };
        auto* toolbar = child<QToolBar>(&analyser, QStringLiteral("tlbrList"));
        for (const auto& [key, picture] : actions) {
            auto* action = child<QAction>(toolbar, QLatin1String(key));
            EXPECT_TRUE(testpictures::shows(action->icon(), QLatin1String(picture))) << key;
        }
    }
    {
        frmMicRecorder recorder;
        const std::pair<const char*, const char*> buttons[] = {
            {"cmdRecord", "record"},
            {"cmdStopRec", "stop"},
            {"cmdPlay", "play"},
            {"cmdStop", "stop"},
        };
        for (const auto& [name, picture] : buttons) {
            auto* button = child<QAbstractButton>(&recorder, QLatin1String(name));
            EXPECT_TRUE(testpictures::shows(button->icon(), QLatin1String(picture))) << name;
        }
    }
    {
        frmWaveTTS speech;
        const char* pictures[] = {"speech", "stop", "save", "document_music"};
        for (int i = 0; i < 4; ++i) {
            auto* button = child<QAbstractButton>(&speech, QStringLiteral("cmdToolsIcon%1").arg(i));
            EXPECT_TRUE(testpictures::shows(button->icon(), QLatin1String(pictures[i]))) << i;
        }
    }
}

TEST_F(WindowPictures, TheSkinsBackgroundIsDrawnOnTheWindow)
{
    const std::pair<const char*, std::function<std::unique_ptr<QWidget>()>> windows[] = {
        {"analyser", [] { return std::make_unique<frmAudioEditor>(); }},
        {"recorder", [] { return std::make_unique<frmMicRecorder>(); }},
        {"text to speech", [] { return std::make_unique<frmWaveTTS>(); }},
    };
    for (const auto& [name, make] : windows) {
        SCOPED_TRACE(name);
        g_sBackPicture.clear();
        EXPECT_EQ(skinShare(make().get()), 0.0); // no skin: plain colours
        useSkin();
        // Bare window between the controls: a share, not one pixel.
        EXPECT_GT(skinShare(make().get()), 0.02);
    }
}

} // namespace
