// The item properties dialog driven through its controls, offscreen, on a list of real audio
// files: showing a row, moving between rows, the checks of a save with their messages, edits
// reaching the row and the list file, and a list file that cannot be written.

#include "AccessibleWindow.h"
#include "DiskLimit.h"
#include "Pictures.h"
#include "ScriptedPresenter.h"
#include "TestEnvironment.h"
#include "ToolTips.h"
#include "Widgets.h"
#include "audio_support.h"
#include "lists_support.h"

#include "core/AppModes.h"
#include "itemlists/ItemsListFile.h"
#include "itemlists/ItemsListModel.h"
#include "itemlists/frmItem.h"
#include "platform/DesktopOpener.h"
#include "settings/Settings.h"
#include "settings/frmOptions.h"
#include "tooldialogs/ProgParametersServices.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeEdit>

#include <gtest/gtest.h>

using namespace liststest;
using testwidgets::child;
using testwidgets::hideTip;
using testwidgets::shownTip;

namespace {

// The empty-name and illegal-name messages end in 42 blanks, so the expected texts carry the same
// padding.
const QString kPad42(42, ' ');
// The range message is compared with its nine blanks of padding, exactly as the dialog shows it.
const QString kRangeMessage =
    "'Start after' field is more or an equel to the 'Until' field." + QString(9, ' ');

// Every test gets two generated tones, a mono and a stereo file, and three rows saved to a list
// file. Rows are numbered from 1, as the dialog and the model use them.
class ItemDialog : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString mono = dir.filePath("mono tone.wav");
    QString stereo = dir.filePath("stereo.wav");
    QString listFile = dir.filePath("Rock.flst");
    ItemsListModel model;
    QWidget owner;
    ScriptedPresenter& presenter = ScriptedPresenter::instance();

    void SetUp() override
    {
        presenter.reset();
        // The first tone is 3 seconds long at 22050 samples per second with one channel. The
        // second is 2 seconds at 44100 with two channels. A tone that cannot be made stops the
        // test here.
        ASSERT_FALSE(audiotest::makeTone(mono, 3.0, 22050, 1).isEmpty());
        ASSERT_FALSE(audiotest::makeTone(stereo, 2.0, 44100, 2).isEmpty());
        // The row's bytes and time cells are set by hand and do not match the real tones. The
        // dialog shows and limits by these cells, not by the measured files.
        ListItem first = row("First", mono, 1, "132344", "00:03:25");
        first.setText(ciSize, "129.24 KB");
        first.setText(ciCreated, "12/12/2026 10:00:00");
        ListItem second = row("Second", stereo, 0, "176444", "00:03:25");
        // For the second row, a range by time starting at 65 seconds and lasting 115 seconds ends
        // at 180 seconds. That is the "00:01:05 - 00:03:00" written in the range cell.
        second.setText(ciRangeAll, "0");
        second.setText(ciRangeStartTime, "65");
        second.setText(ciRangeLengthTime, "115");
        second.setText(ciRange, "00:01:05 - 00:03:00");
        second.setText(ciTagYear, "[YEAR]");
        second.setText(ciTagArtist, "Artist <B>");
        ListItem third = row("Third", mono, 1, "132344", "00:00:03");
        third.setText(ciRangeAll, "0"); // no start: the option shown before stays
        model.setListPath(listFile);
        model.appendRows({first, second, third});
        // The list file is written once here. The tests then compare its bytes with this first
        // state to prove that a refused save wrote nothing.
        ASSERT_TRUE(SaveItemsList(model, listFile));
        owner.resize(600, 400);
    }
    void TearDown() override { platform::setDesktopOpenHandler({}); }

    QByteArray listBytes() const { return testsupport::fileBytes(listFile); }
    // Times are compared as "HH:mm:ss" text so that a failure shows both values readably.
    static QString time(const QTimeEdit* picker) { return picker->time().toString("HH:mm:ss"); }
    static void click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    // The record of a row as the list file holds it.
    static QString recordOf(const ListItem& r)
    {
        return record(QString::number(r.inc), r.text(ciItemName), r.text(ciFile),
                      r.text(ciRangeAll), r.text(ciRangeStartTime), r.text(ciRangeLengthTime),
                      {r.text(ciTagAlbum), r.text(ciTagArtist), r.text(ciTagComment),
                       r.text(ciTagGen), r.text(ciTagYear), r.text(ciTagTitle),
                       r.text(ciTagTrack)});
    }
};

TEST_F(ItemDialog, ShowsTheRowItOpensOn)
{
    frmItem w(&owner, model, listFile, 1);
    EXPECT_EQ(w.windowTitle(), "Item Properties");
    EXPECT_EQ(w.parentWidget(), &owner);
    EXPECT_TRUE(w.isModal());
    EXPECT_FALSE(w.windowIcon().isNull());
    EXPECT_EQ(w.lblTitle->text(), "First");
    EXPECT_EQ(w.txtItemName->text(), "First");
    EXPECT_EQ(w.lblFileName->text(), "mono tone.wav");
    // The path label keeps the trailing slash, while the file name sits in its own label.
    EXPECT_EQ(w.lblPath->text(), dir.path() + "/");
    EXPECT_EQ(w.lblFormat->text(), "WAV");
    // The format, sample rate, bits and channels come from the audio file itself. The size, total
    // time and creation date come from the row's cells.
    EXPECT_EQ(w.lblSamples->text(), "22050");
    EXPECT_EQ(w.lblBitrate->text(), "16"); // the bits per sample
    EXPECT_EQ(w.lblChannels->text(), "MONO");
    EXPECT_EQ(w.lblTotalSize->text(), "129.24 KB");
    EXPECT_EQ(w.lblTotalTime->text(), "00:03:25");
    EXPECT_EQ(w.lblCreated->text(), "12/12/2026 10:00:00");
    // Whole file: the pickers greyed at the start and the total time.
    EXPECT_TRUE(w.ptnAllFile->isChecked());
    EXPECT_EQ(time(w.dtStartAfter), "00:00:00");
    EXPECT_EQ(time(w.dtUntil), "00:03:25");
    for (QWidget* c : std::initializer_list<QWidget*>{w.dtStartAfter, w.dtUntil, w.cmdGoTSoStart,
                                                      w.cmdGoToEnd, w.Label20, w.Label21})
        EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString();
    // The first row has no previous row, so Back is off while Next is on.
    EXPECT_FALSE(w.cmdBack->isEnabled());
    EXPECT_TRUE(w.cmdNext->isEnabled());

    // Shown, it stands centred over its owner.
    owner.setGeometry(100, 100, 600, 500);
    owner.show();
    w.show();
    EXPECT_LE((w.frameGeometry().center() - owner.frameGeometry().center()).manhattanLength(), 4);

    // Tabs, and a click on one shows its page alone.
    QStringList tabs;
    for (int i = 0; i < w.cTabControl1->count(); ++i)
        tabs << w.cTabControl1->tabText(i);
    EXPECT_EQ(tabs,
              (QStringList{"Item Information", "Range To Process", "Destination ID3 Tags  "}));
    // Each tab's picture, drawn from the program's own.
    const char* pictures[] = {"document_music", "range", "document_music"};
    // Each tab icon is compared with the program's picture of that name.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(testpictures::shows(w.cTabControl1->tabIcon(i), QLatin1String(pictures[i])))
            << i;
    w.show();
    const struct {
        int tab;
        QWidget* page;
    } pages[] = {{1, w.TabRange}, {2, w.TabTags}, {0, w.TabInfo}};
    // Choosing each tab in turn must leave exactly one of the three pages visible, the one that
    // belongs to that tab.
    for (const auto& p : pages) {
        w.cTabControl1->setCurrentIndex(p.tab);
        for (QWidget* page : {w.TabInfo, w.TabRange, w.TabTags})
            EXPECT_EQ(page->isVisible(), page == p.page) << page->objectName().toStdString();
    }
}

TEST_F(ItemDialog, NextAndPreviousShowOtherRowsAndDropWhatWasNotApplied)
{
    frmItem w(&owner, model, listFile, 1);
    // rowShown carries the number of the row just shown. Here it fires once per Back or Next.
    QSignalSpy followed(&w, &frmItem::rowShown);
    w.show();
    w.cTabControl1->setCurrentIndex(2);
    // This name is typed but never applied. Moving to the next row drops it, and row 1 in the
    // model still holds "First" at the end.
    w.txtItemName->setText("Not applied");
    click(w.cmdNext);
    EXPECT_EQ(w.lItem, 2);
    EXPECT_EQ(w.l_lGridRowNum, 2);
    ASSERT_EQ(followed.count(), 1);
    EXPECT_EQ(followed.at(0).at(0).toInt(), 2);
    EXPECT_TRUE(w.TabTags->isVisible()); // the page stays
    EXPECT_EQ(w.lblTitle->text(), "Second");
    EXPECT_EQ(w.txtItemName->text(), "Second");
    EXPECT_EQ(w.lblChannels->text(), "STEREO");
    EXPECT_EQ(w.lblSamples->text(), "44100");
    EXPECT_EQ(w.txtTagYear->text(), "[YEAR]");
    EXPECT_EQ(w.txtTagArtist->text(), "Artist <B>");
    EXPECT_TRUE(w.ptnConvertByTime->isChecked());
    EXPECT_EQ(time(w.dtStartAfter), "00:01:05");
    EXPECT_EQ(time(w.dtUntil), "00:03:00");
    EXPECT_TRUE(w.dtStartAfter->isEnabled());
    EXPECT_TRUE(w.cmdGoToEnd->isEnabled());
    EXPECT_TRUE(w.cmdBack->isEnabled());
    EXPECT_TRUE(w.cmdNext->isEnabled());

    // Row 3 says whole file "0" without a start: the option of row 2 stays, the pickers reset.
    click(w.cmdNext);
    // Row 3 has whole file "0" and an empty start. The option chosen for row 2 stays, while the
    // pickers show a start of zero and the row's total time of 3 seconds as the end.
    EXPECT_EQ(w.lItem, 3);
    EXPECT_TRUE(w.ptnConvertByTime->isChecked());
    EXPECT_EQ(time(w.dtStartAfter), "00:00:00");
    EXPECT_EQ(time(w.dtUntil), "00:00:03");
    EXPECT_FALSE(w.cmdNext->isEnabled());
    EXPECT_TRUE(w.cmdBack->isEnabled());

    click(w.cmdBack);
    click(w.cmdBack);
    EXPECT_EQ(w.lItem, 1);
    EXPECT_EQ(w.txtItemName->text(), "First");
    EXPECT_TRUE(w.ptnAllFile->isChecked());
    EXPECT_FALSE(w.cmdBack->isEnabled());
    // The count is four because there were two Next clicks and two Back clicks.
    EXPECT_EQ(followed.count(), 4);
    EXPECT_EQ(model.item(1).text(ciItemName), "First");

    // With a single row, neither Back nor Next has anywhere to go.
    ItemsListModel single;
    single.appendRows({model.item(1)});
    frmItem one(&owner, single, listFile, 1);
    EXPECT_FALSE(one.cmdBack->isEnabled());
    EXPECT_FALSE(one.cmdNext->isEnabled());
}

TEST_F(ItemDialog, TheLinksOpenTheFileAndItsFolder)
{
    QStringList opened;
    // The handler records the opened path instead of opening anything. cleanPath removes the
    // folder's trailing slash so the path compares equal to dir.path().
    platform::setDesktopOpenHandler([&](const QUrl& url) {
        opened << QDir::cleanPath(url.toLocalFile());
        return true;
    });
    frmItem w(&owner, model, listFile, 2);
    QTest::mouseClick(w.lblFileName, Qt::LeftButton);
    QTest::mouseClick(w.lblPath, Qt::LeftButton);
    EXPECT_EQ(opened.join('|').toStdString(), (stereo + '|' + dir.path()).toStdString());
    EXPECT_EQ(w.lblFileName->toolTip(), "Open file with external player");
    EXPECT_EQ(w.lblPath->toolTip(), "Open directory");
}

// The tags page's links: the Options dialog modally on its "ID3 Tags" page, and the tag
// parameters' help sheet on its tag section. The boxes keep what they show.
TEST_F(ItemDialog, TheTagLinksOpenTheDefaultTagsAndTheParameters)
{
    // The settings folders and app modes are prepared so the Options dialog can be built inside
    // the test.
    testenv::freshUserFolders();
    testenv::installEmptySectionsHive();
    InitAppModes();
    QList<int> sections;
    // The parameters sheet is replaced by a recorder of the section it is asked for. The modal
    // hook records the page shown and returns 0 without running the dialog.
    setProgParametersSheet([&](int section) { sections << section; });
    QStringList shown;
    presenter.onModal = [&](QDialog* d) {
        auto* options = qobject_cast<frmOptions*>(d);
        shown << (options ? options->froTags->isVisibleTo(options) ? "ID3 Tags" : "other page"
                          : d->objectName());
        return 0;
    };
    frmItem w(&owner, model, listFile, 2);
    QTest::mouseClick(w.lblDefaultID3Tags, Qt::LeftButton);
    QTest::mouseClick(w.lblID3TagParameters, Qt::LeftButton);
    EXPECT_EQ(shown, QStringList{"ID3 Tags"});
    // The parameters link asks for section 1 only, and neither link changes what the tag boxes
    // show.
    EXPECT_EQ(sections, QList<int>{1});
    EXPECT_EQ(w.txtTagYear->text(), "[YEAR]");
    setProgParametersSheet({});
    g_bExiting = true; // the Options dialog goes for real, not only hidden
    delete g_frmOptions;
    g_bExiting = false;
}

TEST_F(ItemDialog, PickersStayWithinTheTotalTime)
{
    // A time of a day or more does not fit a picker: it keeps what it showed.
    ListItem day = model.item(2);
    // Row 2 gets a total time over a day and a start of 3600 seconds, shown as "01:00:00". Its end
    // of 3600 + 86400 = 90000 seconds cannot fit in a picker, so the end picker keeps the 00:02:00
    // it showed before.
    day.setText(ciTime, "25:00:00");
    day.setText(ciRangeStartTime, "3600");
    day.setText(ciRangeLengthTime, "86400");
    model.setItem(2, day);
    frmItem longer(&owner, model, listFile, 1);
    // The option is set on row 1, and moving with Next carries the dialog to the altered row 2.
    longer.ptnConvertByTime->setChecked(true);
    longer.dtUntil->setTime(QTime(0, 2, 0));
    QTest::mouseClick(longer.cmdNext, Qt::LeftButton);
    EXPECT_EQ(time(longer.dtStartAfter), "01:00:00");
    EXPECT_EQ(time(longer.dtUntil), "00:02:00");
    // Once the total time is over a day, no value a picker can hold goes past it, so 23:00:00
    // stays as set.
    longer.dtUntil->setTime(QTime(23, 0, 0)); // within the total: no limit
    EXPECT_EQ(time(longer.dtUntil), "23:00:00");

    frmItem w(&owner, model, listFile, 1);
    w.ptnConvertByTime->setChecked(true);
    EXPECT_TRUE(w.dtUntil->isEnabled());
    // Row 1's total is 00:03:25, or 205 seconds. Ten minutes is cut back to that, a start of 3:26
    // is cut to 3:25, and an end equal to the total is kept.
    w.dtUntil->setTime(QTime(0, 10, 0));
    EXPECT_EQ(time(w.dtUntil), "00:03:25");
    w.dtStartAfter->setTime(QTime(0, 3, 26));
    EXPECT_EQ(time(w.dtStartAfter), "00:03:25");
    w.dtUntil->setTime(QTime(0, 3, 25)); // equal stays
    EXPECT_EQ(time(w.dtUntil), "00:03:25");
    click(w.cmdGoTSoStart);
    EXPECT_EQ(time(w.dtStartAfter), "00:00:00");
    w.dtUntil->setTime(QTime(0, 1, 0));
    click(w.cmdGoToEnd);
    EXPECT_EQ(time(w.dtUntil), "00:03:25");
    w.ptnAllFile->setChecked(true);
    EXPECT_FALSE(w.dtUntil->isEnabled());
}

// Every refusal shows its message, leaves the row and the file as they were and keeps OK from
// closing the dialog.
TEST_F(ItemDialog, RefusedSavesShowTheirMessageAndChangeNothing)
{
    // result is SaveItemToGrid's code: -1 for a name refusal and 1 for a range refusal. A refusal
    // for list-file markers returns 2 and a save returns 0, as the later tests show.
    const struct {
        QString name;
        bool byTime;
        QTime start, end;
        int result;
        QString message;
        QString boxAfter;
    } cases[] = {
        {"", false, {}, {}, -1, "Empty Item Name." + kPad42, ""},
        {"   ", false, {}, {}, -1, "Empty Item Name." + kPad42, "   "},
        {" a?b ", false, {}, {}, -1, "Illegal Item Name." + kPad42, "a?b"},
        {"a|b", true, QTime(0, 1), QTime(0, 2), -1, "Illegal Item Name." + kPad42, "a|b"},
        {"  Song 1  ", true, QTime(0, 1, 5), QTime(0, 1, 5), 1, kRangeMessage, "Song 1"},
        {"Song 1", true, QTime(0, 2), QTime(0, 1), 1, kRangeMessage, "Song 1"},
    };
    const QByteArray before = listBytes();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        frmItem w(&owner, model, listFile, 1);
        w.show();
        (c.byTime ? w.ptnConvertByTime : w.ptnAllFile)->setChecked(true);
        if (c.byTime) {
            w.dtStartAfter->setTime(c.start);
            w.dtUntil->setTime(c.end);
        }
        w.txtItemName->setText(c.name);
        // A changed album is typed as well, so the checks below prove a refused save copies no
        // field into the row, not only the name.
        w.txtTagAlbum->setText("changed");
        presenter.messages.clear();
        ASSERT_TRUE(hideTip());
        EXPECT_EQ(w.SaveItemToGrid(), c.result);
        // An illegal name gets the tip of the illegal characters at the box as well.
        EXPECT_EQ(shownTip().contains("Illegal name."), c.message.startsWith("Illegal"));
        ASSERT_EQ(presenter.messages.size(), 1);
        EXPECT_EQ(presenter.messages[0].text, c.message);
        EXPECT_EQ(presenter.messages[0].icon(), platform::vbInformation);
        EXPECT_EQ(presenter.messages[0].title, platform::applicationTitle());
        EXPECT_EQ(w.txtItemName->text(), c.boxAfter);
        // Only a name refusal puts the focus back in the name box.
        if (c.result == -1) {
            EXPECT_EQ(w.focusWidget(), w.txtItemName);
        }
        EXPECT_EQ(model.item(1).text(ciItemName), "First");
        EXPECT_EQ(model.item(1).text(ciTagAlbum), "");
        EXPECT_EQ(listBytes(), before);

        // OK and Apply each try the save again and fail the same way. That adds two more messages
        // to the first, for three in all.
        click(w.cmdOk);
        EXPECT_TRUE(w.isVisible()) << "OK closed after a refusal";
        click(w.cmdApply);
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(presenter.messages.size(), 3);
    }
}

// A tag holding the list file's own markers would cut the record at the next reading: the save is
// refused with a message, and the row and the file stay as they were.
TEST_F(ItemDialog, TextTheListFileCannotHoldIsRefused)
{
    const QByteArray before = listBytes();
    frmItem w(&owner, model, listFile, 1);
    w.show();
    w.txtTagComment->setText("loud</COL_TAG_COMMENT>quiet");
    presenter.messages.clear();
    // Code 2 marks text the list file cannot hold. Neither the model nor the file takes the
    // comment.
    EXPECT_EQ(w.SaveItemToGrid(), 2);
    ASSERT_EQ(presenter.messages.size(), 1);
    EXPECT_TRUE(presenter.messages[0].text.startsWith("The Items List cannot hold this text"));
    EXPECT_EQ(model.item(1).text(ciTagComment), "");
    EXPECT_EQ(listBytes(), before);
    // Angle brackets alone are stored as they are.
    w.txtTagComment->setText("<loud> & <quiet>");
    EXPECT_EQ(w.SaveItemToGrid(), 0);
    EXPECT_EQ(model.item(1).text(ciTagComment), "<loud> & <quiet>");
    // The raw angle brackets sit between the comment field's markers in the file, with no
    // escaping.
    EXPECT_TRUE(listBytes().contains("<COL_TAG_COMMENT><loud> & <quiet></COL_TAG_COMMENT>"));
}

TEST_F(ItemDialog, TheNameBoxSwallowsIllegalKeysWithItsTip)
{
    frmItem w(&owner, model, listFile, 1);
    w.show();
    w.txtItemName->clear();
    ASSERT_TRUE(hideTip());
    // The key filter drops ? and :, so "a?b:c" arrives as "abc", and the illegal-name tip is
    // shown.
    QTest::keyClicks(w.txtItemName, "a?b:c");
    EXPECT_EQ(w.txtItemName->text(), "abc");
    EXPECT_TRUE(shownTip().contains("Illegal name.")) << shownTip().toStdString();
}

TEST_F(ItemDialog, OkWritesTheEditIntoTheRowAndTheListFile)
{
    const ListItem untouched1 = model.item(1);
    const ListItem untouched3 = model.item(3);
    QStringList rowsFollowed;
    // The modal hook plays the user. It moves to row 2, fills every field and presses OK, then
    // returns the dialog's own result as the modal result.
    presenter.onModal = [&](QDialog* d) {
        // No override cursor may remain while the dialog waits for the user.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr); // the wait pointer is gone
        auto* name = child<QLineEdit>(d, "txtItemName");
        click(child<QPushButton>(d, "cmdNext"));
        name->setText("  Song 1  ");
        child<QRadioButton>(d, "ptnConvertByTime")->setChecked(true);
        child<QTimeEdit>(d, "dtStartAfter")->setTime(QTime(0, 1, 5));
        child<QTimeEdit>(d, "dtUntil")->setTime(QTime(0, 3, 0));
        child<QLineEdit>(d, "txtTagArtist")->setText("A & B");
        // The song box feeds the title tag. In the expected record, "[TRACK_NUM]" lands in the
        // title's place, between year and track.
        child<QLineEdit>(d, "txtTagSong")->setText("[TRACK_NUM]");
        child<QLineEdit>(d, "txtTagAlbum")->setText("Album");
        child<QLineEdit>(d, "txtTagGenre")->setText("Rock");
        child<QLineEdit>(d, "txtTagTrack")->setText("7");
        child<QLineEdit>(d, "txtTagYear")->setText("1999");
        child<QLineEdit>(d, "txtTagComment")->setText("");
        click(child<QPushButton>(d, "cmdOk"));
        EXPECT_FALSE(d->isVisible());
        EXPECT_EQ(name->text(), "Song 1");
        return d->result();
    };
    const frmItem::Result result = frmItem::ShowFor(
        &owner, model, 1, listFile, [&](int r) { rowsFollowed << QString::number(r); });
    EXPECT_EQ(presenter.modalCount, 1);
    EXPECT_TRUE(presenter.messages.isEmpty());
    // The result names the last row shown, 2, not the row the dialog opened on. The row callback
    // got that row once, from the Next.
    EXPECT_EQ(result.row, 2);
    EXPECT_TRUE(result.saved);
    EXPECT_EQ(rowsFollowed, QStringList{"2"});

    // The row holds what the file holds (below), and the range text the grid shows; the cells
    // the dialog does not edit stay.
    const ListItem& r = model.item(2);
    // The range text is rebuilt from the saved times. A start of 65 seconds and an end of 180
    // seconds give a length of 115 and "00:01:05 - 00:03:00".
    EXPECT_EQ(r.text(ciRange), "00:01:05 - 00:03:00");
    EXPECT_EQ(r.text(ciTime), "00:03:25");
    // Size, time and mark are cells the dialog does not edit, so they keep their earlier values.
    EXPECT_EQ(r.text(ciBytesSize), "176444");
    EXPECT_EQ(r.inc, 0);
    EXPECT_EQ(model.item(1), untouched1);
    EXPECT_EQ(model.item(3), untouched3);

    EXPECT_EQ(listBytes(),
              fileOf({recordOf(untouched1),
                      record("0", "Song 1", stereo, "0", "65", "115",
                             {"Album", "A & B", "", "Rock", "1999", "[TRACK_NUM]", "7"}),
                      recordOf(untouched3)}));

    // Back to the whole file: "1", empty, empty and "All", whatever the pickers hold.
    frmItem w(&owner, model, listFile, 2);
    // With the whole file chosen, the row stores "1", empty start and length, and "All", whatever
    // the pickers still hold.
    w.ptnAllFile->setChecked(true);
    EXPECT_EQ(w.SaveItemToGrid(), 0);
    EXPECT_EQ(model.item(2).text(ciRangeAll), "1");
    EXPECT_EQ(model.item(2).text(ciRangeStartTime), "");
    EXPECT_EQ(model.item(2).text(ciRangeLengthTime), "");
    EXPECT_EQ(model.item(2).text(ciRange), "All");
    EXPECT_EQ(listBytes(),
              fileOf({recordOf(untouched1),
                      record("0", "Song 1", stereo, "1", "", "",
                             {"Album", "A & B", "", "Rock", "1999", "[TRACK_NUM]", "7"}),
                      recordOf(untouched3)}));
    // Apply stays open; the title keeps the name the row was shown with.
    w.show();
    // Apply saves while the dialog stays open, and the title keeps showing the name the row had
    // when it was shown.
    w.txtItemName->setText("Renamed");
    click(w.cmdApply);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.lblTitle->text(), "Song 1");
    EXPECT_EQ(model.item(2).text(ciItemName), "Renamed");
}

// A list file that cannot be written is reported; the row stays as the file holds it and the
// dialog stays open with the edit, so nothing seems saved that is not.
TEST_F(ItemDialog, AListFileThatCannotBeWrittenKeepsTheDialogOpen)
{
    // The longer name and a 4000-character comment make the list file larger than it is now. The
    // limit lasts only for the inner block, so the second OK runs without it.
    const QByteArray before = listBytes();
    const ListItem row1 = model.item(1);
    frmItem w(&owner, model, listFile, 1);
    w.show();
    w.txtItemName->setText("A much longer name than the file has room for");
    w.txtTagComment->setText(QString(4000, 'x'));
    {
        testsupport::DiskLimit full(before.size());
        presenter.messages.clear();
        click(w.cmdOk);
    }
    EXPECT_TRUE(w.isVisible());
    ASSERT_EQ(presenter.messages.size(), 1);
    // The message starts with a fixed line and a blank line. The size check below proves that a
    // reason follows them.
    EXPECT_TRUE(presenter.messages[0].text.startsWith("Cannot save the Items List.\r\n\r\n"))
        << presenter.messages[0].text.toStdString();
    EXPECT_GT(presenter.messages[0].text.size(),
              QString("Cannot save the Items List.\r\n\r\n").size());
    EXPECT_EQ(listBytes(), before);
    // No extra file is left in the folder by the failed write, only the list and the two tones.
    EXPECT_EQ(testsupport::folderEntries(dir.path()),
              (QStringList{"Rock.flst", "mono tone.wav", "stereo.wav"}));
    EXPECT_EQ(model.item(1), row1);
    EXPECT_EQ(w.txtItemName->text(), "A much longer name than the file has room for");
    // anySaved is false, so the dialog does not report a save that the file never got.
    EXPECT_FALSE(w.anySaved());

    // Room again: the same edit goes through.
    click(w.cmdOk);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(model.item(1).text(ciItemName), "A much longer name than the file has room for");
    // Parsed records count from 0, so record 0 is row 1. Reading the file back shows the long
    // comment whole.
    EXPECT_EQ(ParseItemsList(listBytes()).records.value(0).text(ciTagComment), QString(4000, 'x'));
}

TEST_F(ItemDialog, ADataTrackOrAMissingRowOpensNothing)
{
    ListItem data = model.item(3);
    data.type = kImageData;
    model.setItem(3, data);
    // A data track shows its message and returns row 0. Row numbers 0 and 4 fall outside rows 1 to
    // 3 and open no dialog either.
    EXPECT_EQ(frmItem::ShowFor(&owner, model, 3, listFile).row, 0);
    ASSERT_EQ(presenter.messages.size(), 1);
    EXPECT_EQ(presenter.messages[0].text, "Cannot edit a data track." + QString(36, ' '));
    EXPECT_EQ(presenter.messages[0].icon(), platform::vbInformation);
    EXPECT_EQ(frmItem::ShowFor(&owner, model, 0, listFile).row, 0);
    EXPECT_EQ(frmItem::ShowFor(&owner, model, 4, listFile).row, 0);
    EXPECT_EQ(presenter.modalCount, 0);
}

// Enter is OK, whichever box has the focus: never a range button that happens to come first.
TEST_F(ItemDialog, EnterSavesLikeOk)
{
    frmItem w(&owner, model, listFile, 2);
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.txtItemName->setFocus();
    w.txtItemName->setText("Entered");
    // Return saves and closes as OK does. The range of row 2 comes back unchanged as 65 and 115,
    // since the pickers still show the row's values.
    QTest::keyClick(w.txtItemName, Qt::Key_Return);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(model.item(2).text(ciItemName), "Entered");
    EXPECT_EQ(model.item(2).text(ciRangeStartTime), "65");
    EXPECT_EQ(model.item(2).text(ciRangeLengthTime), "115");
}

TEST_F(ItemDialog, EveryInputIsNamedAndTabFollowsTheLayout)
{
    frmItem w(&owner, model, listFile, 2);
    w.show();
    testsupport::expectEveryInputNamed(&w);
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    const auto visit = [&](int tab, const QStringList& expected) {
        w.cTabControl1->setCurrentIndex(tab);
        w.cTabControl1->setFocus();
        QStringList seen;
        for (int i = 0; i < expected.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget* f = QApplication::focusWidget();
            seen << (f ? f->objectName() : "<none>");
        }
        return seen.join(", ").toStdString();
    };
    // Every page ends with the same buttons and then the tab bar, which closes the loop.
    const QStringList buttons{"cmdBack", "cmdNext", "cmdOk", "cmdApply", "cmdExit", "cTabControl1"};
    EXPECT_EQ(
        visit(0, QStringList{"txtItemName", "lblFileName", "lblPath"} + buttons),
        (QStringList{"txtItemName", "lblFileName", "lblPath"} + buttons).join(", ").toStdString());
    // The two options are one stop, as an option group is; the arrow keys choose between them.
    const QStringList range{"ptnAllFile", "dtStartAfter", "cmdGoTSoStart", "dtUntil", "cmdGoToEnd"};
    EXPECT_EQ(visit(1, range + buttons), (range + buttons).join(", ").toStdString());
    const QStringList tags{"txtTagArtist",  "txtTagSong",        "txtTagAlbum",
                           "txtTagGenre",   "txtTagTrack",       "txtTagYear",
                           "txtTagComment", "lblDefaultID3Tags", "lblID3TagParameters"};
    EXPECT_EQ(visit(2, tags + buttons), (tags + buttons).join(", ").toStdString());
}

} // namespace
