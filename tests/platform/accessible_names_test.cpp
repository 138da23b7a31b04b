// What assistive technology hears: combo boxes named by their label and valued by their entry,
// bare top-level widgets announced as windows, menu items and tabs named without the blanks that
// pad their captions, and the window walk that finds unnamed inputs and padded names.

#include "AccessibleWindow.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QTabBar>
#include <QToolButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Joins the report lines with " | " into one std::string, so a whole list of problems compares as
// a single value and an empty list compares equal to "".
std::string joined(const QStringList& lines)
{
    return lines.join(QStringLiteral(" | ")).toStdString();
}

// Reads the Name text that assistive technology is given. The interface returned by
// queryAccessibleInterface is dereferenced at once, so the object must have one.
QString name(QObject* object)
{
    return QAccessible::queryAccessibleInterface(object)->text(QAccessible::Name);
}

// The same lookup as name(), reading the Value text instead; for a combo box the tests expect this
// to be the current entry or the edit text.
QString value(QObject* object)
{
    return QAccessible::queryAccessibleInterface(object)->text(QAccessible::Value);
}

// The four combo boxes cover each source a name can come from: a buddy label (labelled, editable),
// an explicit accessible name (named), and neither (bare).
TEST(AccessibleNames, AComboBoxIsNamedByItsLabelOrNameAndValuedByItsEntry)
{
    QDialog window;
    auto* caption = new QLabel(QStringLiteral("Bitrate:"), &window);
    auto* labelled = new QComboBox(&window);
    labelled->addItems({QStringLiteral("96"), QStringLiteral("128")});
    labelled->setCurrentIndex(1);
    // The buddy link is the only tie between the label and the combo box, and it is what lets the
    // label's text become the box's name.
    caption->setBuddy(labelled);
    auto* named = new QComboBox(&window);
    named->addItem(QStringLiteral("32"));
    named->setAccessibleName(QStringLiteral("Nominal bitrate"));
    auto* editable = new QComboBox(&window);
    editable->setEditable(true);
    // This editable box has no items, so its value can only come from the edit text.
    editable->setEditText(QStringLiteral("/home/folder/"));
    auto* editCaption = new QLabel(QStringLiteral("Folder:"), &window);
    editCaption->setBuddy(editable);
    auto* bare = new QComboBox(&window);
    bare->addItem(QStringLiteral("Stereo"));

    // The name keeps the label's trailing colon exactly as the label shows it.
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
    // Checks the child lookup in both directions: the edit line is found again at index 1.
    EXPECT_EQ(iface->indexOfChild(iface->child(1)), 1);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(labelled)->childCount(), 1);
    // ASSERT rather than EXPECT, because the next line dereferences the action interface.
    ASSERT_NE(iface->actionInterface(), nullptr);
    EXPECT_TRUE(iface->actionInterface()->actionNames().contains(
        QAccessibleActionInterface::showMenuAction()));
}

// A plain top-level QWidget is expected to report the Window role and take its window title as its
// name. A child widget keeps the Client role and a QDialog keeps the Dialog role.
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

// The captions carry leading or trailing blanks, an ampersand mnemonic and an escaped "&&". The
// accessible names are expected without the blanks and with the ampersands resolved, while the
// action texts stay unchanged.
TEST(AccessibleNames, MenuItemsAreNamedByTheirCaptionsWithoutPadding)
{
    QMenu menu;
    QAction* topics = menu.addAction(QStringLiteral("Help Topics     "));
    QAction* onTop = menu.addAction(QStringLiteral("  On &Top"));
    onTop->setCheckable(true);
    onTop->setChecked(true);
    // "&&" is an escaped ampersand, so the expected name holds a single "&".
    QAction* off = menu.addAction(QStringLiteral("Save && Exit"));
    off->setEnabled(false);
    // The separator counts as a child, which makes five items in all; it has an empty name and the
    // disabled state.
    menu.addSeparator();
    QMenu* sub = menu.addMenu(QStringLiteral("Mode   "));
    sub->addAction(QStringLiteral("Transparent   "));

    QAccessibleInterface* popup = QAccessible::queryAccessibleInterface(&menu);
    // ASSERT, because the loop below indexes children 0 to 4 without checking the count again.
    ASSERT_EQ(popup->childCount(), 5);
    // One row per child in menu order, giving the expected name, role and three state flags.
    const struct {
        const char* name;
        QAccessible::Role role;
        bool checked, disabled, hasPopup;
    } items[] = {
        {"Help Topics", QAccessible::MenuItem, false, false, false},
        {"On Top", QAccessible::MenuItem, true, false, false},
        {"Save & Exit", QAccessible::MenuItem, false, true, false},
        {"", QAccessible::Separator, false, true, false},
        {"Mode", QAccessible::MenuItem, false, false, true},
    };
    for (int i = 0; i < 5; ++i) {
        // Tags each failure with the row index, so a mismatch points at the item.
        SCOPED_TRACE(i);
        QAccessibleInterface* item = popup->child(i);
        ASSERT_TRUE(item && item->isValid());
        EXPECT_EQ(item->text(QAccessible::Name), QString::fromLatin1(items[i].name));
        EXPECT_EQ(item->role(), items[i].role);
        EXPECT_EQ(bool(item->state().checked), items[i].checked);
        EXPECT_EQ(bool(item->state().disabled), items[i].disabled);
        EXPECT_EQ(bool(item->state().hasPopup), items[i].hasPopup);
        // Each item must report the popup as its parent and be found again at its own index, so
        // navigation works both upward and downward.
        EXPECT_EQ(item->parent(), popup);
        EXPECT_EQ(popup->indexOfChild(item), i);
    }
    // The captions shown keep their blanks.
    EXPECT_EQ(topics->text(), QStringLiteral("Help Topics     "));
    EXPECT_EQ(popup->child(1)->text(QAccessible::Accelerator),
              QKeySequence(Qt::ALT | Qt::Key_T).toString(QKeySequence::NativeText));

    // A submenu is its item's child, with its own items named the same way.
    QAccessibleInterface* mode = popup->child(4);
    ASSERT_EQ(mode->childCount(), 1);
    // The submenu item has exactly one child, the submenu's own popup. Its first child is the
    // submenu's item, named without blanks.
    EXPECT_EQ(mode->child(0)->object(), static_cast<QObject*>(sub));
    EXPECT_EQ(mode->child(0)->child(0)->text(QAccessible::Name), QStringLiteral("Transparent"));

    // The name follows a caption changed later; pressing the item triggers its action.
    topics->setText(QStringLiteral("   Support"));
    EXPECT_EQ(popup->child(0)->text(QAccessible::Name), QStringLiteral("Support"));
    int triggered = 0;
    // Counts triggers, so the press below can be shown to fire the action exactly once.
    QObject::connect(topics, &QAction::triggered, [&] { ++triggered; });
    QAccessibleActionInterface* press = popup->child(0)->actionInterface();
    ASSERT_TRUE(press);
    press->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(triggered, 1);
    // A disabled item is expected to offer no actions at all, so it cannot be pressed through
    // assistive technology.
    EXPECT_TRUE(popup->child(2)->actionInterface()->actionNames().isEmpty()); // disabled
}

// Checks tab captions, a check box caption, combo box items and an explicit name. It covers tabs
// added after polishing, tabs on a hidden page, and captions changed while the window was hidden.
TEST(AccessibleNames, TabsButtonsAndEntriesAreNamedByTheirCaptionsWithoutPadding)
{
    QDialog window;
    auto* tabs = new QTabBar(&window);
    tabs->addTab(QStringLiteral("Converter        "));
    tabs->addTab(QStringLiteral("Events"));
    auto* notice = new QCheckBox(QStringLiteral("Execute external &program "), &window);
    auto* own = new QPushButton(QStringLiteral("  ..."), &window);
    own->setAccessibleName(QStringLiteral("Browse"));
    auto* bits = new QComboBox(&window);
    bits->addItems({QStringLiteral("8 "), QStringLiteral("16")});
    bits->setAccessibleName(QStringLiteral("Bits"));
    auto* hidden = new QWidget(&window);
    // The second tab bar lives on this hidden widget, so its names are checked even though it is
    // never shown.
    hidden->hide(); // a page not shown
    auto* later = new QTabBar(hidden);
    later->addTab(QStringLiteral("  About   "));
    // The window is polished before the third tab is added, so that tab arrives late; its name
    // must still lose its padding.
    window.ensurePolished();
    tabs->addTab(QStringLiteral("Log             ")); // added after the strip was polished
    window.show();

    // Collects the names of an input's children, skipping PushButton children so that only tabs or
    // items are compared.
    const auto partNames = [](QObject* input) {
        QStringList names;
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(input);
        for (int i = 0; i < iface->childCount(); ++i) {
            if (iface->child(i)->role() != QAccessible::PushButton) // a strip's scroll arrows
                names << iface->child(i)->text(QAccessible::Name);
        }
        return names;
    };
    EXPECT_EQ(partNames(tabs), (QStringList{QStringLiteral("Converter"), QStringLiteral("Events"),
                                            QStringLiteral("Log")}));
    EXPECT_EQ(partNames(later), QStringList{QStringLiteral("About")});
    // The combo box's list view holds the items; "8 " must be read out as "8".
    EXPECT_EQ(partNames(bits->view()), (QStringList{QStringLiteral("8"), QStringLiteral("16")}));
    // Both the mnemonic ampersand and the trailing blank are gone from the check box's name.
    EXPECT_EQ(name(notice), QStringLiteral("Execute external program"));
    // The explicit accessible name wins over the caption "  ...".
    EXPECT_EQ(name(own), QStringLiteral("Browse"));
    // What is shown keeps its blanks.
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("Converter        "));
    EXPECT_EQ(notice->text(), QStringLiteral("Execute external &program "));
    EXPECT_EQ(bits->itemText(0), QStringLiteral("8 "));
    // With every input named and no padded names left, the walk is expected to report nothing.
    EXPECT_EQ(joined(testsupport::accessibilityProblems(&window)), "");

    // A caption changed while the window was away is read out as it now stands.
    window.hide();
    // The window is hidden and then shown again, so the names must follow captions that changed
    // while it was off screen.
    notice->setText(QStringLiteral("Notify"));
    tabs->setTabText(0, QStringLiteral("Options"));
    window.show();
    EXPECT_EQ(name(notice), QStringLiteral("Notify"));
    EXPECT_EQ(partNames(tabs).value(0), QStringLiteral("Options"));
}

// The walk is expected to list each input that has neither a buddy label nor an accessible name,
// in creation order, by object name and class. Inputs on a hidden page are included, while the
// check box, the button and the focusable label are not listed.
TEST(AccessibleWindow, TheWalkFindsEveryInputWithoutAName)
{
    QDialog window;
    auto* page = new QWidget(&window);
    page->hide(); // inputs on a hidden page count as well
    auto* caption = new QLabel(QStringLiteral("Artist:"), page);
    auto* artist = new QLineEdit(page);
    artist->setObjectName(QStringLiteral("txtArtist"));
    // The buddy gives txtArtist a name, so it is absent from the report while txtSong beside it is
    // listed.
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
    // Even with strong focus, this label is expected to stay out of the report.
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
    // A name equal to the current entry "Fast" is reported as naming by the entry, with the text
    // quoted.
    EXPECT_EQ(joined(testsupport::accessibilityProblems(&window)),
              "cboLevel (QComboBox): named by its entry \"Fast\"");
}

// Names with leading or trailing blanks are reported with the name quoted. The cases are a window
// title, a label's text, an explicit accessible name, and a menu reached through a tool button.
TEST(AccessibleWindow, TheWalkFindsNamesPaddedWithBlanks)
{
    QDialog window;
    // The dialog has no object name, so the report shows it as "(unnamed object)".
    window.setWindowTitle(QStringLiteral("Options "));
    auto* caption = new QLabel(QStringLiteral("  Artist:"), &window);
    caption->setObjectName(QStringLiteral("lblArtist"));
    auto* ok = new QPushButton(QStringLiteral("OK"), &window);
    ok->setObjectName(QStringLiteral("cmdOk"));
    ok->setAccessibleName(QStringLiteral("OK  "));
    // The parts of an input are walked too: a drop-down button's menu.
    auto* help = new QToolButton(&window);
    help->setText(QStringLiteral("Help"));
    // The menu is parented to the tool button and set as its drop-down, which is how the walk is
    // expected to reach it.
    help->setPopupMode(QToolButton::MenuButtonPopup);
    auto* menu = new QMenu(help);
    menu->setObjectName(QStringLiteral("mnuHelp"));
    help->setMenu(menu);
    menu->addAction(QStringLiteral("Help Topics"));
    menu->setAccessibleName(QStringLiteral("Help "));

    // The lines are expected in creation order, with the window itself first.
    EXPECT_EQ(joined(testsupport::accessibilityProblems(&window)),
              "(unnamed object) (QDialog): name padded with blanks \"Options \" | "
              "lblArtist (QLabel): name padded with blanks \"  Artist:\" | "
              "cmdOk (QPushButton): name padded with blanks \"OK  \" | "
              "mnuHelp (QMenu): name padded with blanks \"Help \"");
}

} // namespace
