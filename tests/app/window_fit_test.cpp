// Every tool window and dialog as the program opens it, on each of its tabs and pages: no control
// it shows runs past the window's edges or past the control it sits in, and no one-line caption
// is cut short by its own control. Every input of these windows and of the main window has a name
// a screen reader can say, and no grid exposes its hidden columns.

#include "AccessibleWindow.h"
#include "ScriptedPresenter.h"
#include "TestEnvironment.h"
#include "program_end.h"

#include "app/Startup.h"
#include "components/cToolbar.h"
#include "core/AppModes.h"
#include "id3/frmMP3TagsEditor.h"
#include "itemlists/ItemsListModel.h"
#include "itemlists/ListItem.h"
#include "itemlists/frmDirProperties.h"
#include "itemlists/frmItem.h"
#include "mainwindow/frmFreeDB.h"
#include "mainwindow/frmMain.h"
#include "recording/RecordingServices.h"
#include "settings/frmAudioProp.h"
#include "settings/frmOptions.h"
#include "tooldialogs/ToolDialogServices.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

QString where(const QWidget* w, const QWidget* window)
{
    const QPoint at = w->mapTo(window, QPoint(0, 0));
    return QStringLiteral("%1 %2 at %3,%4 %5x%6 in %7x%8")
        .arg(w->objectName(), QString::fromLatin1(w->metaObject()->className()))
        .arg(at.x())
        .arg(at.y())
        .arg(w->width())
        .arg(w->height())
        .arg(window->width())
        .arg(window->height());
}

// The text a one-line caption shows, or empty for a caption that wraps or holds several lines.
QString oneLineText(const QWidget* w)
{
    QString text;
    if (auto* label = qobject_cast<const QLabel*>(w)) {
        if (label->wordWrap())
            return {};
        text = label->text();
        if (Qt::mightBeRichText(text)) {
            QTextDocument doc;
            doc.setHtml(text);
            text = doc.toPlainText();
        }
    } else if (qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w) ||
               qobject_cast<const QPushButton*>(w)) {
        text = static_cast<const QAbstractButton*>(w)->text();
    }
    text.remove(QLatin1Char('&'));
    if (text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r')))
        return {};
    return text.trimmed().isEmpty() ? QString() : text;
}

// The room the caption needs beside its own parts (a box's or a button's mark).
int neededWidth(const QWidget* w, const QString& text)
{
    const int textWidth = w->fontMetrics().horizontalAdvance(text);
    if (auto* label = qobject_cast<const QLabel*>(w)) {
        const int indent = label->indent() > 0 ? label->indent() : 0;
        return textWidth + 2 * label->margin() + indent + label->frameWidth() * 2;
    }
    // A push button: the text, its icon and the frame on both sides.
    if (auto* button = qobject_cast<const QPushButton*>(w)) {
        const int frame = button->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, w);
        const int icon = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
        return textWidth + icon + 2 * frame;
    }
    // A check box or option button: its own size hint holds its mark, the gap and the text.
    return w->sizeHint().width();
}

void expectEverythingShows(QWidget* window, const QString& page)
{
    SCOPED_TRACE(page.toStdString());
    QCoreApplication::processEvents();
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window) || w->isWindow() || w->width() <= 0 || w->height() <= 0)
            continue;
        // The viewports and bars inside scrolled areas and combo boxes are theirs to place.
        if (w->objectName().startsWith(QLatin1String("qt_")))
            continue;
        const QRect shown(w->mapTo(window, QPoint(0, 0)), w->size());
        EXPECT_TRUE(window->rect().contains(shown)) << where(w, window).toStdString();
        QWidget* parent = w->parentWidget();
        if (parent && parent != window && parent->objectName().startsWith(QLatin1String("qt_")))
            continue;
        if (parent && parent != window) {
            EXPECT_TRUE(parent->rect().contains(w->geometry()))
                << where(w, window).toStdString() << " outside its "
                << parent->objectName().toStdString();
        }
        const QString text = oneLineText(w);
        if (text.isEmpty())
            continue;
        EXPECT_LE(neededWidth(w, text), w->width())
            << where(w, window).toStdString() << " cuts \"" << text.toStdString() << "\"";
        EXPECT_LE(w->fontMetrics().height(), w->height())
            << where(w, window).toStdString() << " too low for \"" << text.toStdString() << "\"";
    }
}

// Each tab of each tab strip the window shows, one after another.
void expectEveryTabShows(QWidget* window, const QString& page)
{
    expectEverythingShows(window, page);
    for (QTabBar* bar : window->findChildren<QTabBar*>()) {
        if (!bar->isVisibleTo(window))
            continue;
        for (int i = 0; i < bar->count(); ++i) {
            bar->setCurrentIndex(i);
            expectEverythingShows(window, page + " / " + bar->tabText(i).trimmed());
        }
        bar->setCurrentIndex(0);
    }
}

struct Window {
    const char* name;
    // Opens the window as the program opens it and returns it shown; `keep` owns it if needed.
    std::function<QWidget*(std::unique_ptr<QObject>& keep)> open;
    // Pages beyond tabs: shows page i and returns its name, or empty past the last.
    std::function<QString(QWidget*, int)> page = nullptr;
};

class WindowFit : public ::testing::Test {
protected:
    void SetUp() override
    {
        testenv::freshUserFolders();
        ScriptedPresenter::instance().reset();
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(Main({}));
        ASSERT_TRUE(apptest::waitForStartup());
    }
    void TearDown() override { apptest::endProgram(); }

    QTemporaryDir dir;
};

// A batch tool's dialog, loaded as the main window loads it.
std::function<QWidget*(std::unique_ptr<QObject>&)> tool(BatchTool which,
                                                        const char* title = nullptr)
{
    return [=](std::unique_ptr<QObject>& keep) -> QWidget* {
        std::unique_ptr<ToolDialogLaunch> launch =
            toolDialogServices()->CreateToolDialog(which, g_frmMain);
        if (!launch)
            return nullptr;
        if (title)
            launch->SetTitle(QLatin1String(title));
        launch->SetCountLine(QStringLiteral("3 items to convert."));
        QDialog* d = launch->dialog();
        keep.reset(d);
        // The launch object is the dialog itself or lives as long as it.
        (void)launch.release();
        return d;
    };
}

// A window the caller owns, handed to `keep`.
QWidget* kept(std::unique_ptr<QDialog> dialog, std::unique_ptr<QObject>& keep)
{
    QWidget* w = dialog.get();
    keep = std::move(dialog);
    return w;
}

TEST_F(WindowFit, EveryWindowShowsItsControlsWholeOnEveryPage)
{
    const QString listFile = dir.filePath("Rock.flst");
    {
        QFile f(listFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("\r\n");
    }
    ItemsListModel model;
    ListItem item;
    item.setText(ciType, "Audio");
    item.setText(ciItemName, "Song");
    item.setText(ciFile, dir.filePath("Song.wav"));
    model.setListPath(listFile);
    model.appendRows({item});

    const Window windows[] = {
        {"converter", tool(BatchTool::AudioConverter)},
        {"ACM converter", tool(BatchTool::ACMConverter)},
        {"splitter", tool(BatchTool::Splitter)},
        {"joiner", tool(BatchTool::Joiner)},
        {"CD ripper", tool(BatchTool::CDRipper)},
        {"MP3 CD maker", tool(BatchTool::DataCDMaker, "MP3 CD Maker")},
        {"WMA CD maker", tool(BatchTool::DataCDMaker, "WMA CD Maker")},
        {"audio CD maker", tool(BatchTool::AudioCDMaker)},
        {"analyser",
         [](std::unique_ptr<QObject>&) -> QWidget* {
             return recordingServices()->LoadAudioEditor(g_frmMain)->dialog();
         }},
        {"recorder",
         [](std::unique_ptr<QObject>& keep) {
             return kept(recordingServices()->LoadMicRecorder(g_frmMain), keep);
         }},
        {"text to speech",
         [](std::unique_ptr<QObject>& keep) {
             return kept(recordingServices()->LoadWaveTTS(g_frmMain), keep);
         }},
        {"one-file converter",
         [](std::unique_ptr<QObject>& keep) -> QWidget* {
             std::unique_ptr<AudioEditorProcLaunch> d =
                 recordingServices()->LoadAudioEditorProc(g_frmMain);
             QWidget* w = d->dialog();
             keep.reset(w);
             (void)d.release();
             return w;
         }},
        {"Options", [](std::unique_ptr<QObject>&) -> QWidget* { return LoadOptionsDialog(); },
         [](QWidget* w, int i) -> QString {
             auto* options = static_cast<frmOptions*>(w);
             auto* tree = w->findChild<QTreeWidget*>(QStringLiteral("cTreeView1"));
             int n = 0;
             for (QTreeWidgetItemIterator it(tree); *it; ++it, ++n) {
                 if (n == i) {
                     options->cTreeView1_NodeClick(*it);
                     return (*it)->text(0);
                 }
             }
             return {};
         }},
        {"target format", [](std::unique_ptr<QObject>&) -> QWidget* { return g_frmAudioProp; }},
        {"item properties",
         [&](std::unique_ptr<QObject>& keep) -> QWidget* {
             auto* w = new frmItem(g_frmMain, model, listFile, 1);
             keep.reset(w);
             return w;
         }},
        {"tag editor",
         [](std::unique_ptr<QObject>& keep) -> QWidget* {
             frmMP3TagsEditor* w = ShowMP3TagsEditor(g_frmMain);
             keep.reset(w);
             return w;
         }},
        {"list properties",
         [&](std::unique_ptr<QObject>& keep) -> QWidget* {
             frmDirProperties* w = frmDirProperties::ShowFor(g_frmMain, listFile, "Rock",
                                                             "1 Items, 3.5 MB, 00:03:25", {});
             keep.reset(w);
             return w;
         }},
        {"CD database",
         [](std::unique_ptr<QObject>&) -> QWidget* { return g_frmMain->LoadFreeDBWindow(); }},
    };
    for (const Window& c : windows) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QObject> keep;
        QWidget* w = c.open(keep);
        ASSERT_TRUE(w);
        QPointer<QWidget> window(w);
        w->show();
        testsupport::expectEveryInputNamed(w);
        expectEveryTabShows(w, QString::fromLatin1(c.name));
        if (c.page) {
            for (int i = 0;; ++i) {
                const QString name = c.page(w, i);
                if (name.isEmpty())
                    break;
                expectEveryTabShows(w, QString::fromLatin1(c.name) + " / " + name);
            }
        }
        if (window)
            window->hide();
        keep.reset();
        apptest::flushDeletes();
    }
    EXPECT_TRUE(ScriptedPresenter::instance().messages.isEmpty());
}

TEST_F(WindowFit, TheMainWindowsInputsAndPopupsReachScreenReaders)
{
    g_frmMain->show();
    testsupport::expectEveryInputNamed(g_frmMain);
    // Each drop-down button carries its popup as its menu, with the popup's items in it.
    auto* bar = g_frmMain->findChild<cToolbar*>(QStringLiteral("tlbrTop"));
    ASSERT_TRUE(bar);
    for (const char* key : {"Items List", "Tools", "Options", "Mode", "Help"}) {
        SCOPED_TRACE(key);
        QAccessibleInterface* button =
            QAccessible::queryAccessibleInterface(bar->Button(bar->ButtonIndex(key)));
        ASSERT_TRUE(button);
        ASSERT_EQ(button->childCount(), 1);
        QAccessibleInterface* menu = button->child(0);
        ASSERT_TRUE(menu);
        EXPECT_EQ(menu->role(), QAccessible::PopupMenu);
        EXPECT_GT(menu->childCount(), 0);
    }
    // "Notes" is in the Tools popup, "ID3 Tags" in the Options popup.
    const struct {
        const char* button;
        const char* item;
    } holds[] = {{"Tools", "Notes"}, {"Options", "ID3 Tags"}};
    for (const auto& h : holds) {
        QMenu* menu = bar->Button(bar->ButtonIndex(h.button))->menu();
        ASSERT_TRUE(menu) << h.button;
        QStringList items;
        for (QAction* a : menu->actions())
            items << a->text().trimmed();
        EXPECT_TRUE(items.contains(QString::fromLatin1(h.item))) << h.button;
    }
    // A padded item shows its blanks and is read out without them.
    const struct {
        const char* button;
        QString caption;
    } padded[] = {{"Help", QStringLiteral("Help Topics     ")},
                  {"Options", QStringLiteral("General") + QString(21, QLatin1Char(' '))}};
    for (const auto& p : padded) {
        SCOPED_TRACE(p.caption.toStdString());
        QMenu* menu = bar->Button(bar->ButtonIndex(p.button))->menu();
        ASSERT_TRUE(menu);
        QAccessibleInterface* popup = QAccessible::queryAccessibleInterface(menu);
        QStringList captions, names;
        for (int i = 0; i < menu->actions().size(); ++i) {
            captions << menu->actions()[i]->text();
            names << popup->child(i)->text(QAccessible::Name);
        }
        const qsizetype at = captions.indexOf(p.caption);
        ASSERT_GE(at, 0);
        EXPECT_EQ(names[at], p.caption.trimmed());
    }
}

} // namespace
