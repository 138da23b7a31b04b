#include "components/cPopupMenu.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

#include <cmath>

cPopupMenu::cPopupMenu(QWidget* owner) : QObject(owner), m_owner(owner) {}

cPopupMenu::~cPopupMenu()
{
    for (Item& it : m_items) {
        if (it.parent == 0)
            delete it.menu;  // a top popup owns its sub-menus and actions
    }
}

const cPopupMenu::Item* cPopupMenu::item(int index) const
{
    if (index < 1 || index > int(m_items.size()))
        return nullptr;
    return &m_items[size_t(index - 1)];
}

int cPopupMenu::AddPopup(const QString& caption, const QString& key)
{
    auto* menu = new QMenu(caption);
    Item it;
    it.key = key;
    it.menu = menu;
    it.action = menu->menuAction();
    m_items.push_back(it);
    return int(m_items.size());
}

int cPopupMenu::AddItem(int parentIndex, const QString& caption, const QString& key)
{
    const Item* parent = item(parentIndex);
    if (!parent || !parent->menu)
        return 0;
    QAction* action = parent->menu->addAction(caption);
    Item it;
    it.key = key;
    it.action = action;
    it.parent = parentIndex;
    m_items.push_back(it);
    const int index = int(m_items.size());
    connect(action, &QAction::triggered, this, [this, index] { emit Click(index); });
    return index;
}

int cPopupMenu::AddSeparator(int parentIndex)
{
    const Item* parent = item(parentIndex);
    if (!parent || !parent->menu)
        return 0;
    Item it;
    it.action = parent->menu->addSeparator();
    it.parent = parentIndex;
    m_items.push_back(it);
    return int(m_items.size());
}

int cPopupMenu::IndexForKey(const QString& key) const
{
    for (size_t i = 0; i < m_items.size(); ++i) {
        if (!key.isEmpty() && m_items[i].key == key)
            return int(i + 1);
    }
    return 0;
}

QString cPopupMenu::Caption(int index) const
{
    const Item* it = item(index);
    return it ? it->action->text() : QString();
}

void cPopupMenu::Caption(int index, const QString& text)
{
    if (const Item* it = item(index))
        it->action->setText(text);
}

QString cPopupMenu::Key(int index) const
{
    const Item* it = item(index);
    return it ? it->key : QString();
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

QMenu* cPopupMenu::Popup(int index) const
{
    const Item* it = item(index);
    return it ? it->menu : nullptr;
}

QAction* cPopupMenu::Action(int index) const
{
    const Item* it = item(index);
    return it ? it->action : nullptr;
}

void cPopupMenu::ShowPopupMenu(int xTwips, int yTwips, int, int, int, int, int, int itemIndex)
{
    const Item* it = item(itemIndex);
    if (!it)
        return;
    QMenu* menu = it->menu ? it->menu : Popup(it->parent);
    if (!menu)
        return;
    menu->popup(QPoint(int(std::lround(xTwips / 15.0)), int(std::lround(yTwips / 15.0))));
}
