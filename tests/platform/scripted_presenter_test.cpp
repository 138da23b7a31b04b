// The scripted presenter the tests run with: a plain message needs no script, while a question or
// a dialog that the test did not script fails the test; scripted ones take their answers in turn.

#include "ScriptedPresenter.h"
#include "Widgets.h"

#include "platform/Presenter.h"

#include <QDialog>
#include <QLabel>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>

namespace {

using platform::presenter;

// Resetting the shared presenter before and after each test keeps queued answers and recorded
// calls from leaking between tests.
class ScriptedPresenterTest : public ::testing::Test {
protected:
    void SetUp() override { script().reset(); }
    void TearDown() override { script().reset(); }
    static ScriptedPresenter& script() { return ScriptedPresenter::instance(); }
};

// Each unscripted call must raise exactly one non-fatal failure whose message contains the
// expected text.
TEST_F(ScriptedPresenterTest, UnscriptedQuestionsAndDialogsFailTheTest)
{
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Properties"));
    platform::FileDialogRequest open;
    open.title = QStringLiteral("Add Files");
    struct Case {
        const char* what;
        std::function<void()> ask;
        const char* failure;
    };
    // The expected texts are matched as substrings, so the OK/cancel case shows that its title
    // need not be named.
    const Case cases[] = {
        {"yes/no question",
         [] { platform::MsgBox(QStringLiteral("Replace it?"), platform::vbYesNo, "T"); },
         "unexpected question \"Replace it?\" titled \"T\""},
        {"OK/cancel question",
         [] { platform::MsgBox(QStringLiteral("Go on?"), platform::vbOKCancel, "T"); },
         "unexpected question \"Go on?\""},
        {"file dialog", [&] { presenter().fileDialog(open); },
         "unexpected file dialog \"Add Files\""},
        {"folder dialog",
         [] { presenter().folderDialog(nullptr, QStringLiteral("Pick one"), QString()); },
         "unexpected folder dialog \"Pick one\""},
        {"colour dialog", [] { presenter().colorDialog(nullptr, QColor()); },
         "unexpected colour dialog"},
        {"modal window", [&] { presenter().execModal(&dialog); },
         "unexpected modal dialog QDialog \"Properties\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NONFATAL_FAILURE(c.ask(), c.failure);
    }
    // Each was still recorded and answered as cancelled or with its first button.
    EXPECT_EQ(script().messages.size(), 2);
    // Folder and colour dialogs are not counted in any of these lists.
    EXPECT_EQ(script().fileRequests.size(), 1);
    EXPECT_EQ(script().modalCount, 1);
}

TEST_F(ScriptedPresenterTest, PlainMessagesAndScriptedAnswersPass)
{
    // An information box with nothing scripted answers OK and fails nothing.
    EXPECT_EQ(platform::MsgBox(QStringLiteral("Done."), platform::vbInformation, "T"),
              platform::vbOK);
    // Queued answers are taken in the order they were pushed, one per question.
    script().messageAnswers.push_back(platform::vbNo);
    EXPECT_EQ(platform::MsgBox(QStringLiteral("Replace it?"), platform::vbYesNo, "T"),
              platform::vbNo);
    script().fileAnswers.push_back(platform::FileDialogAnswer{});
    // A default-constructed answer reads as a cancelled dialog.
    EXPECT_TRUE(presenter().fileDialog(platform::FileDialogRequest{}).cancelled);
    script().folderAnswers.push_back(QStringLiteral("/music"));
    EXPECT_EQ(presenter().folderDialog(nullptr, QString(), QString()), QStringLiteral("/music"));
    script().colorAnswers.push_back(QColor(Qt::red));
    EXPECT_EQ(presenter().colorDialog(nullptr, QColor()), QColor(Qt::red));
    // execModal hands the dialog to this callback and returns what it gives.
    script().onModal = [](QDialog*) { return int(QDialog::Accepted); };
    QDialog dialog;
    EXPECT_EQ(presenter().execModal(&dialog), int(QDialog::Accepted));
    // Both message boxes are recorded, the unscripted information box included.
    EXPECT_EQ(script().messages.size(), 2);
}

// A lookup by name throws runtime_error, naming the type, the name and the window, when nothing
// matches or more than one does.
TEST_F(ScriptedPresenterTest, ControlsAreFoundByNameOnceOrTheLookUpFails)
{
    QDialog window;
    window.setObjectName(QStringLiteral("frmProbe"));
    auto* label = new QLabel(&window);
    label->setObjectName(QStringLiteral("lblState"));
    EXPECT_EQ(testwidgets::child<QLabel>(&window, "lblState"), label);

    // Gives the thrown text, or "found" when the lookup succeeds.
    const auto failure = [&](const char* name) {
        try {
            testwidgets::child<QLabel>(&window, QString::fromLatin1(name));
        } catch (const std::runtime_error& e) {
            return std::string(e.what());
        }
        return std::string("found");
    };
    EXPECT_EQ(failure("lblMissing"), "no control QLabel \"lblMissing\" in QDialog \"frmProbe\"");
    (new QLabel(&window))->setObjectName(QStringLiteral("lblState"));
    EXPECT_EQ(failure("lblState"),
              "more than one control QLabel \"lblState\" in QDialog \"frmProbe\"");
}

} // namespace
