// The Items List properties dialog driven through its controls, offscreen: what it shows, the
// rename with its refusals, a rename the system refuses, and a drive's caption.

#include "AccessibleWindow.h"
#include "DiskLimit.h"
#include "ScriptedPresenter.h"
#include "ToolTips.h"
#include "lists_support.h"

#include "itemlists/ListNodes.h"
#include "itemlists/frmDirProperties.h"
#include "platform/DesktopOpener.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace liststest;
using testwidgets::hideTip;
using testwidgets::shownTip;

namespace {

// The empty-name and illegal-name messages end in 42 blanks, so the expected texts carry the same
// padding to compare exactly.
const QString kDirPad42(42, ' ');

// Each test gets a folder with Rock.flst holding one record and Jazz.flst holding only a line
// break. renamed records every call of the rename callback. w becomes null if the dialog is
// destroyed.
class ListProperties : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // This initializer relies on dir being declared above it, because members are built in
    // declaration order and dir.path() must already exist.
    QString folder = dir.path() + "/";
    QString rock = folder + "Rock.flst";
    QByteArray rockBytes = fileOf({record("1", "Song", "/x/a.mp3")});
    QWidget owner;
    // The presenter is shared by all tests and is reset in SetUp, so messages and modal counts
    // from one test never reach another.
    ScriptedPresenter& presenter = ScriptedPresenter::instance();
    struct Renamed {
        QString oldKey;
        ListRename change;
    };
    QList<Renamed> renamed;
    QPointer<frmDirProperties> w;

    void SetUp() override
    {
        presenter.reset();
        writeAll(rock, rockBytes);
        // Jazz.flst exists so that renaming Rock to "Jazz" meets a name that is already taken.
        writeAll(folder + "Jazz.flst", "\r\n");
        owner.resize(600, 400);
    }
    void TearDown() override
    {
        // Deleting through the QPointer does nothing when the dialog is already gone.
        delete w.data();
        // The open handler is cleared because one test installs a lambda that captures its own
        // locals by reference; it must not outlive that test.
        platform::setDesktopOpenHandler({});
    }
    void open(const QString& key, const QString& caption)
    {
        // ShowFor takes the owner, the node key, the caption shown in the name box and the
        // contents line. It returns the dialog, or nullptr for a root.
        w = frmDirProperties::ShowFor(&owner, key, caption, "1 Items, 3.5 MB, 00:03:25",
                                      [this](const QString& oldKey, const ListRename& change) {
                                          renamed << Renamed{oldKey, change};
                                      });
    }
    // A name put into the box as pasting does (the key filter is not involved), then OK.
    void okWith(const QString& name)
    {
        w->txtFolderName->setText(name);
        // Old messages are cleared, and the tip must be hidden, so that what is seen after the
        // click comes from this OK alone.
        presenter.messages.clear();
        ASSERT_TRUE(hideTip());
        QTest::mouseClick(w->cmdOk, Qt::LeftButton);
    }
    // Only files are listed, sorted by name, so a folder such as Blues.flst never shows here.
    QStringList files() const { return QDir(folder).entryList(QDir::Files, QDir::Name); }
};

TEST_F(ListProperties, ShowsTheListModelessOverItsOwner)
{
    owner.setGeometry(100, 100, 600, 500);
    owner.show();
    open(rock, "Rock");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), "Items List Properties");
    EXPECT_EQ(w->parentWidget(), &owner);
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->isModal());
    EXPECT_EQ(presenter.modalCount, 0);
    EXPECT_FALSE(w->windowIcon().isNull());
    EXPECT_EQ(w->lblTitle->text(), "Properties");
    ASSERT_EQ(w->cTabControl1->count(), 1);
    EXPECT_EQ(w->cTabControl1->tabText(0), "Information");
    EXPECT_EQ(w->txtFolderName->text(), "Rock");
    EXPECT_TRUE(w->txtFolderName->isEnabled());
    EXPECT_EQ(w->lblContain->text(), "1 Items, 3.5 MB, 00:03:25");
    EXPECT_EQ(w->txtPath->toPlainText(), rock);
    EXPECT_TRUE(w->txtPath->isReadOnly());
    EXPECT_TRUE(w->cmdOk->isDefault());
    EXPECT_TRUE(w->bEditFolderName);
    // The dialog's centre must lie within 4 pixels, counted across and down together, of the
    // owner's centre.
    EXPECT_LE((w->frameGeometry().center() - owner.frameGeometry().center()).manhattanLength(), 4);

    // Opening it again refills the same dialog.
    QPointer<frmDirProperties> first = w;
    // Opening a second list while the dialog exists gives back the same dialog, with its name and
    // path replaced.
    open(folder + "Jazz.flst", "Jazz");
    EXPECT_EQ(w.data(), first.data());
    EXPECT_EQ(w->txtFolderName->text(), "Jazz");
    EXPECT_EQ(w->txtPath->toPlainText(), folder + "Jazz.flst");

    // A root has no properties, whatever its caption.
    EXPECT_EQ(frmDirProperties::ShowFor(&owner, ItemsListsRootKey(folder), "Items Lists", "", {}),
              nullptr);
    // A root gets no dialog whatever caption is passed, and nothing is shown.
    EXPECT_EQ(frmDirProperties::ShowFor(&owner, AudioCDsRootKey(), "Audio CDs", "", {}), nullptr);
}

TEST_F(ListProperties, OkRenamesTheListFileAndTellsTheCaller)
{
    open(rock, "Rock");
    // The blanks are trimmed, so the file becomes "Rock Classics.flst" with its bytes unchanged.
    // The callback gets the old key, the new key and the new caption exactly once.
    okWith("  Rock Classics  ");
    EXPECT_TRUE(presenter.messages.isEmpty());
    EXPECT_FALSE(w && w->isVisible());
    EXPECT_EQ(files(), (QStringList{"Jazz.flst", "Rock Classics.flst"}));
    EXPECT_EQ(readAll(folder + "Rock Classics.flst"), rockBytes);
    ASSERT_EQ(renamed.size(), 1);
    EXPECT_EQ(renamed[0].oldKey, rock);
    EXPECT_EQ(renamed[0].change.outcome, ListRename::Renamed);
    EXPECT_EQ(renamed[0].change.newKey, folder + "Rock Classics.flst");
    EXPECT_EQ(renamed[0].change.newCaption, "Rock Classics");
}

// Each refusal shows its message with the information icon, leaves the files as they were and
// keeps the dialog open with the focus in the name box.
TEST_F(ListProperties, RefusedNamesShowTheirMessageAndChangeNothing)
{
    // boxAfter shows that trimming is written back to the box for a non-empty name: " a?b "
    // becomes "a?b". A name of only blanks stays as typed. The taken-name message has no padding.
    const struct {
        QString typed;
        QString message;
        QString boxAfter;
    } cases[] = {
        {"", "Empty Item Name." + kDirPad42, ""},
        {"    ", "Empty Item Name." + kDirPad42, "    "},
        {" a?b ", "Illegal Item Name." + kDirPad42, "a?b"},
        {"x/y", "Illegal Item Name." + kDirPad42, "x/y"},
        {".hidden", "Illegal Item Name." + kDirPad42, ".hidden"},
        {"Jazz", "Folder name already exists, please select a different name.", "Jazz"},
    };
    // POSIX mkdir makes a folder named Blues.flst. files() ignores folders, so before is
    // unchanged, yet the name "Blues" is still refused below as taken.
    mkdir(QFile::encodeName(folder + "Blues.flst").constData(), 0700);
    const QStringList before = files();
    open(rock, "Rock");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        okWith(c.typed);
        ASSERT_EQ(presenter.messages.size(), 1);
        EXPECT_EQ(presenter.messages[0].text, c.message);
        EXPECT_EQ(presenter.messages[0].icon(), platform::vbInformation);
        EXPECT_EQ(presenter.messages[0].title, platform::applicationTitle());
        // The tip about illegal names appears only together with the illegal-name message.
        EXPECT_EQ(shownTip().contains("Illegal name."), c.message.startsWith("Illegal"));
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->focusWidget(), w->txtFolderName);
        EXPECT_EQ(w->txtFolderName->text(), c.boxAfter);
        EXPECT_EQ(files(), before);
        EXPECT_EQ(readAll(rock), rockBytes);
    }
    // A folder of that name is taken as well.
    okWith("Blues");
    ASSERT_EQ(presenter.messages.size(), 1);
    EXPECT_EQ(presenter.messages[0].text,
              "Folder name already exists, please select a different name.");
    EXPECT_TRUE(renamed.isEmpty());

    // Typed keys of the illegal set never reach the box.
    w->txtFolderName->clear();
    // Typed keys go through the box's key filter, which drops <, > and *, so "R<o>ck*" arrives as
    // "Rock".
    QTest::keyClicks(w->txtFolderName, "R<o>ck*");
    EXPECT_EQ(w->txtFolderName->text(), "Rock");
}

TEST_F(ListProperties, EnterInTheNameBoxIsOk)
{
    open(rock, "Rock");
    w->activateWindow();
    // The window must be active before the key click so the Return reaches the name box and,
    // through it, the default OK button.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.data()));
    w->txtFolderName->setText("Pop");
    QTest::keyClick(w->txtFolderName, Qt::Key_Return);
    EXPECT_EQ(files(), (QStringList{"Jazz.flst", "Pop.flst"}));
    EXPECT_FALSE(w && w->isVisible());
}

TEST_F(ListProperties, AnUnchangedNameOrCancelClosesWithoutChange)
{
    // A name that equals the current one after trimming closes the dialog with no rename and no
    // callback.
    for (const QString& typed : {QString("Rock"), QString("  Rock ")}) {
        open(rock, "Rock");
        okWith(typed);
        EXPECT_FALSE(w && w->isVisible());
    }
    open(rock, "Rock");
    w->txtFolderName->setText("Other");
    QTest::mouseClick(w->cmdCancel, Qt::LeftButton);
    EXPECT_FALSE(w && w->isVisible());
    EXPECT_TRUE(presenter.messages.isEmpty());
    EXPECT_TRUE(renamed.isEmpty());
    EXPECT_EQ(files(), (QStringList{"Jazz.flst", "Rock.flst"}));
}

// A rename the system refuses is reported with its reason; nothing changes and the dialog stays.
TEST_F(ListProperties, AFailedRenameIsReportedAndChangesNothing)
{
    open(rock, "Rock");
    // Removing the file after the dialog opened makes the system's rename fail with a missing-file
    // error.
    QFile::remove(rock); // gone behind the dialog's back
    okWith("Rock 2");
    ASSERT_EQ(presenter.messages.size(), 1);
    // The message is the system's text for the error, then its number in parentheses, a full stop
    // and 28 blanks of padding.
    EXPECT_EQ(presenter.messages[0].text,
              QString::fromLocal8Bit(strerror(ENOENT)) + " (2)." + QString(28, ' '));
    EXPECT_EQ(presenter.messages[0].icon(), platform::vbInformation);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(renamed.isEmpty());
    EXPECT_EQ(files(), QStringList{"Jazz.flst"});
    // After the failure, the path box still shows the old path, so the dialog still points at the
    // list it was opened on.
    EXPECT_EQ(w->txtPath->toPlainText(), rock);
}

TEST_F(ListProperties, ADriveGetsItsNewCaptionWithoutAnyFile)
{
    // A drive key names no file, so renaming it changes only the caption: the outcome is
    // CaptionOnly and the folder stays as it was.
    const QString drive = CDNodeKey("/dev/sr0");
    open(drive, "Audio CD");
    okWith("My Album");
    EXPECT_TRUE(presenter.messages.isEmpty());
    ASSERT_EQ(renamed.size(), 1);
    EXPECT_EQ(renamed[0].oldKey, drive);
    EXPECT_EQ(renamed[0].change.outcome, ListRename::CaptionOnly);
    EXPECT_EQ(renamed[0].change.newCaption, "My Album");
    EXPECT_EQ(files(), (QStringList{"Jazz.flst", "Rock.flst"}));
}

TEST_F(ListProperties, TheFolderLinkOpensTheListsFolder)
{
    QStringList opened;
    // The handler records the opened path instead of opening anything and reports success.
    // cleanPath removes the trailing slash so the path compares equal to dir.path().
    platform::setDesktopOpenHandler([&](const QUrl& url) {
        opened << QDir::cleanPath(url.toLocalFile());
        return true;
    });
    open(rock, "Rock");
    QTest::mouseClick(w->lblOpenDestinationDestinationFolder, Qt::LeftButton);
    EXPECT_EQ(opened, QStringList{dir.path()});
    EXPECT_EQ(w->lblOpenDestinationDestinationFolder->toolTip(), "Open destination folder");
    // A drive has no folder to open.
    open(CDNodeKey("/dev/sr0"), "Audio CD");
    // Clicking the link for a drive opens nothing and shows no message, so opened keeps its single
    // entry.
    QTest::mouseClick(w->lblOpenDestinationDestinationFolder, Qt::LeftButton);
    EXPECT_EQ(opened.size(), 1);
    EXPECT_TRUE(presenter.messages.isEmpty());
}

TEST_F(ListProperties, EveryInputIsNamedAndTabFollowsTheLayout)
{
    open(rock, "Rock");
    testsupport::expectEveryInputNamed(w.data());
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.data()));
    w->cTabControl1->setFocus();
    const QStringList expected{"txtFolderName", "lblOpenDestinationDestinationFolder",
                               "txtPath",       "cmdOk",
                               "cmdCancel",     "cTabControl1"};
    QStringList seen;
    for (int i = 0; i < expected.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* f = QApplication::focusWidget();
        seen << (f ? f->objectName() : "<none>");
    }
    EXPECT_EQ(seen.join(", ").toStdString(), expected.join(", ").toStdString());
}

} // namespace
