// What assistive technology hears: combo boxes named by their label and valued by their entry,
// bare top-level widgets announced as windows, and the window walk that finds unnamed inputs.

#include "AccessibleWindow.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

std::string joined(const QStringList& lines)
{
    return lines.join(QStringLiteral(" | ")).toStdString();
}

QString name(QObject* object)
{
    return QAccessible::queryAccessibleInterface(object)->text(QAccessible::Name);
}

QString value(QObject* object)
{
    return QAccessible::queryAccessibleInterface(object)->text(QAccessible::Value);
}

TEST(AccessibleNames, AComboBoxIsNamedByItsLabelOrNameAndValuedByItsEntry)
{
    QDialog window;
    auto* caption = new QLabel(QStringLiteral("Bitrate:"), &window);
    auto* labelled = new QComboBox(&window);
    labelled->addItems({QStringLiteral("96"), QStringLiteral("128")});
    labelled->setCurrentIndex(1);
    caption->setBuddy(labelled);
    auto* named = new QComboBox(&window);
    named->addItem(QStringLiteral("32"));
    named->setAccessibleName(QStringLiteral("Nominal bitrate"));
    auto* editable = new QComboBox(&window);
    editable->setEditable(true);
    editable->setEditText(QStringLiteral("/home/folder/"));
    auto* editCaption = new QLabel(QStringLiteral("Folder:"), &window);
    editCaption->setBuddy(editable);
    auto* bare = new QComboBox(&window);
    bare->addItem(QStringLiteral("Stereo"));

    EXPECT_EQ(name(labelled), QStringLiteral("Bitrate:"));
    EXPECT_EQ(value(labelled), QStringLiteral("128"));
    labelled->setCurrentIndex(0);
    EXPECT_EQ(value(labelled), QStringLiteral("96"));
    EXPECT_EQ(name(named), QStringLiteral("Nominal bitrate"));
    EXPECT_EQ(value(named), QStringLiteral("32"));
    EXPECT_EQ(name(editable), QStringLiteral("Folder:"));
    EXPECT_EQ(value(editable), QStringLiteral("/home/folder/"));
    // Without a label or a name there is no name: never the entry in its place.
    EXPECT_EQ(name(bare), QString());

    // Still a combo box with its list (and its edit line when editable) and its actions.
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(editable);
    EXPECT_EQ(iface->role(), QAccessible::ComboBox);
    ASSERT_EQ(iface->childCount(), 2);
    EXPECT_EQ(iface->child(0)->object(), static_cast<QObject*>(editable->view()));
    EXPECT_EQ(iface->child(1)->object(), static_cast<QObject*>(editable->lineEdit()));
    EXPECT_EQ(iface->indexOfChild(iface->child(1)), 1);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(labelled)->childCount(), 1);
    ASSERT_NE(iface->actionInterface(), nullptr);
    EXPECT_TRUE(iface->actionInterface()->actionNames().contains(
        QAccessibleActionInterface::showMenuAction()));
}

TEST(AccessibleNames, ABareTopLevelWidgetIsAnnouncedAsAWindow)
{
    QWidget window;
    window.setWindowTitle(QStringLiteral("MP3 Tags"));
    auto* panel = new QWidget(&window);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&window)->role(), QAccessible::Window);
    EXPECT_EQ(name(&window), QStringLiteral("MP3 Tags"));
    // A widget inside a window stays what it was.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(panel)->role(), QAccessible::Client);
    QDialog dialog;
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&dialog)->role(), QAccessible::Dialog);
}

TEST(AccessibleWindow, TheWalkFindsEveryInputWithoutAName)
{
    QDialog window;
    auto* page = new QWidget(&window);
    page->hide(); // inputs on a hidden page count as well
    auto* caption = new QLabel(QStringLiteral("Artist:"), page);
    auto* artist = new QLineEdit(page);
    artist->setObjectName(QStringLiteral("txtArtist"));
    caption->setBuddy(artist);
    auto* song = new QLineEdit(page);
    song->setObjectName(QStringLiteral("txtSong"));
    auto* level = new QComboBox(&window);
    level->setObjectName(QStringLiteral("cboLevel"));
    level->addItem(QStringLiteral("Fast"));
    auto* slider = new QSlider(&window);
    slider->setObjectName(QStringLiteral("sldQuality"));
    new QCheckBox(QStringLiteral("Original"), &window);
    new QPushButton(QStringLiteral("OK"), &window);
    auto* link = new QLabel(QStringLiteral("Parameters"), &window);
    link->setFocusPolicy(Qt::StrongFocus);

    EXPECT_EQ(joined(testsupport::accessibilityProblems(&window)),
              "txtSong (QLineEdit): no accessible name | "
              "cboLevel (QComboBox): no accessible name | "
              "sldQuality (QSlider): no accessible name");

    song->setAccessibleName(QStringLiteral("Song"));
    level->setAccessibleName(QStringLiteral("Level"));
    slider->setAccessibleName(QStringLiteral("Quality"));
    EXPECT_EQ(joined(testsupport::accessibilityProblems(&window)), "");

    // A combo box named by its entry, as Qt names it on Linux, is a fault too.
    level->setAccessibleName(QStringLiteral("Fast"));
    EXPECT_EQ(joined(testsupport::accessibilityProblems(&window)),
              "cboLevel (QComboBox): named by its entry \"Fast\"");
}

} // namespace
