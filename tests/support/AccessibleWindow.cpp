#include "AccessibleWindow.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSet>
#include <QTabBar>
#include <QTableView>
#include <QTextEdit>
#include <QWidget>

#include <gtest/gtest.h>

namespace testsupport {
namespace {

bool isInputRole(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::Button:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::Slider:
    case QAccessible::SpinBox:
    case QAccessible::Dial:
    case QAccessible::List:
    case QAccessible::Tree:
    case QAccessible::Table:
    case QAccessible::PageTabList:
    case QAccessible::Link:
    case QAccessible::ButtonDropDown:
    case QAccessible::ButtonMenu:
    case QAccessible::HotkeyField:
        return true;
    default:
        return false;
    }
}

// A label the user can tab to is a link.
bool isFocusableLabel(const QObject* object)
{
    const auto* label = qobject_cast<const QLabel*>(object);
    return label && (label->focusPolicy() & Qt::TabFocus);
}

bool isInput(const QAccessibleInterface* iface)
{
    return isInputRole(iface->role()) || isFocusableLabel(iface->object());
}

// The widgets a user can operate, as classes; their own parts (a combo box's list and edit line,
// a scroll area's bars, a tab strip's arrows) belong to them and are not counted again.
bool isInputWidget(const QWidget* w)
{
    if (qobject_cast<const QScrollBar*>(w))
        return false;
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QTextEdit*>(w) ||
           qobject_cast<const QAbstractSlider*>(w) || qobject_cast<const QAbstractItemView*>(w) ||
           qobject_cast<const QTabBar*>(w) || isFocusableLabel(w);
}

bool insideAnotherInput(const QWidget* w, const QWidget* window)
{
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget()) {
        if (isInputWidget(p))
            return true;
    }
    return false;
}

QString describe(const QObject* object)
{
    if (!object)
        return QStringLiteral("(an input without an object)");
    const QString name =
        object->objectName().isEmpty() ? QStringLiteral("(unnamed object)") : object->objectName();
    return name + QStringLiteral(" (") + QLatin1String(object->metaObject()->className()) +
           QLatin1Char(')');
}

// A name is read out as it stands: blanks that pad a caption on screen are heard as blanks. A part
// without an object of its own (a tab, a cell) is told by the input that holds it.
void checkPadding(const QAccessibleInterface* iface, const QObject* holder, QStringList* problems)
{
    const QString name = iface->text(QAccessible::Name);
    if (name != name.trimmed())
        *problems << describe(iface->object() ? iface->object() : holder) +
                         QStringLiteral(": name padded with blanks \"") + name + QLatin1Char('"');
}

// The parts of an input (a tab strip's tabs, a button's menu and its items, a list's cells) are
// heard by their names too; their names are the input's business, their padding is checked.
void walkParts(QAccessibleInterface* iface, const QObject* holder, QStringList* problems)
{
    for (int i = 0; i < iface->childCount(); ++i) {
        QAccessibleInterface* child = iface->child(i);
        if (!child || !child->isValid())
            continue;
        checkPadding(child, holder, problems);
        walkParts(child, child->object() ? child->object() : holder, problems);
    }
}

void walk(QAccessibleInterface* iface, QSet<const QObject*>* reached, QStringList* problems)
{
    for (int i = 0; i < iface->childCount(); ++i) {
        QAccessibleInterface* child = iface->child(i);
        if (!child || !child->isValid())
            continue;
        if (child->object())
            reached->insert(child->object());
        checkPadding(child, iface->object(), problems);
        if (!isInput(child)) {
            walk(child, reached, problems);
            continue;
        }
        walkParts(child, child->object(), problems);
        // A table shows its shown columns only: a hidden one would be read out by a name the
        // user never sees.
        if (auto* view = qobject_cast<const QTableView*>(child->object())) {
            QAccessibleTableInterface* table = child->tableInterface();
            int shown = 0;
            for (int c = 0; view->model() && c < view->model()->columnCount(); ++c)
                shown += view->isColumnHidden(c) ? 0 : 1;
            if (!table)
                *problems << describe(view) + QStringLiteral(": no accessible table");
            else if (table->columnCount() != shown)
                *problems << describe(view) + QStringLiteral(": ") +
                                 QString::number(table->columnCount()) +
                                 QStringLiteral(" columns exposed, ") + QString::number(shown) +
                                 QStringLiteral(" shown");
        }
        const QString name = child->text(QAccessible::Name).trimmed();
        const QString value = child->text(QAccessible::Value).trimmed();
        if (name.isEmpty())
            *problems << describe(child->object()) + QStringLiteral(": no accessible name");
        else if (child->role() == QAccessible::ComboBox && !value.isEmpty() && name == value)
            *problems << describe(child->object()) + QStringLiteral(": named by its entry \"") +
                             value + QLatin1Char('"');
    }
}

} // namespace

QStringList accessibilityProblems(QWidget* window)
{
    QStringList problems;
    QAccessibleInterface* top = QAccessible::queryAccessibleInterface(window);
    if (!top)
        return {QStringLiteral("the window has no accessible interface")};
    // A message box is announced as an alert.
    if (top->role() != QAccessible::Window && top->role() != QAccessible::Dialog &&
        top->role() != QAccessible::AlertMessage)
        problems << describe(window) + QStringLiteral(": announced with role ") +
                        QString::number(top->role()) + QStringLiteral(", not as a window");
    checkPadding(top, window, &problems);
    QSet<const QObject*> reached;
    walk(top, &reached, &problems);
    for (const QWidget* w : window->findChildren<QWidget*>()) {
        if (w->window() != window || !isInputWidget(w) || insideAnotherInput(w, window))
            continue;
        if (!reached.contains(w))
            problems << describe(w) + QStringLiteral(": not reached through the accessible tree");
    }
    return problems;
}

void expectEveryInputNamed(QWidget* window)
{
    const QStringList problems = accessibilityProblems(window);
    EXPECT_TRUE(problems.isEmpty()) << window->objectName().toStdString() << ":\n  "
                                    << problems.join(QStringLiteral("\n  ")).toStdString();
}

} // namespace testsupport
