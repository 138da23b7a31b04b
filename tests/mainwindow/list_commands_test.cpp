// "Save As", "FreeDB" and "Open Destination Folder" of the lists window: the row's file copied
// where the save dialog says, the CD lookup refused off a CD drive, and the folder of the selected
// list opened by the desktop.

#include "ListsWindowFixture.h"
#include "mainwindow/MainWindowParts.h"

#include "core/frmFileCopy.h"
#include "platform/Presenter.h"

#include <QFileInfo>

using liststest::fileOf;
using liststest::record;
using mwtest::ListsWindowTest;

namespace {

QString canonical(const QString& path)
{
    return QFileInfo(path).canonicalFilePath();
}

// The row's own file is copied byte for byte; the dialog proposes the row's name with the file's
// extension, which also makes its one filter. A cancelled dialog copies nothing.
TEST_F(ListsWindowTest, SaveAsCopiesTheRowsFile)
{
    const QString source = tone("song.wav", 1.0);
    liststest::writeAll(listFile(), fileOf({record("1", "My Song", source)}));
    openList();
    const QString dest = m_dir.path() + "/copy.wav";

    presenter().fileAnswers.push_back(platform::FileDialogAnswer{});
    run("Save As");
    EXPECT_EQ(presenter().modalCount, 0);
    EXPECT_FALSE(QFileInfo::exists(dest));

    platform::FileDialogAnswer chosen;
    chosen.cancelled = false;
    chosen.files << dest;
    presenter().fileAnswers.push_back(chosen);
    QString from;
    presenter().onModal = [&](QDialog* d) {
        auto* copy = qobject_cast<frmFileCopy*>(d);
        from = copy ? copy->g_sSourceFile : QString();
        d->show();
        // The window copies on its own after it opened and closes when done.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !d->isVisible(); }, 10000));
        return d->result();
    };
    run("Save As");
    ASSERT_EQ(presenter().fileRequests.size(), 2);
    const platform::FileDialogRequest& request = presenter().fileRequests[1];
    EXPECT_EQ(request.kind, platform::FileDialogRequest::Save);
    EXPECT_EQ(request.title, "Save As");
    EXPECT_EQ(request.fileName, "My Song.wav");
    EXPECT_EQ(request.defaultSuffix, "wav");
    ASSERT_EQ(request.filters.size(), 1);
    EXPECT_TRUE(request.filters[0].startsWith("Audio Files (*.wav)"));
    EXPECT_EQ(from, source);
    EXPECT_EQ(liststest::readAll(dest), liststest::readAll(source));
    EXPECT_TRUE(presenter().messages.isEmpty());
}

// "FreeDB" looks up the tracks of a CD drive node: on a list with rows it asks for the drive, on an
// empty list it does nothing at all.
TEST_F(ListsWindowTest, FreeDBAsksForTheCDDriveOnlyWithRows)
{
    liststest::writeAll(listFile(), QByteArray("\r\n"));
    openList();
    main->FreeDBCommand();
    EXPECT_TRUE(presenter().messages.isEmpty());

    liststest::writeAll(listFile(), fileOf({record("1", "One", tone("one.wav", 1.0))}));
    openList();
    main->FreeDBCommand();
    ASSERT_EQ(presenter().messages.size(), 1);
    EXPECT_EQ(presenter().messages[0].text,
              "Select the CD drive to get the information about." + QString(18, ' '));
    EXPECT_EQ(presenter().messages[0].icon(), platform::vbInformation);
    EXPECT_EQ(presenter().modalCount, 0);
}

// A list and the "Items Lists" root both open the lists folder; a missing folder is offered for
// creation first, and No opens nothing.
TEST_F(ListsWindowTest, OpenDestinationFolderOpensTheListsFolder)
{
    liststest::writeAll(listFile(), fileOf({record("1", "One", tone("one.wav", 1.0))}));
    openList();
    run("Open Destination Folder");
    main->cTreeView1_NodeClick(mainparts::itemsListsNode(main));
    run("Open Destination Folder");
    ASSERT_EQ(opened.size(), 2);
    for (const QString& address : opened)
        EXPECT_EQ(canonical(QUrl(address).toLocalFile()), canonical(lists));

    const QString missing = m_dir.path() + "/out/sub";
    presenter().messageAnswers.push_back(platform::vbNo);
    main->OpenDestFolder(missing);
    ASSERT_EQ(presenter().messages.size(), 1);
    EXPECT_EQ(presenter().messages[0].text, "The folder " + missing + "/ does not exist." +
                                                QString(44, ' ') +
                                                "\r\n\r\nWould you like to create it?");
    EXPECT_EQ(opened.size(), 2);
    EXPECT_FALSE(QFileInfo::exists(missing));

    presenter().messageAnswers.push_back(platform::vbYes);
    main->OpenDestFolder(missing);
    EXPECT_TRUE(QFileInfo(missing).isDir());
    ASSERT_EQ(opened.size(), 3);
    EXPECT_EQ(canonical(QUrl(opened[2]).toLocalFile()), canonical(missing));
}

} // namespace
