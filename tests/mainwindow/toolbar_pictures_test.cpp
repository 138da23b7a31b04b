// The main window with every tool and the lists tree offered, as the build's switches can make it:
// every button of the toolbars has a picture, and at 1280 pixels wide none folds behind a bar's
// arrow.

#include "MainWindowFixture.h"
#include "Pictures.h"
#include "Widgets.h"

#include "components/cToolbar.h"
#include "core/AppModes.h"
#include "core/ImageLists.h"
#include "mainwindow/CommandTable.h"
#include "mainwindow/frmMain.h"

#include <QCoreApplication>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using testwidgets::child;

int32_t* const kAllSwitches[] = {
    &g_lShowAudioConverter, &g_lShowACMConverter,  &g_lShowAudioJoiner,   &g_lShowAudioSplitter,
    &g_lShowAudioAnalyser,  &g_lShowAudioRecorder, &g_lShowAudioCDMaker,  &g_lShowAudioCDRipper,
    &g_lShowMP3CDMaker,     &g_lShowWMACDMaker,    &g_lShowMP3TagsEditor, &g_lShowTextToSpeech,
    &g_lShowItemsLists,     &g_lShowListsTree,
};

class EverythingOffered : public mwtest::MainWindowTest {
protected:
    void beforeLoad() override
    {
        for (int32_t* s : kAllSwitches)
            *s = 1;
    }
    mwtest::SwitchScope m_switches;
};

// Whether each button of the bar is shown on it rather than folded behind its arrow.
QStringList folded(const cToolbar& bar)
{
    QStringList keys;
    for (int i = 0; i < bar.ButtonCount(); ++i) {
        QToolButton* b = bar.Button(i);
        if (b && !b->isVisible())
            keys << bar.ButtonKey(i);
    }
    return keys;
}

TEST_F(EverythingOffered, EveryToolButtonShowsItsPicture)
{
    const struct {
        const char* key;
        const char* picture;
    } tools[] = {
        {"Audio Converter", "replace2"},      {"ACM Converter", "replace2"},
        {"Audio Joiner", "colors"},           {"Audio Splitter", "cut"},
        {"Audio Analyser", "document_pulse"}, {"Audio Recorder", "microphone2"},
        {"Audio CD Ripper", "cd_rip"},        {"Audio CD Maker", "cd_music"},
        {"MP3 CD Maker", "cd_music"},         {"WMA CD Maker", "cd_music"},
        {"Text To Speech", "speech"},
    };
    auto* bar = child<cToolbar>(main, "tlbrRecorder");
    for (const auto& t : tools) {
        const int index = bar->ButtonIndex(QLatin1String(t.key));
        ASSERT_GE(index, 0) << t.key;
        EXPECT_TRUE(testpictures::shows(bar->Button(index)->icon(), QLatin1String(t.picture), 26))
            << t.key;
    }
    // Whatever the main tool, its large button on the top bar has its picture.
    const struct {
        MainTool tool;
        const char* picture;
    } mainTools[] = {
        {mtACMConverter, "replace2"},
        {mtAudioJoiner, "colors"},
        {mtAudioCDRipper, "cd_rip"},
        {mtTextToSpeech, "speech"},
    };
    for (const auto& m : mainTools) {
        const CommandRow* button = MainToolCommand(m.tool);
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(testpictures::shows(imgMenu(button->mainImage), QLatin1String(m.picture)))
            << button->key;
    }
}

TEST_F(EverythingOffered, NoButtonFoldsAtTheWidthOfA1280PixelScreen)
{
    main->resize(1280, 800);
    QCoreApplication::processEvents(); // the layouts follow the new width
    for (const char* name : {"tlbrTop", "tlbrRecorder", "tlbrList", "tlbrProjects"}) {
        auto* bar = child<cToolbar>(main, QLatin1String(name));
        EXPECT_TRUE(bar->isVisible()) << name;
        EXPECT_EQ(folded(*bar), QStringList()) << name;
    }
    // The tools' captions, under their pictures, are not cut short by the bar's host.
    auto* tools = child<cToolbar>(main, "tlbrRecorder");
    EXPECT_GE(tools->parentWidget()->height(), tools->sizeHint().height());
    EXPECT_GE(tools->height(), tools->sizeHint().height());
}

} // namespace
