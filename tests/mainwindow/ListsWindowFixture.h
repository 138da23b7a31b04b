#pragma once
// The main window with a lists folder of its own: lists written by the test, opened by a click in
// the tree as the user would, and the helpers that read the grid and drive it.

#include "MainWindowFixture.h"
#include "ScriptedPresenter.h"
#include "Widgets.h"
#include "audio_support.h"
#include "lists_support.h"

#include "components/cGrid.h"
#include "components/cTreeView.h"
#include "itemlists/ItemsListFile.h"
#include "itemlists/ItemsListModel.h"
#include "mainwindow/frmMain.h"
#include "settings/Settings.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QMimeData>
#include <QPointer>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

namespace mwtest {

class ListsWindowTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        const SettingsValues& now = appSettings();
        m_saved = {now.tags.bCopyID3FromSource, now.general.bSelectTheLastItem,
                   now.general.bDisplayMSGWhenErase};
        m_savedTags = {now.tags.sTagAlbum, now.tags.sTagArtist, now.tags.sTagComment,
                       now.tags.sTagGenre, now.tags.sTagYear,   now.tags.sTagSong,
                       now.tags.sTagTrack};
        Settings::instance().edit([&](SettingsValues& s) {
            s.tags.bCopyID3FromSource = false;
            s.general.bSelectTheLastItem = false;
            s.general.bDisplayMSGWhenErase = false;
            s.tags.sTagAlbum = "Alb";
            s.tags.sTagArtist = "[PROG_NAME]";
            s.tags.sTagComment = "Com";
            s.tags.sTagGenre = "Gen";
            s.tags.sTagYear = "[DATE]";
            s.tags.sTagSong = "Tit";
            s.tags.sTagTrack = "[TRACK_NUM]";
        });
        lists = m_dir.path() + "/lists/";
        media = m_dir.path() + "/media/";
        QDir().mkpath(lists);
        QDir().mkpath(media);
        Settings::instance().edit([&](SettingsValues& s) { s.general.sListsFolder = lists; });
        // The lists tree is driven by the mouse here: the switch variant that shows it.
        g_lShowListsTree = 1;
        main->Form_Resize();
    }
    void TearDown() override
    {
        releaseReads();
        g_lShowListsTree = m_showListsTree;
        Settings::instance().edit([&](SettingsValues& s) {
            s.tags.bCopyID3FromSource = m_saved[0];
            s.general.bSelectTheLastItem = m_saved[1];
            s.general.bDisplayMSGWhenErase = m_saved[2];
            QString* tags[] = {&s.tags.sTagAlbum, &s.tags.sTagArtist, &s.tags.sTagComment,
                               &s.tags.sTagGenre, &s.tags.sTagYear,   &s.tags.sTagSong,
                               &s.tags.sTagTrack};
            for (int i = 0; i < 7; ++i)
                *tags[i] = m_savedTags[i];
            s.general.sListsFolder.clear();
        });
        MainWindowTest::TearDown();
    }

    // Closes the main window and starts a new one, as the next run of the program would.
    void restartMain()
    {
        main->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(main.isNull());
        g_bExiting = false;
        g_frmMain = new frmMain();
        g_frmMain->setAttribute(Qt::WA_DeleteOnClose);
        g_frmMain->Form_Load();
        g_frmMain->show();
        main = g_frmMain;
        main->Form_Resize();
    }

    cGrid* grid() { return testwidgets::child<cGrid>(main, "cGrid1"); }
    cTreeView* tree() { return testwidgets::child<cTreeView>(main, "cTreeView1"); }
    ItemsListModel& rows() { return *static_cast<ItemsListModel*>(grid()->model()); }
    QString listFile(const QString& name = "Songs.flst") { return lists + name; }

    // A tone of that length in the media folder; its path.
    QString tone(const QString& name, double seconds)
    {
        const QString path = media + name;
        audiotest::makeTone(path, seconds, 8000, 1);
        return path;
    }
    // A list of three songs, "Song 0" to "Song 2"; its records. With holdReads() it stays in
    // reading once clicked until releaseReads().
    QStringList writeSongs(const QString& name)
    {
        QStringList records;
        for (int i = 0; i < 3; ++i)
            records << liststest::record("1", QString("Song %1").arg(i),
                                         tone(QString("s%1.wav").arg(i), 0.5));
        liststest::writeAll(listFile(name), liststest::fileOf(records));
        return records;
    }
    // Every list read keeps its end, the list counting as being read, until releaseReads().
    void holdReads() { HoldListReads(true); }
    void releaseReads() { HoldListReads(false); }
    // The record of an added file: marked, whole file, the default tags as they stand.
    QString added(const QString& path, const QString& name)
    {
        return liststest::record(
            "1", name, path, "1", "", "",
            {"Alb", "[PROG_NAME]", "Com", "Gen", "[DATE]", "Tit", "[TRACK_NUM]"});
    }

    // Builds the tree again and clicks the list's node, as the user would, then waits for it.
    void openList(const QString& name = "Songs.flst")
    {
        main->setTree();
        QTreeWidgetItem* node = tree()->NodeByKey(listFile(name));
        ASSERT_NE(node, nullptr) << name.toStdString();
        clickNode(node);
        waitLoaded();
    }
    // A click on a node of the tree, as the user clicks it.
    void clickNode(QTreeWidgetItem* node)
    {
        ASSERT_NE(node, nullptr);
        tree()->scrollToItem(node);
        QTest::mouseClick(tree()->viewport(), Qt::LeftButton, {},
                          tree()->visualItemRect(node).center());
    }
    // A modal window left to run, as the user watches it, until it hides or goes.
    static void runUntilHidden(QDialog* d, int timeoutMs = 60000)
    {
        const QPointer<QDialog> shown(d);
        QElapsedTimer clock;
        clock.start();
        while (shown && shown->isVisible() && clock.elapsed() < timeoutMs)
            QTest::qWait(20);
    }
    void waitLoaded()
    {
        auto* bar = testwidgets::child<QProgressBar>(main, "prgStatus");
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return !main->IsLoadingList() && !bar->isVisible(); }, 30000));
    }
    QStringList column(int c)
    {
        QStringList out;
        for (int r = 1; r <= rows().Rows(); ++r)
            out << rows().text(r, c);
        return out;
    }
    QStringList messageTexts()
    {
        QStringList out;
        for (const auto& m : presenter().messages)
            out << m.text;
        return out;
    }
    void drop(QWidget* target, const QStringList& paths)
    {
        QMimeData mime;
        QList<QUrl> urls;
        for (const QString& p : paths)
            urls << QUrl::fromLocalFile(p);
        mime.setUrls(urls);
        // As the desktop delivers a drop: entering, moving over the target, then the drop.
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(target, &enter);
        QDragMoveEvent move(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(target, &move);
        QDropEvent event(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(target, &event);
        waitForAdds();
    }
    // Runs a command that goes through the remove timer and waits for that timer.
    void runDeferred(const char* key)
    {
        auto* timer = main->findChild<QTimer*>("tmrRemove");
        ASSERT_NE(timer, nullptr);
        QSignalSpy fired(timer, &QTimer::timeout);
        run(key);
        ASSERT_TRUE(fired.wait(5000));
    }
    void clickMark(int row)
    {
        const QRect cell = grid()->visualRect(rows().index(row - 1, ciInc));
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, QPoint(5, cell.center().y()));
    }
    void selectRow(int row)
    {
        const QRect cell = grid()->visualRect(rows().index(row - 1, ciItemName));
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, cell.center());
    }

    QTemporaryDir m_dir;
    QString lists;
    QString media;
    std::vector<bool> m_saved;
    QStringList m_savedTags;
    int32_t m_showListsTree = g_lShowListsTree;
};

} // namespace mwtest
