// Open, save, colour and folder dialogs.

#include "core/CommonDialogs.h"

#include "core/Formats.h"
#include "platform/PerUserSettings.h"
#include "platform/Presenter.h"
#include "settings/Settings.h"

#include "AccessibleWindow.h"
#include "ScriptedPresenter.h"
#include "TestEnvironment.h"
#include "core_test_files.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <functional>
#include <memory>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

platform::FileDialogAnswer chose(const QStringList& files)
{
    platform::FileDialogAnswer answer;
    answer.cancelled = false;
    answer.files = files;
    return answer;
}

class CommonDialogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testenv::freshUserFolders();
        presenter().reset();
        ForgetLastOpenDialogStart();
        fields = FileDialogFields{GetAudioFileFilter(), QStringLiteral("Add Files")};
    }
    static ScriptedPresenter& presenter() { return ScriptedPresenter::instance(); }
    FileDialogFields fields;
    static QString lastFolder()
    {
        return platform::GetSetting(UserSettings::kLastFolderApp, QStringLiteral("path"),
                                    QStringLiteral("last_path"), QStringLiteral("<none>"));
    }
};

// Records what the colour and folder dialogs were asked, and answers from a script.
class DialogRecorder : public platform::Presenter {
public:
    DialogRecorder() : m_previous(ScriptedPresenter::instance()) { platform::setPresenter(this); }
    ~DialogRecorder() override { platform::setPresenter(&m_previous); }
    int messageBox(const platform::MessageBoxRequest&) override { return platform::vbOK; }
    platform::FileDialogAnswer fileDialog(const platform::FileDialogRequest&) override
    {
        return {};
    }
    int execModal(QDialog*) override { return 0; }
    QColor colorDialog(QWidget*, const QColor& initial) override
    {
        colorInitials << initial;
        for (int i = 0; i < 16; ++i)
            customSeen << QColorDialog::customColor(i);
        return colorAnswers.isEmpty() ? QColor() : colorAnswers.takeFirst();
    }
    QString folderDialog(QWidget*, const QString& title, const QString& start) override
    {
        folderRequests << title + QLatin1Char('|') + start;
        return folderAnswers.isEmpty() ? QString() : folderAnswers.takeFirst();
    }
    QList<QColor> colorAnswers;
    QStringList folderAnswers;
    QList<QColor> colorInitials;
    QList<QColor> customSeen;
    QStringList folderRequests;

private:
    ScriptedPresenter& m_previous;
};

} // namespace

TEST(FileFilters, QtReadsTheSamePatternsAsTheFilterText)
{
    const QStringList filters = QtFileFilters(GetAudioFileFilter());
    ASSERT_EQ(filters.size(), 11);
    EXPECT_EQ(filters[0], QStringLiteral("All supported audio files (*.acm *.wav *.aiff *.aif "
                                         "*.aifc *.ape *.cda *.mp3 *.ogg *.au *.snd *.vox *.wma)"));
    EXPECT_EQ(filters[5], QStringLiteral("MPEG-1 Audio Layer 3 (MP3) (*.mp3)"));
    EXPECT_EQ(filters[7], QStringLiteral("Au/SND file format. (*.au *.snd)"));

    // Qt's own dialog is the witness: the patterns it parses from each filter are the pattern
    // element's, and they match names of every supported kind in any letter case.
    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setNameFilters(filters);
    auto* model = dialog.findChild<QFileSystemModel*>();
    ASSERT_NE(model, nullptr);
    const QStringList elements = GetAudioFileFilter().split(QChar(0));
    for (int i = 0; i < filters.size(); ++i) {
        dialog.selectNameFilter(filters[i]);
        QStringList expected;
        for (const QString& p : elements[2 * i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts))
            if (!expected.contains(p))
                expected << p;
        EXPECT_EQ(model->nameFilters(), expected) << filters[i].toStdString();
    }
    dialog.selectNameFilter(filters[0]);
    auto matches = [&](const QString& name) {
        for (const QString& p : model->nameFilters()) {
            const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(p),
                                        QRegularExpression::CaseInsensitiveOption);
            if (re.match(name).hasMatch())
                return true;
        }
        return false;
    };
    for (const char* name :
         {"a.acm", "a.wav", "A.WAV", "a.aiff", "a.aif", "a.aifc", "a.ape", "Track01.cda",
          "my.song.mp3", "a.ogg", "a.au", "a.snd", "a.vox", "a.wma"})
        EXPECT_TRUE(matches(QString::fromLatin1(name))) << name;
    for (const char* name : {"a.flac", "a.wav.txt", "mp3"})
        EXPECT_FALSE(matches(QString::fromLatin1(name))) << name;

    EXPECT_EQ(QtFileFilters(QStringLiteral("Lists (*.flst)") + QChar(0) + QStringLiteral("*.flst") +
                            QChar(0) + QStringLiteral("All") + QChar(0) + QStringLiteral("*.*") +
                            QChar(0)),
              (QStringList{QStringLiteral("Lists (*.flst)"), QStringLiteral("All (*.*)")}));
}

TEST(FileFilters, TheProgramsOpenDialogListsSupportedFilesInAnyLetterCase)
{
    QTemporaryDir dir;
    for (const char* name :
         {"A.WAV", "b.Mp3", "Track01.CDA", "e.ogg", "c.flac", "d.wav.txt", "mp3"})
        coretest::writeBytes(dir.filePath(QString::fromLatin1(name)), "x");
    const QStringList expected{QStringLiteral("A.WAV"), QStringLiteral("Track01.CDA"),
                               QStringLiteral("b.Mp3"), QStringLiteral("e.ogg")};

    // The real presenter's dialog on the converted filters; it lists the folder in the
    // background, so the names are read until they settle (or 5 s have passed).
    platform::FileDialogRequest request;
    request.kind = platform::FileDialogRequest::OpenMany;
    request.folder = dir.path();
    request.filters = QtFileFilters(GetAudioFileFilter());
    QStringList shown;
    bool qtsOwnDialog = false;
    QElapsedTimer waited;
    QTimer reader;
    QObject::connect(&reader, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        auto* model = dialog ? dialog->findChild<QFileSystemModel*>() : nullptr;
        if (!model)
            return;
        if (!waited.isValid())
            waited.start();
        // A desktop's native dialog may match letter for letter; the test platform has none.
        qtsOwnDialog = dialog->testOption(QFileDialog::DontUseNativeDialog);
        shown.clear();
        const QModelIndex folder = model->index(dir.path());
        for (int row = 0; row < model->rowCount(folder); ++row) {
            const QModelIndex item = model->index(row, 0, folder);
            if (model->flags(item) & Qt::ItemIsEnabled)
                shown << model->fileName(item);
        }
        shown.sort();
        if (shown == expected || waited.elapsed() > 5000)
            dialog->reject();
    });
    const coretest::ModalWatchdog watchdog(15000);
    reader.start(20);
    EXPECT_TRUE(platform::QtPresenter().fileDialog(request).cancelled);
    EXPECT_TRUE(qtsOwnDialog);
    EXPECT_EQ(shown, expected);
}

TEST_F(CommonDialogsTest, OpenDialogCancelledLeavesTheLastFolder)
{
    presenter().fileAnswers.push_back(platform::FileDialogAnswer{}); // the user cancels
    const FileDialogResult r = ShowOpenDialog(fields, nullptr, true);
    EXPECT_TRUE(r.bCancelled);
    EXPECT_EQ(r.nCount, 0);
    EXPECT_EQ(r.sFolder, QString());
    EXPECT_TRUE(r.sNames.isEmpty());
    EXPECT_EQ(lastFolder(), QStringLiteral("<none>"));
    ASSERT_EQ(presenter().fileRequests.size(), 1);
    const platform::FileDialogRequest& asked = presenter().fileRequests[0];
    EXPECT_EQ(asked.kind, platform::FileDialogRequest::OpenMany);
    EXPECT_EQ(asked.folder, QDir::homePath()); // a new user starts at home
    EXPECT_EQ(asked.title, QStringLiteral("Add Files"));
    EXPECT_EQ(asked.filters, QtFileFilters(GetAudioFileFilter()));
}

TEST_F(CommonDialogsTest, OpenDialogOneFileSeveralFilesAndTheRoot)
{
    presenter().fileAnswers.push_back(chose({QStringLiteral("/music/rock/a.mp3")}));
    FileDialogResult r = ShowOpenDialog(fields, nullptr, true);
    EXPECT_FALSE(r.bCancelled);
    EXPECT_EQ(r.nCount, 1);
    EXPECT_EQ(r.sFolder, QStringLiteral("/music/rock"));
    EXPECT_EQ(r.sNames,
              (QStringList{QStringLiteral("/music/rock/a.mp3"), QStringLiteral("a.mp3")}));
    EXPECT_EQ(lastFolder(), QStringLiteral("/music/rock/a.mp3"));

    // Many files: no cap on the count, names relative to the folder, in the dialog's order.
    QStringList many;
    for (int i = 1500; i >= 1; --i)
        many << QStringLiteral("/music/pop/t%1.wav").arg(i);
    presenter().fileAnswers.push_back(chose(many));
    r = ShowOpenDialog(fields, nullptr, true);
    // It starts in the chosen file's folder: handed the file, a dialog would propose its name.
    EXPECT_EQ(presenter().fileRequests.back().folder, QStringLiteral("/music/rock/"));
    EXPECT_EQ(r.nCount, 1500);
    ASSERT_EQ(r.sNames.size(), 1501);
    EXPECT_EQ(r.sNames[0], QStringLiteral("/music/pop"));
    EXPECT_EQ(r.sNames[1], QStringLiteral("t1500.wav"));
    EXPECT_EQ(r.sNames[1500], QStringLiteral("t1.wav"));
    EXPECT_EQ(r.sFolder, QStringLiteral("/music/pop"));
    EXPECT_EQ(lastFolder(), QStringLiteral("/music/pop"));

    // A file in the root: joining folder, "/" when missing, and name gives the path back.
    presenter().fileAnswers.push_back(chose({QStringLiteral("/a.mp3")}));
    r = ShowOpenDialog(fields, nullptr, true);
    EXPECT_EQ(r.sFolder, QStringLiteral("/"));
    EXPECT_EQ(r.sNames[1], QStringLiteral("a.mp3"));
    // A stored folder that no longer exists: the dialog starts in the folder above it.
    EXPECT_EQ(presenter().fileRequests.back().folder, QStringLiteral("/music/"));
}

TEST_F(CommonDialogsTest, SaveDialogProposesTheNameAndGivesTheFullPath)
{
    fields.sFilter =
        QStringLiteral("Items List (*.flst)") + QChar(0) + QStringLiteral("*.flst") + QChar(0);
    fields.sDefExt = QStringLiteral("flst");
    presenter().fileAnswers.push_back(chose({QStringLiteral("/home/u/lists/My List.flst")}));
    const FileDialogResult r =
        ShowSaveDialog(fields, nullptr, QStringLiteral("My List.flst"), true);
    ASSERT_EQ(presenter().fileRequests.size(), 1);
    const platform::FileDialogRequest& asked = presenter().fileRequests[0];
    EXPECT_EQ(asked.kind, platform::FileDialogRequest::Save);
    EXPECT_EQ(asked.fileName, QStringLiteral("My List.flst"));
    EXPECT_EQ(asked.defaultSuffix, QStringLiteral("flst"));
    EXPECT_EQ(asked.filters, QStringList{QStringLiteral("Items List (*.flst)")});
    EXPECT_EQ(asked.folder, QString()); // before any open dialog: the platform's default
    EXPECT_FALSE(r.bCancelled);
    EXPECT_EQ(r.nCount, 1);
    EXPECT_EQ(r.sNames.value(1), QStringLiteral("/home/u/lists/My List.flst"));
    EXPECT_EQ(r.sFolder, QStringLiteral("/home/u/lists/"));

    presenter().fileAnswers.push_back(platform::FileDialogAnswer{}); // the user cancels
    const FileDialogResult none = ShowSaveDialog(fields, nullptr, QString(), true);
    EXPECT_TRUE(none.bCancelled);
    EXPECT_EQ(none.nCount, 0);
    EXPECT_EQ(none.sFolder, QString());
}

TEST_F(CommonDialogsTest, EachDialogShowsOnlyTheFieldsItsCallPasses)
{
    const FileDialogFields wav{QStringLiteral("Wav (*.wav)") + QChar(0) + QStringLiteral("*.wav"),
                               QStringLiteral("Save as WAV file"), QStringLiteral("wav")};
    const FileDialogFields bare{QString(), QStringLiteral("Save")};
    for (int i = 0; i < 3; ++i)
        presenter().fileAnswers.push_back(platform::FileDialogAnswer{});
    ShowSaveDialog(wav, nullptr, QString(), true);
    ShowSaveDialog(bare, nullptr, QString(), true);
    ShowOpenDialog(bare, nullptr, true);
    ASSERT_EQ(presenter().fileRequests.size(), 3);
    EXPECT_EQ(presenter().fileRequests[0].defaultSuffix, QStringLiteral("wav"));
    for (int i : {1, 2}) {
        const platform::FileDialogRequest& asked = presenter().fileRequests[i];
        EXPECT_EQ(asked.title, QStringLiteral("Save")) << i;
        EXPECT_EQ(asked.defaultSuffix, QString()) << i;
        EXPECT_EQ(asked.filters, QStringList()) << i;
    }
}

TEST_F(CommonDialogsTest, SaveDialogStartsInAFolderNeverOnTheLastOpenedFile)
{
    QTemporaryDir dir;
    const QString song = dir.filePath(QStringLiteral("song.mp3"));
    coretest::writeBytes(song, "x");
    auto saveAfterOpening = [&](const QStringList& chosen, const QString& name) {
        presenter().fileAnswers.push_back(chose(chosen));
        ShowOpenDialog(fields, nullptr, true);
        presenter().fileAnswers.push_back(platform::FileDialogAnswer{});
        ShowOpenDialog(fields, nullptr, true); // cancelled; it started where the first one stored
        presenter().fileAnswers.push_back(platform::FileDialogAnswer{});
        ShowSaveDialog(fields, nullptr, name, true);
        return presenter().fileRequests.back();
    };

    // One file chosen: the record holds that file; the save dialog starts in its folder and
    // proposes only the caller's name.
    platform::FileDialogRequest save = saveAfterOpening({song}, QString());
    EXPECT_EQ(LastOpenDialogStart(), song); // as the open dialog read it
    EXPECT_EQ(save.kind, platform::FileDialogRequest::Save);
    EXPECT_EQ(save.folder, dir.path() + QLatin1Char('/'));
    EXPECT_EQ(save.fileName, QString());

    // Several files: a folder is stored, and the save dialog starts right there.
    save = saveAfterOpening({song, dir.filePath(QStringLiteral("b.mp3"))},
                            QStringLiteral("list.flst"));
    EXPECT_EQ(LastOpenDialogStart(), dir.path());
    EXPECT_EQ(save.folder, dir.path());
    EXPECT_EQ(save.fileName, QStringLiteral("list.flst"));
}

TEST_F(CommonDialogsTest, RealSaveDialogAsksBeforeReplacingEvenAfterAnOpenDialog)
{
    QTemporaryDir dir;
    const QString existing = dir.filePath(QStringLiteral("old.txt"));
    coretest::writeBytes(existing, "keep me");
    // An open dialog first: the save dialog starts where it started.
    presenter().fileAnswers.push_back(chose({existing}));
    ShowOpenDialog(fields, nullptr, true);
    fields.sFilter = QStringLiteral("Text (*.txt)") + QChar(0) + QStringLiteral("*.txt") + QChar(0);

    // The real Qt dialog, driven as a user would: choose the existing file, answer the question.
    platform::setPresenter(nullptr);
    QStringList questions;
    for (const int answer : {int(QMessageBox::No), int(QMessageBox::Yes)}) {
        const coretest::ModalWatchdog watchdog(15000);
        QTimer driver;
        bool accepted = false;
        bool saidNo = false;
        QObject::connect(&driver, &QTimer::timeout, [&] {
            QWidget* top = QApplication::activeModalWidget();
            if (auto* box = qobject_cast<QMessageBox*>(top)) {
                questions << box->text();
                box->button(QMessageBox::StandardButton(answer))->click();
                saidNo = answer == QMessageBox::No;
            } else if (auto* dialog = qobject_cast<QFileDialog*>(top)) {
                if (saidNo) {
                    dialog->reject(); // after No the dialog stays open: the user gives up
                    return;
                }
                if (accepted)
                    return;
                accepted = true;
                dialog->selectFile(existing);
                QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
            }
        });
        driver.start(20);
        const FileDialogResult r = ShowSaveDialog(fields, nullptr, QStringLiteral("old.txt"), true);
        driver.stop();
        if (answer == QMessageBox::No) {
            EXPECT_TRUE(r.bCancelled);
        } else {
            EXPECT_FALSE(r.bCancelled);
            EXPECT_EQ(r.sNames.value(1), existing);
        }
    }
    platform::setPresenter(&ScriptedPresenter::instance());
    ASSERT_EQ(questions.size(), 2);
    EXPECT_TRUE(questions[0].contains(QStringLiteral("old.txt")));
    EXPECT_EQ(coretest::readBytes(existing), QByteArray("keep me")); // the caller writes, not we
}

// Qt's own dialogs as a user meets them: the open dialog after one chosen file starts in that
// file's folder with an empty name box, and both file and folder dialogs show every column of
// their detail view without a horizontal scroll bar.
TEST_F(CommonDialogsTest, RealDialogsStartWithoutAStaleNameAndShowEveryColumn)
{
    QTemporaryDir dir;
    const QString song = dir.filePath(QStringLiteral("song.mp3"));
    coretest::writeBytes(song, QByteArray(1500000, 'x'));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("a folder")));
    presenter().fileAnswers.push_back(chose({song}));
    ShowOpenDialog(fields, nullptr, true);
    ASSERT_EQ(lastFolder(), song);

    platform::setPresenter(nullptr);
    // A desktop font a size larger than the test platform's: the columns grow with it.
    const QFont font = QApplication::font();
    QFont larger = font;
    larger.setPointSizeF(font.pointSizeF() * 1.25);
    QApplication::setFont(larger);
    struct Seen {
        bool shown = false;
        QString folder, name;
        int columns = 0, room = 0, screenWidth = 0, width = 0;
        QStringList cutColumns; // columns narrower than what they list
    };
    // Reads the dialog once its folder is listed and has settled (or after 3 s), then cancels it.
    auto watch = [](Seen* seen) {
        auto* timer = new QTimer();
        auto ticks = std::make_shared<int>(0);
        QObject::connect(timer, &QTimer::timeout, [seen, timer, ticks] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            auto* view =
                dialog ? dialog->findChild<QTreeView*>(QStringLiteral("treeView")) : nullptr;
            if (!view)
                return;
            const bool listed = view->model()->rowCount(view->rootIndex()) > 0;
            if (++*ticks < 150 && (!listed || *ticks < 25))
                return;
            timer->stop();
            seen->shown = true;
            seen->folder = dialog->directory().absolutePath();
            if (auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                seen->name = edit->text();
            QHeaderView* header = view->header();
            seen->columns = header->length();
            seen->room = view->viewport()->width();
            for (int i = 0; i < header->count(); ++i) {
                if (header->sectionSize(i) <
                    static_cast<QAbstractItemView*>(view)->sizeHintForColumn(i))
                    seen->cutColumns << view->model()->headerData(i, Qt::Horizontal).toString();
            }
            seen->width = dialog->width();
            seen->screenWidth = dialog->screen()->availableGeometry().width();
            dialog->reject();
            timer->deleteLater();
        });
        timer->start(20);
    };

    Seen open;
    {
        const coretest::ModalWatchdog watchdog(15000);
        watch(&open);
        EXPECT_TRUE(ShowOpenDialog(fields, nullptr, true).bCancelled);
    }
    Seen folder;
    {
        const coretest::ModalWatchdog watchdog(15000);
        watch(&folder);
        EXPECT_EQ(BrowseForFolder(QStringLiteral("Select a new directory"), dir.path(), nullptr),
                  QString());
    }
    platform::setPresenter(&ScriptedPresenter::instance());
    QApplication::setFont(font);

    ASSERT_TRUE(open.shown);
    EXPECT_EQ(open.folder, dir.path());
    EXPECT_EQ(open.name, QString());
    ASSERT_TRUE(folder.shown);
    EXPECT_EQ(folder.folder, dir.path());
    for (const Seen* seen : {&open, &folder}) {
        EXPECT_EQ(seen->cutColumns.join(QLatin1Char(' ')).toStdString(), "");
        EXPECT_GT(seen->columns, 0);
        EXPECT_LE(seen->columns, seen->room);
        EXPECT_LE(seen->width, seen->screenWidth);
    }
    EXPECT_EQ(lastFolder(), song); // a cancelled dialog stores nothing
}

// Every input of the real open, save and folder dialogs is read out with a name, the "Look in"
// and "Files of type" lists by their labels.
TEST_F(CommonDialogsTest, RealFileDialogsNameEveryInput)
{
    QTemporaryDir dir;
    // The open dialog starts in the stored folder, and the save dialog after it there too.
    platform::SaveSetting(UserSettings::kLastFolderApp, QStringLiteral("path"),
                          QStringLiteral("last_path"), dir.path());
    const struct {
        const char* kind;
        std::function<void()> open;
    } cases[] = {
        {"open", [this] { ShowOpenDialog(fields, nullptr, true); }},
        {"save", [this] { ShowSaveDialog(fields, nullptr, QStringLiteral("out.mp3"), true); }},
        {"folder",
         [&dir] {
             BrowseForFolder(QStringLiteral("Select a new directory"), dir.path(), nullptr);
         }},
    };
    platform::setPresenter(nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        const coretest::ModalWatchdog watchdog(15000);
        QStringList problems;
        QStringList listNames;
        bool seen = false;
        QTimer driver;
        QObject::connect(&driver, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog || seen)
                return;
            seen = true;
            problems = testsupport::accessibilityProblems(dialog);
            for (const char* list : {"lookInCombo", "fileTypeCombo"}) {
                if (auto* box = dialog->findChild<QComboBox*>(QLatin1String(list)))
                    listNames << QAccessible::queryAccessibleInterface(box)->text(
                        QAccessible::Name);
            }
            dialog->reject();
        });
        driver.start(20);
        c.open();
        driver.stop();
        ASSERT_TRUE(seen);
        EXPECT_EQ(problems.join(QStringLiteral(" | ")).toStdString(), "");
        EXPECT_EQ(listNames,
                  (QStringList{QStringLiteral("Look in:"), QStringLiteral("Files of type:")}));
    }
    platform::setPresenter(&ScriptedPresenter::instance());
}

TEST(ModalWatchdog, FailsAndClosesAWindowNobodyAnswers)
{
    // Nested as a save dialog's overwrite question is: both go, and the outer exec() returns.
    EXPECT_NONFATAL_FAILURE(
        {
            const coretest::ModalWatchdog watchdog(50);
            QDialog outer;
            QTimer::singleShot(0, &outer, [&outer] {
                QMessageBox question(QMessageBox::Question, QStringLiteral("t"),
                                     QStringLiteral("Replace?"), QMessageBox::Yes, &outer);
                question.exec();
            });
            EXPECT_EQ(outer.exec(), int(QDialog::Rejected));
        },
        "a modal window was still open after 50 ms");
}

TEST_F(CommonDialogsTest, ColourChooserStartsWhiteWithPresetCustomColours)
{
    DialogRecorder recorder;
    ColorDialogResult r = ShowColorDialog(nullptr, false);
    EXPECT_TRUE(r.bCancelled);
    EXPECT_EQ(r.lColor, -1);
    ASSERT_EQ(recorder.colorInitials.size(), 1);
    EXPECT_EQ(recorder.colorInitials[0], QColor(Qt::white));
    ASSERT_EQ(recorder.customSeen.size(), 16);
    EXPECT_EQ(recorder.customSeen[0], QColor(139, 155, 184));
    EXPECT_EQ(recorder.customSeen[7], QColor(236, 164, 236));
    EXPECT_EQ(recorder.customSeen[15], QColor(160, 160, 160));

    // The user's change to a custom colour lives on for the rest of the run.
    QColorDialog::setCustomColor(3, QColor(1, 2, 3));
    recorder.colorAnswers.append(QColor(0x12, 0x34, 0x56));
    r = ShowColorDialog(nullptr, false);
    EXPECT_FALSE(r.bCancelled);
    EXPECT_EQ(r.lColor, 0x563412);
    EXPECT_EQ(recorder.customSeen[16 + 3], QColor(1, 2, 3));
    EXPECT_EQ(recorder.colorInitials[1], QColor(Qt::white));
}

TEST_F(CommonDialogsTest, BrowseForFolder)
{
    DialogRecorder recorder;
    recorder.folderAnswers.append(QStringLiteral("/music/new"));
    EXPECT_EQ(BrowseForFolder(QStringLiteral("Select a new directory"),
                              QStringLiteral("/no/longer/there/"), nullptr),
              QStringLiteral("/music/new"));
    EXPECT_EQ(
        BrowseForFolder(QStringLiteral("Select a new directory"), QStringLiteral("/x"), nullptr),
        QString());
    EXPECT_EQ(recorder.folderRequests,
              (QStringList{QStringLiteral("Select a new directory|/no/longer/there/"),
                           QStringLiteral("Select a new directory|/x")}));
}

// How the names typed in the open dialog's name box are told apart, quotes in names included.
TEST(TypedFileNames, NamesBetweenQuotesAndQuotesWithinNames)
{
    const struct {
        QString typed;
        QStringList names;
    } cases[] = {
        {"", {}},
        {"a.mp3", {"a.mp3"}},
        // Without a quote at its start the text is one name, whatever it holds.
        {"say \"hi\".mp3", {"say \"hi\".mp3"}},
        {"a.mp3\" \"b.mp3\"", {"a.mp3\" \"b.mp3\""}},
        {"\"a.mp3\" \"b.wav\"", {"a.mp3", "b.wav"}},
        {"\"a.mp3\"   \"b.wav\"  ", {"a.mp3", "b.wav"}},
        {"\" lead and trail .mp3 \"", {" lead and trail .mp3 "}},
        {"\"a.mp3\" \"b.wav", {"a.mp3", "b.wav"}},
        {"\"\" \"a.mp3\"", {"a.mp3"}},
        // A doubled quote is one quote of the name.
        {"\"say \"\"hi\"\".mp3\" \"a.mp3\"", {"say \"hi\".mp3", "a.mp3"}},
        {"\"end\"\"\" \"a.mp3\"", {"end\"", "a.mp3"}},
        {"\"a\"\" \"\"b.mp3\"", {"a\" \"b.mp3"}},
        // A single quote inside a name, as the dialog writes the names chosen with the mouse.
        {"\"say \"hi\".mp3\" \"a.mp3\"", {"say \"hi\".mp3", "a.mp3"}},
        {"\"say \"hi\".mp3\"", {"say \"hi\".mp3"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::TypedFileNames(c.typed), c.names) << c.typed.toStdString();
}

// Names typed into the real open dialog's name box, as a user types them: every name typed is
// chosen, whatever the list view had selected on the way.
TEST_F(CommonDialogsTest, RealOpenDialogChoosesEveryTypedName)
{
    QTemporaryDir dir;
    const QStringList files = {
        "dmg.mp3", "master.wav", "song.ape",       "a.mp3",   "b.wav",
        "d.mp3",   "t3.flac",    "say \"hi\".mp3", "x\".wav", "\"quoted\" at start.mp3"};
    for (const QString& name : files)
        coretest::writeBytes(dir.filePath(name), "x");
    // The folder is read once the dialog lists every file but the one its filter leaves out.
    const int shown = int(files.size()) - 1;
    const struct {
        const char* clickFirst; // a row selected with the mouse before typing, or none
        QString typed;
        QStringList expected;
    } cases[] = {
        {nullptr, "\"dmg.mp3\" \"master.wav\"", {"dmg.mp3", "master.wav"}},
        {nullptr, "\"song.ape\" \"a.mp3\" \"b.wav\"", {"song.ape", "a.mp3", "b.wav"}},
        {"a.mp3", "\"dmg.mp3\" \"master.wav\"", {"dmg.mp3", "master.wav"}},
        {nullptr, "\"d.mp3\" \"dmg.mp3\"", {"d.mp3", "dmg.mp3"}},
        // A mistyped name does not cost the others: it is handed on, for the caller to name.
        {nullptr, "\"a.mp3\" \"mastr.wav\" \"b.wav\"", {"a.mp3", "mastr.wav", "b.wav"}},
        // A name of a type the program does not take is chosen all the same, to be named.
        {nullptr, "\"a.mp3\" \"t3.flac\" \"b.wav\"", {"a.mp3", "t3.flac", "b.wav"}},
        // Names holding quotes: typed alone as they are, or between quotes with each of their
        // quotes doubled, or as the dialog writes names chosen with the mouse.
        {nullptr, "say \"hi\".mp3", {"say \"hi\".mp3"}},
        {nullptr, "\"quoted\" at start.mp3", {"\"quoted\" at start.mp3"}},
        {nullptr,
         "\"say \"\"hi\"\".mp3\" \"x\"\".wav\" \"a.mp3\"",
         {"say \"hi\".mp3", "x\".wav", "a.mp3"}},
        {nullptr, "\"say \"hi\".mp3\" \"a.mp3\"", {"say \"hi\".mp3", "a.mp3"}},
    };
    platform::setPresenter(nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        platform::FileDialogRequest request;
        request.kind = platform::FileDialogRequest::OpenMany;
        request.folder = dir.path();
        request.filters = QtFileFilters(GetAudioFileFilter());
        const coretest::ModalWatchdog watchdog(15000);
        QTimer driver;
        bool typed = false;
        bool clicked = false;
        QObject::connect(&driver, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            auto* model = dialog ? dialog->findChild<QFileSystemModel*>() : nullptr;
            auto* edit = dialog ? dialog->findChild<QLineEdit*>("fileNameEdit") : nullptr;
            if (typed || !model || !edit || model->rowCount(model->index(dir.path())) < shown)
                return;
            if (c.clickFirst && !clicked) {
                clicked = true;
                dialog->selectFile(QString::fromLatin1(c.clickFirst));
            }
            // Typed as a user types: into the name box that has the focus.
            dialog->activateWindow();
            edit->setFocus();
            if (!edit->hasFocus())
                return;
            typed = true;
            edit->clear();
            QTest::keyClicks(edit, c.typed);
            QTest::keyClick(edit, Qt::Key_Return);
        });
        driver.start(20);
        const platform::FileDialogAnswer answer = platform::QtPresenter().fileDialog(request);
        driver.stop();
        ASSERT_FALSE(answer.cancelled);
        QStringList names;
        for (const QString& f : answer.files)
            names << QFileInfo(f).fileName();
        EXPECT_EQ(names, c.expected);
    }
    platform::setPresenter(&ScriptedPresenter::instance());
}
