// The About window's texts and links, and the Notes window with its file: exact bytes, the status
// summary, the save at close and at shut-down, and the failures that must not lose notes.

#include "DiskLimit.h"
#include "MainWindowFixture.h"
#include "ScriptedPresenter.h"
#include "Widgets.h"

#include "components/cStatusBar.h"
#include "core/AppModes.h"
#include "mainwindow/NotesFile.h"
#include "mainwindow/frmAbout.h"
#include "mainwindow/frmMain.h"
#include "mainwindow/frmNotes.h"
#include "platform/AtomicFile.h"
#include "platform/DesktopOpener.h"
#include "platform/Folders.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <optional>

namespace {

// Gives back the whole file, or the marker "<missing>" when it cannot be opened, so a missing file
// never compares equal to an expected empty QByteArray().
QByteArray readBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Opening WriteOnly truncates, so afterward the file holds exactly these bytes; an empty array
// leaves an empty file that still exists.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

class AboutNotesTest : public mwtest::MainWindowTest {
protected:
    // The notes file's path, which lies inside the fresh user folders the base fixture sets up for
    // each test.
    QString notes() const { return NotesFilePath(); }
    QString panel()
    {
        // The "Notes" panel of the status bar, where the window shows the "Notes [ ... ]" summary
        // of the file.
        return testwidgets::child<cStatusBar>(main, "cStatusBar1")
            ->PanelText(QStringLiteral("Notes"));
    }
    // The text box of the open Notes window, by its name.
    QPlainTextEdit* box() const
    {
        // Null while no Notes window is open; the EXPECT reports that as a test failure, and the
        // null is still returned.
        QPlainTextEdit* text =
            g_frmNotes ? g_frmNotes->findChild<QPlainTextEdit*>(QStringLiteral("Text1")) : nullptr;
        EXPECT_NE(text, nullptr);
        return text;
    }
};

TEST_F(AboutNotesTest, AboutShowsTheIdentityAndOpensEachLink)
{
    frmAbout* shown = nullptr;
    // The hook runs in place of the modal loop while run("About") shows the dialog; any other
    // dialog gets 0, and the About dialog gets its own result back, as its exec would have given.
    presenter().onModal = [&](QDialog* dialog) {
        shown = qobject_cast<frmAbout*>(dialog);
        if (!shown)
            return 0;
        EXPECT_EQ(shown->windowTitle(), QStringLiteral("About"));
        EXPECT_EQ(shown->lblAppName->text(), QStringLiteral("Korvane 3.1"));
        EXPECT_EQ(shown->lblTitle->text(), QStringLiteral("Korvane 3.1"));
        EXPECT_EQ(shown->lblHomePage->text(), QStringLiteral("Korvane 3.1 - Home Page"));
        EXPECT_EQ(shown->lblVersionInside->text(), QStringLiteral("Inside version: 3.1.0"));
        EXPECT_EQ(shown->lblDesc->text(), g_sProductDescription);
        EXPECT_EQ(shown->lblSite->text(), QStringLiteral("https://korvane.example"));
        EXPECT_EQ(shown->lblSupport->text(), QStringLiteral("Support"));
        EXPECT_EQ(shown->lblProducts->text(), QStringLiteral("More Products..."));
        EXPECT_EQ(shown->lblDeveloper->text(),
                  QStringLiteral("Developer? - Click here for this product ActiveX"));
        EXPECT_EQ(shown->cTabControl1->count(), 1);
        EXPECT_EQ(shown->cTabControl1->tabText(0), QStringLiteral("About   "));
        EXPECT_FALSE(shown->picAbout->isHidden());
        // Clicking the tab again keeps the page.
        shown->cTabControl1_TabClick(0);
        EXPECT_FALSE(shown->picAbout->isHidden());

        // Support: the help page's section on reporting a problem.
        const QString supportSection =
            QUrl::fromLocalFile(platform::ResourceFolder() + "/help/index.html").toString() +
            "#support";
        // Each clickable label and the address it must hand to the desktop opener; the last label
        // opens the very text it shows.
        const struct {
            QLabel* label;
            QString address;
        } links[] = {
            {shown->lblHomePage, QStringLiteral("https://korvane.example/")},
            {shown->lblSite, QStringLiteral("https://korvane.example")},
            {shown->lblSupport, supportSection},
            {shown->lblProducts, QStringLiteral("https://korvane.example/products.html")},
            {shown->lblDeveloper, QStringLiteral("https://korvane.example/components.html")},
            {shown->lblQuenlowAddress, shown->lblQuenlowAddress->text()},
        };
        for (const auto& link : links) {
            // Cleared before each click, so each click must record exactly one address, its own.
            opened.clear();
            QTest::mouseClick(link.label, Qt::LeftButton);
            EXPECT_EQ(opened, QStringList{link.address}) << link.label->objectName().toStdString();
            EXPECT_FALSE(link.label->accessibleName().isEmpty());
        }
        // From the keyboard too; plain labels open nothing.
        opened.clear();
        // Space on the Support label opens it as a click does, while clicks on the two plain
        // labels add nothing, so opened holds one address only.
        QTest::keyClick(shown->lblSupport, Qt::Key_Space);
        QTest::mouseClick(shown->lblAppName, Qt::LeftButton);
        QTest::mouseClick(shown->lblQuenlow, Qt::LeftButton);
        EXPECT_EQ(opened, QStringList{supportSection});
        shown->cmdOK->click();
        EXPECT_EQ(shown->result(), int(QDialog::Accepted));
        return shown->result();
    };
    run("About");
    // Proves the About dialog actually reached the hook, so the checks inside it ran.
    EXPECT_NE(shown, nullptr);
}

// Reading turns every CR, LF or CRLF into CRLF and drops one trailing line end, the one saving
// adds: "a\r\n\r\n" reads as "a\r\n". Bytes that are not valid UTF-8 are read as Windows-1252.
TEST_F(AboutNotesTest, NotesFileReadingTable)
{
    const struct {
        const char* name;
        QByteArray bytes;
        QString text;
    } cases[] = {
        {"empty file", "", QString()},
        {"a line end alone", "\r\n", QString()},
        {"one line without its end", "one line", QStringLiteral("one line")},
        {"two lines", "a\r\nb\r\n", QStringLiteral("a\r\nb")},
        {"text ending in a line break", "a\r\n\r\n", QStringLiteral("a\r\n")},
        {"a lone CR ends a line", "a\rb", QStringLiteral("a\r\nb")},
        {"a lone LF ends a line", "a\nb\n", QStringLiteral("a\r\nb")},
        {"UTF-8",
         "Gr\xc3\xbc\xc3\x9f"
         "e\r\n",
         QStringLiteral("Grüße")},
        {"not UTF-8: Windows-1252",
         "Gr\xfc\xdf"
         "e\r\n",
         QStringLiteral("Grüße")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(notes(), c.bytes);
        const Result<LoadedNotes> loaded = LoadNotes(notes());
        ASSERT_TRUE(loaded) << loaded.failure().text.toStdString();
        EXPECT_EQ(loaded.value().how, NotesLoad::Loaded);
        EXPECT_EQ(loaded.value().text, c.text);
    }
    // With no file at all, loading creates an empty one and reports Created instead of Loaded.
    QFile::remove(notes());
    const Result<LoadedNotes> created = LoadNotes(notes());
    ASSERT_TRUE(created) << created.failure().text.toStdString();
    EXPECT_EQ(created.value().how, NotesLoad::Created);
    EXPECT_EQ(created.value().text, QString());
    EXPECT_EQ(readBytes(notes()), QByteArray());
}

// Saving always appends one CRLF, so empty text is written as "\r\n". The summary joins lines with
// a blank and keeps up to 36 characters; 37 become 35 plus "...". For example, "x\r\n" has the
// lines "x" and "", which give "x " and then "Notes [ x  ]".
TEST_F(AboutNotesTest, NotesSavedBytesAndSummary)
{
    const struct {
        QString text;
        QByteArray bytes;
        QString summary;
    } cases[] = {
        {QString(), "\r\n", QStringLiteral("Notes [ Empty ]")},
        {QStringLiteral("a\r\nb"), "a\r\nb\r\n", QStringLiteral("Notes [ a b ]")},
        {QStringLiteral("x\r\n"), "x\r\n\r\n", QStringLiteral("Notes [ x  ]")},
        {QStringLiteral("Grüße"),
         "Gr\xc3\xbc\xc3\x9f"
         "e\r\n",
         QStringLiteral("Notes [ Grüße ]")},
        {QString(36, QLatin1Char('n')), QByteArray(36, 'n') + "\r\n",
         QStringLiteral("Notes [ ") + QString(36, QLatin1Char('n')) + QStringLiteral(" ]")},
        {QString(37, QLatin1Char('n')), QByteArray(37, 'n') + "\r\n",
         QStringLiteral("Notes [ ") + QString(35, QLatin1Char('n')) + QStringLiteral("... ]")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        ASSERT_TRUE(SaveNotes(notes(), c.text));
        EXPECT_EQ(readBytes(notes()), c.bytes);
        EXPECT_EQ(NotesSummary(notes()), c.summary);
        // What was saved loads back unchanged.
        const Result<LoadedNotes> back = LoadNotes(notes());
        ASSERT_TRUE(back);
        EXPECT_EQ(back.value().text, c.text);
    }
    QFile::remove(notes());
    // A missing file is summarized as Empty, not as a failure.
    EXPECT_EQ(NotesSummary(notes()), QStringLiteral("Notes [ Empty ]"));
}

// When the summary cannot be made (nullopt), refreshing leaves the panel's last text in place
// instead of blanking it.
TEST_F(AboutNotesTest, AnUnreadableNotesFileLeavesThePanelAsItWas)
{
    writeBytes(notes(), "call back\r\n");
    main->RefreshNotesStatus();
    ASSERT_EQ(panel(), QStringLiteral("Notes [ call back ]"));
    // A folder in the file's place exists but cannot be read, for root as for anyone.
    ASSERT_TRUE(QFile::remove(notes()));
    ASSERT_TRUE(QDir().mkpath(notes()));
    EXPECT_EQ(NotesSummary(notes()), std::nullopt);
    main->RefreshNotesStatus();
    EXPECT_EQ(panel(), QStringLiteral("Notes [ call back ]"));
}

TEST_F(AboutNotesTest, NotesWindowCreatesLoadsAndSavesItsFile)
{
    ASSERT_FALSE(QFile::exists(notes()));
    run("Notes");
    ASSERT_TRUE(g_frmNotes);
    EXPECT_EQ(g_frmNotes->windowTitle(), QStringLiteral("Notes"));
    EXPECT_TRUE(box()->toPlainText().isEmpty());
    // Opening the window created the missing file, still holding no bytes.
    EXPECT_EQ(readBytes(notes()), QByteArray()); // created empty

    // A second command brings the same window forward.
    frmNotes* first = g_frmNotes;
    run("Notes");
    EXPECT_EQ(g_frmNotes, first);

    g_frmNotes->close();
    // close() only schedules the deletion; delivering DeferredDelete now destroys the window, so
    // g_frmNotes reads false at the next line.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(g_frmNotes);
    // The empty box was saved at close as one CRLF, and the panel was refreshed from the new file.
    EXPECT_EQ(readBytes(notes()), QByteArray("\r\n"));
    EXPECT_EQ(panel(), QStringLiteral("Notes [ Empty ]"));

    run("Notes");
    QTest::keyClicks(box(), QStringLiteral("first"));
    QTest::keyClick(box(), Qt::Key_Return);
    QTest::keyClicks(box(), QStringLiteral("second"));
    QTest::keyClick(box(), Qt::Key_Return);
    g_frmNotes->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The box's text is "first\nsecond\n": its LFs become CRLFs and saving adds one more CRLF,
    // which gives the summary "first second " plus " ]".
    EXPECT_EQ(readBytes(notes()), QByteArray("first\r\nsecond\r\n\r\n"));
    EXPECT_EQ(panel(), QStringLiteral("Notes [ first second  ]"));

    run("Notes");
    // Loading drops the trailing CRLF that saving added, and the box shows the lines with LF ends.
    EXPECT_EQ(box()->toPlainText(), QStringLiteral("first\nsecond\n"));
    g_frmNotes->close();
    // Closing again without changes leaves the bytes as they were.
    EXPECT_EQ(readBytes(notes()), QByteArray("first\r\nsecond\r\n\r\n"));
}

TEST_F(AboutNotesTest, AFailedSaveKeepsTheWindowAndItsText)
{
    run("Notes");
    QTest::keyClicks(box(), QStringLiteral("keep me"));
    // Held in an optional so that reset() can lift the zero-byte limit partway through the test.
    std::optional<testsupport::DiskLimit> full(std::in_place, 0);
    // A save that fails makes close refuse: the window stays open with its text, and one message
    // says why.
    EXPECT_FALSE(g_frmNotes->close());
    ASSERT_TRUE(g_frmNotes);
    EXPECT_TRUE(g_frmNotes->isVisible());
    EXPECT_EQ(box()->toPlainText(), QStringLiteral("keep me"));
    ASSERT_EQ(presenter().messages.size(), 1);
    EXPECT_TRUE(presenter().messages.front().text.startsWith(
        QStringLiteral("The notes cannot be saved: ")));
    EXPECT_EQ(readBytes(notes()), QByteArray()); // the old file is whole

    // With the limit lifted, the same text saves and the close goes through.
    full.reset();
    EXPECT_TRUE(g_frmNotes->close());
    EXPECT_EQ(readBytes(notes()), QByteArray("keep me\r\n"));
}

TEST_F(AboutNotesTest, ShutDownSavesOpenNotes)
{
    run("Notes");
    QTest::keyClicks(box(), QStringLiteral("saved at exit"));
    // Closing the main window saves the open notes first, with no message at all.
    main->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(main.isNull());
    EXPECT_FALSE(g_frmNotes);
    EXPECT_EQ(readBytes(notes()), QByteArray("saved at exit\r\n"));
    EXPECT_TRUE(presenter().messages.isEmpty());
}

TEST_F(AboutNotesTest, ShutDownWithAFailingSaveSaysSoAndEnds)
{
    run("Notes");
    QTest::keyClicks(box(), QStringLiteral("lost"));
    {
        // The limit stays in force until the window is deleted; shut-down reports the failed save
        // once and ends anyway.
        testsupport::DiskLimit full(0);
        main->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_TRUE(main.isNull());
    EXPECT_FALSE(g_frmNotes);
    ASSERT_EQ(presenter().messages.size(), 1);
    EXPECT_TRUE(presenter().messages.front().text.startsWith(
        QStringLiteral("The notes cannot be saved: ")));
}

TEST_F(AboutNotesTest, AnUnreadableNotesFileIsNeverWrittenOver)
{
    // A folder in the place of the file cannot be read, whoever runs the test.
    ASSERT_TRUE(QDir().mkpath(notes()));
    // The window still opens, but with one read error shown and the box read-only, so that nothing
    // the user types can replace the unread file.
    run("Notes");
    ASSERT_TRUE(g_frmNotes);
    ASSERT_EQ(presenter().messages.size(), 1);
    EXPECT_TRUE(
        presenter().messages.front().text.startsWith(QStringLiteral("The notes cannot be read: ")));
    EXPECT_TRUE(box()->isReadOnly());
    {
        // On a full disk any save that was tried would say so.
        testsupport::DiskLimit full(0);
        // The close succeeds despite the full disk, because nothing from an unread file is saved.
        EXPECT_TRUE(g_frmNotes->close());
    }
    EXPECT_EQ(presenter().messages.size(), 1); // no save was tried
    EXPECT_TRUE(QFileInfo(notes()).isDir());
    // The folder is untouched, and the panel shows Empty for a file that could not be summarized.
    EXPECT_EQ(panel(), QStringLiteral("Notes [ Empty ]"));
}

} // namespace
