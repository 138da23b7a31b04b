// The real presenter turns the program's message boxes into Qt ones without losing a blank, and
// the per-user store keeps its values apart from the registry hives.

#include "AccessibleWindow.h"
#include "TestEnvironment.h"

#include "platform/Folders.h"
#include "platform/PerUserSettings.h"
#include "platform/Presenter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// The poll fills this in once, just before it presses the answer; buttons are listed in the box's
// own order, mapped to standard buttons, and defaultButton stays NoButton when the box has no
// default.
struct SeenBox {
    QString text, title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QList<QMessageBox::StandardButton> buttons;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    int width = 0;
    int titleBar = 0;          // the style's title bar height
    QStringList accessibility; // what a screen reader would find amiss
};

// Shows one box through the real presenter; a timer waits for it, reads it and presses `press`.
// Should the box not answer, the poll gives up after some seconds and closes whatever is modal, so
// the test fails instead of hanging.
int showReal(const QString& text, int style, const QString& title,
             QMessageBox::StandardButton press, SeenBox* seen)
{
    // messageBox runs the box modally and only returns once a button is clicked, so the reading
    // and pressing must happen in the timer's callback, which fires inside that modal loop.
    platform::QtPresenter real;
    QTimer poll;
    int attempts = 0;
    // The lambda captures locals by reference; it only runs while messageBox blocks below, so they
    // are still alive.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            // With the 10 ms interval set below, 500 empty ticks is at least about five seconds
            // before the test gives up.
            if (++attempts > 500) {
                poll.stop();
                ADD_FAILURE() << "no message box appeared";
                if (QWidget* modal = QApplication::activeModalWidget())
                    modal->close();
            }
            return;
        }
        // Stopping before anything else means a later tick cannot read the same box again and
        // append its buttons a second time.
        poll.stop();
        seen->text = box->text();
        seen->title = box->windowTitle();
        seen->width = box->width();
        // The height is taken from the box's own style so the width check below measures against
        // what this box would get.
        seen->titleBar = box->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, box);
        seen->icon = box->icon();
        seen->accessibility = testsupport::accessibilityProblems(box);
        for (QAbstractButton* b : box->buttons())
            seen->buttons << box->standardButton(b);
        if (box->defaultButton())
            seen->defaultButton = box->standardButton(box->defaultButton());
        // Clicking the chosen button ends the modal loop, and messageBox then returns that answer
        // mapped to the program's own code.
        box->button(press)->click();
    });
    poll.start(10);
    platform::MessageBoxRequest request;
    request.text = text;
    request.title = title;
    request.style = style;
    // The result is one of the program's vb answer codes, not a Qt button value.
    return real.messageBox(request);
}

// The text carries a run of trailing blanks, CRLF pairs and something that looks like markup; all
// of it must reach the box literally.
TEST(QtPresenter, KeepsTheTextAndMapsStyleAndAnswer)
{
    SeenBox seen;
    const QString text =
        QStringLiteral("Select the Items List.                                        ") +
        QStringLiteral("\r\n\r\n<b>not markup</b>  ");
    const int answer = showReal(
        text, platform::vbYesNoCancel | platform::vbInformation | platform::vbDefaultButton2,
        QStringLiteral("Korvane 3.1"), QMessageBox::No, &seen);
    EXPECT_EQ(answer, platform::vbNo);
    // Each CRLF becomes a single LF ("\r\n\r\n" shows as "\n\n"), while the blanks and "<b>" tags
    // are kept as they are.
    EXPECT_EQ(seen.text, QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    EXPECT_EQ(seen.title, QStringLiteral("Korvane 3.1"));
    EXPECT_EQ(seen.icon, QMessageBox::Information);
    EXPECT_EQ(seen.buttons.size(), 3);
    // vbDefaultButton2 picks the second of Yes, No and Cancel, so No is the default.
    EXPECT_EQ(seen.defaultButton, QMessageBox::No);

    SeenBox ok;
    EXPECT_EQ(showReal(QStringLiteral("Done."), platform::vbOKOnly, QStringLiteral("t"),
                       QMessageBox::Ok, &ok),
              platform::vbOK);
    // No icon flag in the style means no icon in the box.
    EXPECT_EQ(ok.icon, QMessageBox::NoIcon);
}

// A window manager draws the title bold between the window icon and three buttons: a box sized to
// a short text alone cut its title.
TEST(QtPresenter, ABoxIsWideEnoughForItsTitle)
{
    const struct {
        const char* text;
        const char* title;
    } cases[] = {
        {"Done.", "Korvane 3.1"},
        {"x", "A title much longer than the text of the box it names"},
    };
    // One case has a short title, the other has a title far longer than its one-character text;
    // both boxes must grow to fit the title.
    for (const auto& c : cases) {
        SeenBox seen;
        showReal(QString::fromLatin1(c.text), platform::vbInformation, QString::fromLatin1(c.title),
                 QMessageBox::Ok, &seen);
        // The bold title is measured with the font Qt gives MDI title bars, as the nearest measure
        // of a window manager's title font.
        QFont bold = QApplication::font("QMdiSubWindowTitleBar");
        bold.setBold(true);
        const int title = QFontMetrics(bold).horizontalAdvance(QString::fromLatin1(c.title));
        // Four title-bar heights leave room for the window icon and three buttons; e.g. a 90 px
        // title with a 20 px title bar needs a box at least 170 px wide.
        EXPECT_GE(seen.width, title + 4 * seen.titleBar) << c.title;
    }
}

// The blanks that widen a box are shown and not read out.
TEST(QtPresenter, APaddedTextIsReadOutWithoutItsBlanks)
{
    // "Burn CD?" followed by 46 blanks that are there only to widen the box.
    const QString text = QStringLiteral("Burn CD?") + QString(46, QLatin1Char(' '));
    SeenBox seen;
    EXPECT_EQ(showReal(text, platform::vbOKCancel, QStringLiteral("Korvane 3.1"),
                       QMessageBox::Cancel, &seen),
              platform::vbCancel);
    EXPECT_EQ(seen.text, text);
    // Joining the problems lets a failure print every one of them; an empty string means none were
    // found.
    EXPECT_EQ(seen.accessibility.join(QStringLiteral(" | ")).toStdString(), "");
}

TEST(MsgBox, EmptyTitleMeansTheApplicationTitle)
{
    platform::setApplicationTitle(QStringLiteral("Korvane 3.1"));
    // Records only the title it is asked with and answers OK; the other dialogs give empty
    // answers.
    struct Recording : platform::Presenter {
        QString title;
        int messageBox(const platform::MessageBoxRequest& r) override
        {
            title = r.title;
            return platform::vbOK;
        }
        platform::FileDialogAnswer fileDialog(const platform::FileDialogRequest&) override
        {
            return {};
        }
        QColor colorDialog(QWidget*, const QColor&) override { return {}; }
        QString folderDialog(QWidget*, const QString&, const QString&) override { return {}; }
        int execModal(QDialog*) override { return 0; }
    } rec;
    // The previous presenter is put back at the end so later tests keep theirs.
    platform::Presenter* previous = &platform::presenter();
    platform::setPresenter(&rec);
    platform::MsgBox(QStringLiteral("x"));
    EXPECT_EQ(rec.title, QStringLiteral("Korvane 3.1"));
    platform::MsgBox(QStringLiteral("x"), platform::vbOKOnly, QStringLiteral("Korvane"));
    EXPECT_EQ(rec.title, QStringLiteral("Korvane"));
    platform::setPresenter(previous);
}

TEST(PerUserSettings, RoundTripDefaultsAndDelete)
{
    // With fresh folders nothing is stored yet, so the default passed in comes back.
    testenv::freshUserFolders();
    EXPECT_EQ(platform::GetSetting(QStringLiteral("Korvane"), QStringLiteral("Burner"),
                                   QStringLiteral("Engine"), QStringLiteral("IMAPI V1")),
              QStringLiteral("IMAPI V1"));
    // Spaces, a non-ASCII letter, '=', ';' and brackets are characters an ini file could treat
    // specially; the value must come back unchanged.
    const QString value = QString::fromUtf8("/home/ü ser/Music = all; [x]");
    platform::SaveSetting(QStringLiteral("Korvane"), QStringLiteral("Burner"),
                          QStringLiteral("Engine"), value);
    EXPECT_EQ(platform::GetSetting(QStringLiteral("Korvane"), QStringLiteral("Burner"),
                                   QStringLiteral("Engine")),
              value);
    EXPECT_TRUE(QFile::exists(platform::ConfigFolder() + QStringLiteral("/PerUser.ini")));
    platform::DeleteSetting(QStringLiteral("Korvane"), QStringLiteral("Burner"),
                            QStringLiteral("Engine"));
    // After deletion, a read without a default gives an empty string.
    EXPECT_EQ(platform::GetSetting(QStringLiteral("Korvane"), QStringLiteral("Burner"),
                                   QStringLiteral("Engine")),
              QString());
}

} // namespace
