#include "platform/AccessibleNames.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTabBar>

namespace platform {
namespace {

// A combo box as the other platforms present it: the popup list and the edit line as children,
// the entry as the value, and a name of its own (accessible name, else its label).
class NamedComboBox : public QAccessibleWidget {
public:
    explicit NamedComboBox(QComboBox* box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

    QComboBox* comboBox() const { return static_cast<QComboBox*>(object()); }

    int childCount() const override { return comboBox()->isEditable() ? 2 : 1; }

    QAccessibleInterface* child(int index) const override
    {
        if (index == 0)
            return QAccessible::queryAccessibleInterface(comboBox()->view());
        if (index == 1 && comboBox()->isEditable())
            return QAccessible::queryAccessibleInterface(comboBox()->lineEdit());
        return nullptr;
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (!child)
            return -1;
        if (child->object() == comboBox()->view())
            return 0;
        if (comboBox()->isEditable() && child->object() == comboBox()->lineEdit())
            return 1;
        return -1;
    }

    QAccessibleInterface* childAt(int x, int y) const override
    {
        QLineEdit* edit = comboBox()->isEditable() ? comboBox()->lineEdit() : nullptr;
        if (edit && QRect(edit->mapToGlobal(QPoint(0, 0)), edit->size()).contains(x, y))
            return child(1);
        return nullptr;
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return comboBox()->isEditable() ? comboBox()->lineEdit()->text()
                                            : comboBox()->currentText();
        // Name: the widget's accessible name, else the text of the label whose buddy it is.
        return QAccessibleWidget::text(t);
    }

    QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }

    void doAction(const QString& actionName) override
    {
        if (actionName != showMenuAction() && actionName != pressAction())
            return;
        if (comboBox()->view()->isVisible())
            comboBox()->hidePopup();
        else
            comboBox()->showPopup();
    }

    QStringList keyBindingsForAction(const QString&) const override { return {}; }
};

// A caption as it is read out: without the '&' that marks its mnemonic ("&&" is a plain '&') and
// without the blanks that pad it on screen.
QString spokenCaption(const QString& caption)
{
    QString spoken;
    spoken.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == QLatin1Char('&') && ++i == caption.size())
            break;
        spoken += caption[i];
    }
    return spoken.trimmed();
}

// The menu or menu bar that shows an action; nullptr when none does.
QWidget* menuOf(QAction* action)
{
    for (QObject* o : action->associatedObjects()) {
        if (qobject_cast<QMenu*>(o) || qobject_cast<QMenuBar*>(o))
            return static_cast<QWidget*>(o);
    }
    return nullptr;
}

// A menu item, named by its caption as spoken. Qt's own item reads the caption with its padding
// ("Help Topics     ") and cannot be reached to change that, so every item of a menu is served
// here; the name is taken at each reading, so it follows a caption changed later.
class SpokenMenuItem : public QAccessibleObject, public QAccessibleActionInterface {
public:
    SpokenMenuItem(QAction* action, QWidget* menu) : QAccessibleObject(action), m_menu(menu) {}

    QAction* action() const { return static_cast<QAction*>(object()); }

    bool isValid() const override { return QAccessibleObject::isValid() && m_menu; }

    QWindow* window() const override { return m_menu ? m_menu->window()->windowHandle() : nullptr; }

    QAccessibleInterface* parent() const override
    {
        return QAccessible::queryAccessibleInterface(m_menu.data());
    }

    // A submenu is the item's one child.
    int childCount() const override { return action()->menu() ? 1 : 0; }

    QAccessibleInterface* child(int index) const override
    {
        return index == 0 && action()->menu()
                   ? QAccessible::queryAccessibleInterface(action()->menu())
                   : nullptr;
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return child && action()->menu() && child->object() == action()->menu() ? 0 : -1;
    }

    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return spokenCaption(action()->text());
        if (t == QAccessible::Accelerator) {
            const QKeySequence key = action()->shortcut().isEmpty()
                                         ? QKeySequence::mnemonic(action()->text())
                                         : action()->shortcut();
            return key.toString(QKeySequence::NativeText);
        }
        return QString();
    }

    QAccessible::Role role() const override
    {
        return action()->isSeparator() ? QAccessible::Separator : QAccessible::MenuItem;
    }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.invisible = !m_menu || !m_menu->isVisible() || !action()->isVisible();
        s.disabled = action()->isSeparator() || !action()->isEnabled();
        s.focusable = !s.disabled;
        s.checkable = action()->isCheckable();
        s.checked = action()->isChecked();
        s.hasPopup = action()->menu() != nullptr;
        s.focused = activeAction() == action();
        return s;
    }

    QRect rect() const override
    {
        QRect shown;
        if (auto* menu = qobject_cast<QMenu*>(m_menu.data()))
            shown = menu->actionGeometry(action());
        else if (auto* bar = qobject_cast<QMenuBar*>(m_menu.data()))
            shown = bar->actionGeometry(action());
        return m_menu ? shown.translated(m_menu->mapToGlobal(QPoint(0, 0))) : QRect();
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }

    QStringList actionNames() const override
    {
        if (action()->isSeparator() || !action()->isEnabled())
            return {};
        return {action()->menu() ? showMenuAction() : pressAction()};
    }

    void doAction(const QString& name) override
    {
        if (!actionNames().contains(name))
            return;
        if (name == pressAction()) {
            action()->trigger();
            return;
        }
        // Opening a submenu is making its item the active one; a second time closes it.
        if (action()->menu()->isVisible())
            action()->menu()->hide();
        else if (auto* menu = qobject_cast<QMenu*>(m_menu.data()))
            menu->setActiveAction(action());
        else if (auto* bar = qobject_cast<QMenuBar*>(m_menu.data()))
            bar->setActiveAction(action());
    }

    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QAction* activeAction() const
    {
        if (auto* menu = qobject_cast<QMenu*>(m_menu.data()))
            return menu->activeAction();
        if (auto* bar = qobject_cast<QMenuBar*>(m_menu.data()))
            return bar->activeAction();
        return nullptr;
    }

    QPointer<QWidget> m_menu;
};

QAccessibleInterface* factory(const QString& className, QObject* object)
{
    // Asked for every class of the object's chain, before Qt's own factory: any combo box class.
    if (auto* box = qobject_cast<QComboBox*>(object))
        return new NamedComboBox(box);
    // Any action class; an action no menu shows is left to Qt.
    if (auto* action = qobject_cast<QAction*>(object)) {
        QWidget* menu = menuOf(action);
        return menu ? new SpokenMenuItem(action, menu) : nullptr;
    }
    // Reached only when no more derived class was claimed: a plain QWidget or our subclass.
    if (className == QLatin1String("QWidget")) {
        auto* widget = qobject_cast<QWidget*>(object);
        if (widget && widget->isWindow())
            return new QAccessibleWidget(widget, QAccessible::Window);
    }
    return nullptr;
}

// Tabs, buttons and list entries are read out by their captions with the blanks that pad them on
// screen ("Events        ", "Execute external program ", "8 "); Qt's interfaces for them are out
// of reach, but each reads a name set beside the caption first. Such captions are set when a
// window is built, so their names are set, or taken back when the caption lost its padding, each
// time the widget is polished (which reaches hidden pages too) and shown.
class SpokenCaptions : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Polish && event->type() != QEvent::Show)
            return false;
        if (auto* bar = qobject_cast<QTabBar*>(watched)) {
            for (int i = 0; i < bar->count(); ++i) {
                const QString name = nameFor(bar->tabText(i));
                if (bar->accessibleTabName(i) != name)
                    bar->setAccessibleTabName(i, name);
            }
        } else if (auto* box = qobject_cast<QComboBox*>(watched)) {
            for (int i = 0; i < box->count(); ++i) {
                const QString name = nameFor(box->itemText(i));
                if (box->itemData(i, Qt::AccessibleTextRole).toString() != name)
                    box->setItemData(i, name.isEmpty() ? QVariant() : QVariant(name),
                                     Qt::AccessibleTextRole);
            }
        } else if (auto* button = qobject_cast<QAbstractButton*>(watched)) {
            // A name the window gave the button itself is left alone.
            const char* const ours = "spokenCaption";
            if (button->accessibleName() != button->property(ours).toString())
                return false;
            const QString name = nameFor(button->text());
            if (name != button->accessibleName()) {
                button->setAccessibleName(name);
                button->setProperty(ours, name);
            }
        }
        return false;
    }

private:
    // The name a padded caption needs; empty when the caption itself will do.
    static QString nameFor(const QString& caption)
    {
        return caption == caption.trimmed() ? QString() : spokenCaption(caption);
    }
};

} // namespace

void installAccessibleNames()
{
    // Qt keeps a factory once however often it is installed.
    QAccessible::installFactory(factory);
    static QPointer<QObject> captions;
    if (!captions) {
        captions = new SpokenCaptions(qApp);
        qApp->installEventFilter(captions);
    }
}

} // namespace platform
