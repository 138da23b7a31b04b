/*
 * Defines the program-wide identity, appearance and feature-switch values and fills them in
 * InitAppModes, which also hands the title to the presenter and names the application. AppTitle
 * and ProductKeyRoot are built from those values, so before InitAppModes runs they return only
 * their separators.
 */
#include "core/AppModes.h"

#include "platform/Folders.h"
#include "platform/Presenter.h"

#include <QCoreApplication>
#include <QUrl>

QString g_sProductName;
QString g_sVersion;
QString g_sFullVersion;
QString g_sCompanyName;
QString g_sProductDescription;
QString g_sHomePage;
QString g_sSiteRoot;
QString g_sSupportPage;

QString g_sBackColor;
QString g_sBackPicture;
QString g_sToolbarPicture;
QString g_sTitlePicture;

int32_t g_lShowAudioConverter = 0;
int32_t g_lShowACMConverter = 0;
int32_t g_lShowAudioJoiner = 0;
int32_t g_lShowAudioSplitter = 0;
int32_t g_lShowAudioAnalyser = 0;
int32_t g_lShowAudioRecorder = 0;
int32_t g_lShowAudioCDMaker = 0;
int32_t g_lShowAudioCDRipper = 0;
int32_t g_lShowMP3CDMaker = 0;
int32_t g_lShowWMACDMaker = 0;
int32_t g_lShowMP3TagsEditor = 0;
int32_t g_lShowTextToSpeech = 0;
int32_t g_lShowItemsLists = 0;
int32_t g_lShowListsTree = 0;

// Holds this value before InitAppModes runs; InitAppModes assigns the same value again.
MainTool g_eMainTool = mtMP3CDMaker;

void InitAppModes()
{
    g_sCompanyName = QStringLiteral("Velmora");
    g_sHomePage = QStringLiteral("https://korvane.example");
    g_sProductName = QStringLiteral("Korvane");
    g_sVersion = QStringLiteral("3.1");
    g_sFullVersion = QStringLiteral("3.1.0");
    // The site root is the home page with exactly one "/" appended.
    g_sSiteRoot = g_sHomePage + QLatin1Char('/');
    // The help page installed with the program says how to report a problem.
    QUrl support =
        QUrl::fromLocalFile(platform::ResourceFolder() + QStringLiteral("/help/index.html"));
    // The "support" fragment points at an anchor inside the local help page, so the stored text is
    // a file URL ending in "#support".
    support.setFragment(QStringLiteral("support"));
    g_sSupportPage = support.toString();
    g_sProductDescription =
        QStringLiteral("Burn MP3 CDs from many types of audio files (MP3, WMA, WAV, OGG and APE).");
    // The application title: given to message boxes explicitly, never as a display name, which
    // would be appended to every window caption.
    platform::setApplicationTitle(AppTitle());
    // InitAppModes may run before the application object exists; the application name is then left
    // unset.
    if (QCoreApplication::instance())
        QCoreApplication::setApplicationName(g_sProductName);

    // Kept as decimal text; applyBackColor parses it as a number and ignores text that does not
    // parse.
    g_sBackColor = QStringLiteral("16776441");
    // Empty picture names make applySkinPictures leave those frames unpictured.
    g_sBackPicture.clear();
    g_sToolbarPicture.clear();
    g_sTitlePicture.clear();

    // From the build's options (see the README).
    g_lShowAudioConverter = KORVANE_SHOW_AUDIO_CONVERTER;
    g_lShowACMConverter = KORVANE_SHOW_ACM_CONVERTER;
    g_lShowAudioJoiner = KORVANE_SHOW_AUDIO_JOINER;
    g_lShowAudioSplitter = KORVANE_SHOW_AUDIO_SPLITTER;
    g_lShowAudioAnalyser = KORVANE_SHOW_AUDIO_ANALYSER;
    g_lShowAudioRecorder = KORVANE_SHOW_AUDIO_RECORDER;
    g_lShowAudioCDMaker = KORVANE_SHOW_AUDIO_CD_MAKER;
    g_lShowAudioCDRipper = KORVANE_SHOW_AUDIO_CD_RIPPER;
    g_lShowMP3CDMaker = KORVANE_SHOW_MP3_CD_MAKER;
    g_lShowWMACDMaker = KORVANE_SHOW_WMA_CD_MAKER;
    g_lShowMP3TagsEditor = KORVANE_SHOW_MP3_TAGS_EDITOR;
    g_lShowTextToSpeech = KORVANE_SHOW_TEXT_TO_SPEECH;
    g_lShowItemsLists = KORVANE_SHOW_ITEMS_LISTS;
    g_lShowListsTree = KORVANE_SHOW_LISTS_TREE;

    g_eMainTool = mtMP3CDMaker;
}

QString AppTitle()
{
    // Name and version joined by a single blank.
    return g_sProductName + QLatin1Char(' ') + g_sVersion;
}

QString ProductKeyRoot()
{
    // Backslash-separated key path under SOFTWARE, company first, then product.
    return QStringLiteral("SOFTWARE\\") + g_sCompanyName + QLatin1Char('\\') + g_sProductName;
}

bool g_bExiting = false;
