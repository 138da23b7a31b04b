// The Options and Audio Format windows as keyboard and screen-reader users meet them: every input
// named, Tab through each page in reading order and out of the multi-line boxes, links reached
// and opened from the keyboard, captions not covered by their boxes, window icons, and a dialog
// shown again where it was.

#include "AccessibleWindow.h"
#include "ScriptedPresenter.h"
#include "SettingsFixture.h"
#include "Widgets.h"
#include "core/AppModes.h"
#include "mainwindow/MainWindowServices.h"
#include "platform/DesktopOpener.h"
#include "settings/Settings.h"
#include "settings/frmAudioProp.h"
#include "settings/frmOptions.h"
#include "tooldialogs/ProgParametersServices.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTabBar>
#include <QTest>
#include <QTreeWidget>
#include <QUrl>

#include <memory>

using namespace settingstest;
using testwidgets::child;

namespace {

class SettingsWindowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        freshStart();
        ScriptedPresenter::instance().reset();
        setMainWindowServices(&main);
        platform::setDesktopOpenHandler([this](const QUrl& url) {
            opened << url.toLocalFile();
            return true;
        });
        g_bExiting = false;
        options = std::make_unique<frmOptions>();
        g_frmOptions = options.get();
        options->Form_Load();
        format = std::make_unique<frmAudioProp>();
        g_frmAudioProp = format.get();
        format->Form_Load();
    }
    void TearDown() override
    {
        g_bExiting = true;
        format->close();
        options->close();
        g_bExiting = false;
        g_frmAudioProp = nullptr;
        g_frmOptions = nullptr;
        setMainWindowServices(nullptr);
        setProgParametersSheet({});
        platform::setDesktopOpenHandler({});
    }
    // Shows the dialog as the active window, so that keys go where a user's would.
    static void showActive(QDialog* dialog)
    {
        dialog->show();
        dialog->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
    }
    // A key as the user presses it: the release goes where the focus is by then.
    static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyPress(QApplication::focusWidget(), key, modifiers);
        QTest::keyRelease(QApplication::focusWidget(), key, modifiers);
    }
    // Every control of the Options dialog enabled, so that Tab reaches each one.
    void enableEverything()
    {
        child<QCheckBox>(options.get(), "chkPlaySound")->setChecked(true);
        child<QCheckBox>(options.get(), "chkNoticeApp")->setChecked(true);
        child<QCheckBox>(options.get(), "chkCopyID3FromSource")->setChecked(false);
    }
    static std::string joined(const QStringList& names)
    {
        return names.join(QStringLiteral(", ")).toStdString();
    }
    static QString focused()
    {
        QWidget* w = QApplication::focusWidget();
        return w ? w->objectName() : QStringLiteral("<none>");
    }
    void showPage(const char* key)
    {
        options->cTreeView1_NodeClick(options->NodeByKey(QString::fromLatin1(key)));
    }

    FakeMainWindow main;
    QStringList opened;
    std::unique_ptr<frmOptions> options;
    std::unique_ptr<frmAudioProp> format;
};

TEST_F(SettingsWindowsTest, EveryInputIsNamedForAssistiveTechnology)
{
    // As a screen reader meets them: shown.
    options->show();
    format->show();
    testsupport::expectEveryInputNamed(options.get());
    testsupport::expectEveryInputNamed(format.get());

    // Lists are named by their caption and keep their entry as their value.
    const struct {
        QWidget* input;
        const char* name;
    } names[] = {
        {child<QComboBox>(options.get(), "cboFileName"), "Default File Name Format:"},
        {child<QComboBox>(options.get(), "cboTargetFormat"), "Default Audio Format:"},
        {child<QComboBox>(options.get(), "txtToPath"), "Items List Main Directory:"},
        {child<QLineEdit>(options.get(), "txtTagArtist"), "Artist:"},
        {child<QPlainTextEdit>(options.get(), "txtTagComment"), "Comment:"},
        {child<QPlainTextEdit>(options.get(), "txtAppNotice"), "Execute external application"},
        {child<QPushButton>(options.get(), "cmdSelectPath"), "Select a new directory"},
        {child<QComboBox>(format.get(), "cboMP3Bitrate"), "Bitrate:"},
        {child<QComboBox>(format.get(), "cboMP3Samplerate"), "Samplerate:"},
        {child<QComboBox>(format.get(), "cboSamplesWAV"), "Samples:"},
        {child<QComboBox>(format.get(), "cboTags"), "Target ACM Tag:"},
        {child<QComboBox>(format.get(), "cboMP3ABRBitrate"), "ABR (Instead of VBR)"},
        {child<QSlider>(format.get(), "sldOGG"), "Quality:"},
        {child<QComboBox>(format.get(), "cboOggBitNom"), "Bitrate:"},
        {child<QComboBox>(format.get(), "cboAPELevel"), "APE Level:"},
    };
    for (const auto& n : names) {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(n.input);
        EXPECT_EQ(iface->text(QAccessible::Name).toStdString(), n.name)
            << n.input->objectName().toStdString();
    }
    EXPECT_EQ(QAccessible::queryAccessibleInterface(child<QComboBox>(format.get(), "cboMP3Bitrate"))
                  ->text(QAccessible::Value),
              QStringLiteral("128"));
    // The shown texts stay as they are: "..." on the button, no caption added anywhere.
    EXPECT_EQ(child<QPushButton>(options.get(), "cmdSelectPath")->text(), QStringLiteral("..."));
}

// Tab goes from the page tree through the page shown, in reading order, then to Cancel and OK,
// and back to the tree; in the target format dialog from the tab strip through the panel shown
// to OK and Exit. Disabled controls are passed over, so every control is enabled here.
TEST_F(SettingsWindowsTest, TabFollowsTheLayoutOfEachPageAndPanel)
{
    enableEverything();
    const struct {
        const char* key;
        QStringList controls;
    } pages[] = {
        {"General",
         {"lblParameters", "cboFileName", "cboTargetFormat", "cmdEditTargetFormat",
          "chkGoToNextItem", "chkClearOnExit", "chkSelectTheLastItem", "lblMoreAdvancedOptions"}},
        {"Events",
         {"chkPlaySound", "txtPlayAtEnd", "cmdAddSound", "cmdTestSound", "chkNoticeApp",
          "txtAppNotice", "lblNoticParameters", "cmdTestApp", "chkOpenDestFolder",
          "chkTurnOffComputer"}},
        {"View",
         {"chkDisplayTitle", "chkDisplayGridHotTrack", "chkDisplayPlayer", "chkDisplayGridLine",
          "chkDisplayAudioGraph", "chkMenuXPStyle"}},
        {"ID3 Tags",
         {"chkCopyID3FromSource", "lblID3TagParameters", "txtTagArtist", "txtTagSong",
          "txtTagAlbum", "txtTagGenre", "txtTagTrack", "txtTagYear", "txtTagComment"}},
        {"Advanced",
         {"lblOpenDestinationDestinationFolder", "txtToPath", "cmdSelectPath",
          "chkDisplayMSGWhenErase", "chkDisplayMSGWhenExit", "chkSaveLogWhenExit",
          "chkRunWhenWinStarts"}},
    };
    // The names Tab visits from `start`, as many as `expected` holds.
    auto visit = [](QWidget* start, const QStringList& expected) {
        start->setFocus();
        QStringList visited;
        for (int i = 0; i < expected.size(); ++i) {
            press(Qt::Key_Tab);
            visited << focused();
        }
        return joined(visited);
    };
    showActive(options.get());
    for (const auto& p : pages) {
        showPage(p.key);
        QStringList expected = p.controls;
        expected << QStringLiteral("cmdCancel") << QStringLiteral("cmdOK")
                 << QStringLiteral("cTreeView1");
        EXPECT_EQ(visit(child<QTreeWidget>(options.get(), "cTreeView1"), expected),
                  joined(expected))
            << p.key;
    }

    showActive(format.get());
    format->SelectTab(QStringLiteral("MP3"));
    const QStringList mp3{QStringLiteral("cboMP3Bitrate"),    QStringLiteral("cboMP3Quality"),
                          QStringLiteral("cboMP3Samplerate"), QStringLiteral("cboMP3Mode"),
                          QStringLiteral("lblMP3Advanced"),   QStringLiteral("cmdOK"),
                          QStringLiteral("cmdExit"),          QStringLiteral("cTabControl1")};
    EXPECT_EQ(visit(child<QTabBar>(format.get(), "cTabControl1"), mp3), joined(mp3));
}

TEST_F(SettingsWindowsTest, TabLeavesTheMultiLineBoxesAndTypesNothing)
{
    enableEverything();
    const struct {
        const char* page;
        QPlainTextEdit* box;
        const char* next;
    } boxes[] = {
        {"Events", child<QPlainTextEdit>(options.get(), "txtPlayAtEnd"), "cmdAddSound"},
        {"Events", child<QPlainTextEdit>(options.get(), "txtAppNotice"), "lblNoticParameters"},
        {"ID3 Tags", child<QPlainTextEdit>(options.get(), "txtTagComment"), "cmdCancel"},
    };
    showActive(options.get());
    for (const auto& b : boxes) {
        showPage(b.page);
        const QString before = b.box->toPlainText();
        b.box->setFocus();
        ASSERT_EQ(focused(), b.box->objectName());
        press(Qt::Key_Tab);
        EXPECT_EQ(focused(), QString::fromLatin1(b.next));
        EXPECT_EQ(b.box->toPlainText(), before);
        // Shift+Tab comes back.
        press(Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(focused(), b.box->objectName());
        EXPECT_EQ(b.box->toPlainText(), before);
    }
}

TEST_F(SettingsWindowsTest, LinksOpenWithSpaceOrEnterAndNeverPressOk)
{
    QList<int> sections;
    setProgParametersSheet([&](int section) { sections << section; });
    showActive(options.get());
    const struct {
        const char* page;
        QLabel* link;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } links[] = {
        {"Events", child<QLabel>(options.get(), "lblNoticParameters"), Qt::Key_Space,
         Qt::NoModifier},
        {"ID3 Tags", child<QLabel>(options.get(), "lblID3TagParameters"), Qt::Key_Return,
         Qt::NoModifier},
        {"General", child<QLabel>(options.get(), "lblParameters"), Qt::Key_Enter,
         Qt::KeypadModifier},
    };
    for (const auto& l : links) {
        showPage(l.page);
        EXPECT_TRUE(l.link->focusPolicy() & Qt::TabFocus) << l.link->objectName().toStdString();
        l.link->setFocus();
        ASSERT_EQ(focused(), l.link->objectName());
        QTest::keyClick(l.link, l.key, l.modifiers);
    }
    EXPECT_EQ(sections, QList<int>({0, 1, 2}));

    // "More advanced options..." shows its page; the folder link opens the folder.
    showPage("General");
    child<QLabel>(options.get(), "lblMoreAdvancedOptions")->setFocus();
    QTest::keyClick(child<QLabel>(options.get(), "lblMoreAdvancedOptions"), Qt::Key_Return);
    EXPECT_FALSE(child<QFrame>(options.get(), "froAdvanced")->isHidden());
    child<QLabel>(options.get(), "lblOpenDestinationDestinationFolder")->setFocus();
    QTest::keyClick(child<QLabel>(options.get(), "lblOpenDestinationDestinationFolder"),
                    Qt::Key_Space);
    EXPECT_EQ(opened, QStringList{child<QComboBox>(options.get(), "txtToPath")->currentText()});

    // Enter on a link is the link's, not the default button's: nothing stored, still shown.
    EXPECT_TRUE(options->isVisible());
    EXPECT_EQ(onDisk(QStringLiteral("General"), QStringLiteral("chkDisplayPlayer")),
              QStringLiteral("<missing>"));

    // The MP3 view link of the target format dialog, from the keyboard.
    showActive(format.get());
    format->SelectTab(QStringLiteral("MP3"));
    child<QLabel>(format.get(), "lblMP3Advanced")->setFocus();
    ASSERT_EQ(focused(), QStringLiteral("lblMP3Advanced"));
    QTest::keyClick(child<QLabel>(format.get(), "lblMP3Advanced"), Qt::Key_Space);
    EXPECT_EQ(child<QLabel>(format.get(), "lblMP3Advanced")->text(), QStringLiteral("Simple..."));
    QTest::keyClick(child<QLabel>(format.get(), "lblMP3Advanced"), Qt::Key_Return);
    EXPECT_EQ(child<QLabel>(format.get(), "lblMP3Advanced")->text(), QStringLiteral("Advanced..."));
    EXPECT_TRUE(format->isVisible());
}

// A caption stays whole: the box beside it on the same row starts after its text.
TEST_F(SettingsWindowsTest, NoCaptionIsCoveredByItsBox)
{
    for (QDialog* dialog :
         {static_cast<QDialog*>(options.get()), static_cast<QDialog*>(format.get())}) {
        int captions = 0;
        for (QLabel* caption : dialog->findChildren<QLabel*>()) {
            QWidget* box = caption->buddy();
            if (!box)
                continue;
            ++captions;
            const QRect text(caption->pos(), caption->sizeHint());
            const QRect boxRect = box->geometry();
            const bool sameRow = text.top() <= boxRect.bottom() && boxRect.top() <= text.bottom();
            if (sameRow) {
                EXPECT_GT(boxRect.left(), text.right()) << caption->text().toStdString();
            }
            EXPECT_GE(caption->width(), caption->sizeHint().width())
                << caption->text().toStdString();
        }
        EXPECT_GT(captions, 0);
    }
    // The first column of the MP3 panel still starts and ends together.
    EXPECT_EQ(child<QComboBox>(format.get(), "cboMP3Samplerate")->x(),
              child<QComboBox>(format.get(), "cboMP3Bitrate")->x());
    EXPECT_EQ(child<QComboBox>(format.get(), "cboMP3Samplerate")->geometry().right(),
              child<QComboBox>(format.get(), "cboMP3Bitrate")->geometry().right());
}

TEST_F(SettingsWindowsTest, BothDialogsHaveAWindowIconAndReopenWhereTheyWere)
{
    for (QDialog* dialog :
         {static_cast<QDialog*>(options.get()), static_cast<QDialog*>(format.get())}) {
        SCOPED_TRACE(dialog->windowTitle().toStdString());
        EXPECT_FALSE(dialog->windowIcon().isNull());
        dialog->show();
        QApplication::processEvents();
        const QPoint first = dialog->pos();
        dialog->hide();
        dialog->show();
        QApplication::processEvents();
        EXPECT_EQ(dialog->pos(), first);
        // Moved by the user, it comes back where it was left.
        const QPoint moved = first + QPoint(37, 23);
        dialog->move(moved);
        QApplication::processEvents();
        dialog->close();
        EXPECT_TRUE(dialog->isHidden());
        dialog->show();
        QApplication::processEvents();
        EXPECT_EQ(dialog->pos(), moved);
        dialog->hide();
    }
}

} // namespace
