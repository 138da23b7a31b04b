// The add-files window: rows in the paths' order, the refusal message, the progress bar, and a
// Cancel that no row passes.

#include "QtPrinters.h"
#include "ScriptedPresenter.h"

#include "core/AppModes.h"
#include "itemlists/ItemsListModel.h"
#include "itemlists/frmStat.h"
#include "platform/Presenter.h"

#include <QDir>
#include <QFile>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {

// A mono 16-bit PCM WAVE file of silence at 8000 Hz.
void writeWave(const QString& path, int seconds)
{
    const quint32 data = quint32(seconds) * 8000 * 2;
    QByteArray b("RIFF");
    auto le32 = [&b](quint32 v) {
        char c[4];
        qToLittleEndian(v, c);
        b.append(c, 4);
    };
    auto le16 = [&b](quint16 v) {
        char c[2];
        qToLittleEndian(v, c);
        b.append(c, 2);
    };
    le32(36 + data);
    b += "WAVEfmt ";
    le32(16);
    le16(1);
    le16(1);
    le32(8000);
    le32(16000);
    le16(2);
    le16(16);
    b += "data";
    le32(data);
    b += QByteArray(int(data), '\0');
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(b);
}

class StatTest : public ::testing::Test {
protected:
    void SetUp() override { ScriptedPresenter::instance().reset(); }
    QString file(const QString& name) { return m_dir.path() + "/" + name; }
    QStringList names(const ItemsListModel& m)
    {
        QStringList out;
        for (int r = 1; r <= m.Rows(); ++r)
            out << m.text(r, ciItemName);
        return out;
    }
    QTemporaryDir m_dir;
};

// Added files enter in order; at the end one message names every file that could not be added
// and why, while folders and files of other formats stay out without a word.
// Starts the add, which returns at once with the window shown, and waits for its end: the count
// of rows it reports.
int addAndWait(frmStat& stat, const QStringList& paths, ItemsListModel& rows, const AudioTags& tags)
{
    QSignalSpy finished(&stat, &frmStat::Finished);
    stat.AddFilesToList(paths, rows, false, tags, false);
    EXPECT_TRUE(stat.isVisible());
    EXPECT_TRUE(stat.isAdding());
    if (!finished.wait(60000) || finished.size() != 1)
        return -1;
    EXPECT_FALSE(stat.isAdding());
    return finished.at(0).at(0).toInt();
}

TEST_F(StatTest, AddsAudioRowsInOrderAndSaysOnceWhatCannotBeAdded)
{
    writeWave(file("one.wav"), 2);
    writeWave(file("Two \"#%\".WAV"), 1);
    writeWave(file("three.wav"), 3);
    QFile text(file("text.mp3"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("no audio in here\n");
    text.close();
    QDir().mkpath(file("folder.mp3"));
    QFile(file("empty.wav")).open(QIODevice::WriteOnly);
    QFile cover(file("cover.jpg"));
    ASSERT_TRUE(cover.open(QIODevice::WriteOnly));
    cover.write("\xFF\xD8\xFF\xE0");
    cover.close();

    ItemsListModel rows;
    rows.appendRows({ListItem()});
    frmStat stat;
    stat.Form_Load();
    AudioTags tags;
    tags.sArtist = "[PROG_NAME]";
    const int added =
        addAndWait(stat,
                   {file("one.wav"), file("text.mp3"), file("Two \"#%\".WAV"), file("folder.mp3"),
                    file("empty.wav"), file("cover.jpg"), file("gone.wav"), file("three.wav")},
                   rows, tags);

    EXPECT_EQ(added, 3);
    // An item name holds no quotes; the path keeps them.
    EXPECT_EQ(names(rows), QStringList({"", "one.wav", "Two #%.WAV", "three.wav"}));
    EXPECT_EQ(rows.text(3, ciFile), file("Two \"#%\".WAV"));
    EXPECT_EQ(rows.text(2, ciTime), "00:00:02");
    EXPECT_EQ(rows.text(3, ciTime), "00:00:01");
    EXPECT_EQ(rows.text(4, ciFile), file("three.wav"));
    EXPECT_EQ(rows.text(4, ciTagArtist), "[PROG_NAME]");
    EXPECT_EQ(rows.image(4, ciInc), kImageMarked);
    const auto& shown = ScriptedPresenter::instance().messages;
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].text,
              "Cannot add " + file("text.mp3") +
                  ": no audio the program can read in it (a damaged file, or no audio file).\n"
                  "Cannot add " +
                  file("empty.wav") + ": the file is empty.\nCannot add " + file("gone.wav") +
                  ": the file does not exist.");
    EXPECT_EQ(shown[0].title, AppTitle());
    EXPECT_EQ(shown[0].icon(), platform::vbInformation);
    EXPECT_EQ(stat.cProgressBar1->minimum(), 1);
    EXPECT_EQ(stat.cProgressBar1->maximum(), 9);
    EXPECT_EQ(stat.cProgressBar1->value(), 8);
    EXPECT_FALSE(stat.isVisible());
}

TEST_F(StatTest, CancelStopsBeforeTheNextFile)
{
    QStringList paths;
    for (int i = 0; i < 12; ++i) {
        paths << file(QString("t%1.wav").arg(i));
        writeWave(paths.back(), 1);
    }
    ItemsListModel rows;
    frmStat stat;
    stat.Form_Load();
    QObject::connect(&rows, &QAbstractItemModel::rowsInserted, &stat, [&] {
        if (rows.Rows() == 2)
            QTest::mouseClick(stat.cmdCancel, Qt::LeftButton);
    });
    EXPECT_EQ(addAndWait(stat, paths, rows, AudioTags()), 2);
    EXPECT_EQ(names(rows), QStringList({"t0.wav", "t1.wav"}));
}

} // namespace
