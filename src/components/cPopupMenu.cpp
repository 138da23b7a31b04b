/*
 * Keeps the menu tree as a flat vector of items numbered from 1. Each root owns a QMenu parented
 * to the owner window, and each other item is an action placed in its root's popup. Every getter
 * and setter goes through item(), which turns an unknown index into nullptr, so a bad index makes
 * a getter return a default and a setter do nothing. Style, font and images are applied when an
 * item is made and again when they change. Picks of non-root items come back as Click with the
 * item's number.
 */
#include "components/cPopupMenu.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

#include <cmath>

namespace {
// The advanced style draws the popups flat with a highlighted band; the plain one is the desktop's.
const char* const kAdvancedStyle =
    "QMenu { border: 1px solid palette(mid); }"
    "QMenu::item { padding: 4px 24px 4px 28px; }"
    "QMenu::item:selected { background: palette(highlight); color: palette(highlighted-text); }";
} // namespace

cPopupMenu::cPopupMenu(QWidget* owner) : QObject(owner), m_owner(owner) {}

cPopupMenu::~cPopupMenu()
{
    // Items that are not roots hold a null menu, and delete does nothing for them.
    for (Item& it : m_items)
        delete it.menu; // a root's popup owns the actions of its items
}

const cPopupMenu::Item* cPopupMenu::item(int index) const
{
    // Item 1 is m_items[0]. With 3 items, index 3 gives m_items[2], while 0 and 4 give nullptr.
    if (index < 1 || index > int(m_items.size()))
        return nullptr;
    return &m_items[size_t(index - 1)];
}

void cPopupMenu::applyStyle(QMenu* menu) const
{
    menu->setFont(m_font);
    // An empty style sheet hands the popup back to the desktop's style.
    menu->setStyleSheet(m_bXPStyle ? QString::fromLatin1(kAdvancedStyle) : QString());
}

void cPopupMenu::ImageList(ImageSource images)
{
    m_images = std::move(images);
    // Sets icons on the items already added; items added later get theirs in AddItem.
    for (const Item& it : m_items) {
        if (!it.separator && it.icon >= 0 && m_images)
            it.action->setIcon(m_images(it.icon));
    }
}

void cPopupMenu::XPStyle(bool advanced)
{
    m_bXPStyle = advanced;
    // Only roots have a popup to restyle; their items are drawn by that popup.
    for (const Item& it : m_items) {
        if (it.menu)
            applyStyle(it.menu);
    }
}

void cPopupMenu::Font(const QFont& font)
{
    m_font = font;
    // Only root popups hold a font; their items take it from the popup.
    for (const Item& it : m_items) {
        if (it.menu)
            applyStyle(it.menu);
    }
}

int cPopupMenu::AddItem(const QString& caption, const QString& helpText, int32_t itemData,
                        int parentIndex, int iconIndex, bool checked, bool enabled,
                        const QString& key)
{
    Item it;
    it.key = key;
    it.caption = caption;
    it.helpText = helpText;
    it.data = itemData;
    it.parent = parentIndex;
    it.icon = iconIndex;
    it.separator = caption == QLatin1String("-");
    // A root's entry is its popup's menuAction, so the text, enabled and visible setters act on
    // how the root shows inside another menu.
    if (parentIndex == 0) {
        it.menu = new QMenu(caption, m_owner);
        applyStyle(it.menu);
        it.action = it.menu->menuAction();
    } else {
        const Item* parent = item(parentIndex);
        // Only roots have a popup, so an item under a non-root or unknown parent is refused with 0
        // and nothing is stored; later indexes do not shift.
        if (!parent || !parent->menu)
            return 0;
        if (it.separator) {
            it.action = parent->menu->addSeparator();
        } else {
            it.action = parent->menu->addAction(caption);
            // An item added unchecked is not checkable until Checked(index, true) makes it so.
            it.action->setCheckable(checked);
            it.action->setChecked(checked);
        }
    }
    it.action->setEnabled(enabled);
    it.action->setStatusTip(helpText);
    if (!it.separator && iconIndex >= 0 && m_images)
        it.action->setIcon(m_images(iconIndex));
    m_items.push_back(it);
    // The size after the push is the new item's 1-based number.
    const int index = int(m_items.size());
    // Roots and separators raise no Click.
    if (parentIndex != 0 && !it.separator) {
        QAction* action = it.action;
        connect(action, &QAction::triggered, this, [this, index, action](bool checked) {
            // The check mark belongs to the commands, which read it: a pick must not toggle it.
            if (action->isCheckable())
                action->setChecked(!checked);
            // For example, picking a checked item makes Qt uncheck it and send triggered(false);
            // the lambda checks it again, so the state changes only through Checked.
            emit Click(index);
        });
    }
    return index;
}

int cPopupMenu::IndexForKey(const QString& key) const
{
    for (size_t i = 0; i < m_items.size(); ++i) {
        // The scan turns the 0-based position into the item's number.
        if (m_items[i].key == key)
            return int(i + 1);
    }
    return 0;
}

QString cPopupMenu::ItemKey(int index) const
{
    const Item* it = item(index);
    return it ? it->key : QString();
}

QString cPopupMenu::Caption(int index) const
{
    const Item* it = item(index);
    if (!it)
        return QString();
    // A separator's action has no text of its own, so its stored caption "-" is returned.
    return it->separator ? it->caption : it->action->text();
}

void cPopupMenu::Caption(int index, const QString& text)
{
    if (const Item* it = item(index)) {
        it->action->setText(text);
        if (it->menu)
            it->menu->setTitle(text);
    }
}

bool cPopupMenu::Checked(int index) const
{
    const Item* it = item(index);
    return it && it->action->isChecked();
}

void cPopupMenu::Checked(int index, bool checked)
{
    if (const Item* it = item(index)) {
        // Roots and separators keep no check state; unchecking leaves an item checkable.
        if (it->separator || it->menu)
            return;
        if (checked)
            it->action->setCheckable(true);
        it->action->setChecked(checked);
    }
}

bool cPopupMenu::Visible(int index) const
{
    const Item* it = item(index);
    return it && it->action->isVisible();
}

void cPopupMenu::Visible(int index, bool visible)
{
    // A hidden root hides only its own entry: its popup is still shown through its items.
    if (const Item* it = item(index))
        it->action->setVisible(visible);
}

bool cPopupMenu::Enabled(int index) const
{
    const Item* it = item(index);
    return it && it->action->isEnabled();
}

void cPopupMenu::Enabled(int index, bool enabled)
{
    if (const Item* it = item(index))
        it->action->setEnabled(enabled);
}

int cPopupMenu::IconIndex(int index) const
{
    const Item* it = item(index);
    return it ? it->icon : -1;
}

int cPopupMenu::ParentIndex(int index) const
{
    const Item* it = item(index);
    return it ? it->parent : 0;
}

bool cPopupMenu::IsSeparator(int index) const
{
    const Item* it = item(index);
    return it && it->separator;
}

QMenu* cPopupMenu::Popup(int rootIndex) const
{
    const Item* it = item(rootIndex);
    return it ? it->menu : nullptr;
}

QAction* cPopupMenu::Action(int index) const
{
    const Item* it = item(index);
    return it ? it->action : nullptr;
}

QMenu* cPopupMenu::PopupFor(int itemIndex) const
{
    const Item* it = item(itemIndex);
    if (!it)
        return nullptr;
    // An item that is not a root shows the popup of the root it sits in.
    return it->menu ? it->menu : Popup(it->parent);
}

void cPopupMenu::ShowPopupMenu(int xTwips, int yTwips, int, int, int, int, bool, int itemIndex)
{
    // 15 twips make a pixel: (1500, 750) twips become the point (100, 50). The unnamed arguments
    // are ignored.
    ShowPopupMenuAtPoint(int(std::lround(xTwips / 15.0)), int(std::lround(yTwips / 15.0)),
                         itemIndex, true);
}

void cPopupMenu::ShowPopupMenuAtPoint(int x, int y, int itemIndex, bool)
{
    // An unknown item shows nothing; popup() returns without waiting for a pick.
    if (QMenu* menu = PopupFor(itemIndex))
        menu->popup(QPoint(x, y));
}
