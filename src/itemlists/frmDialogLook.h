#pragma once
// What the list windows' dialogs share of their look: controls named for the tests and the
// program, the title strip across the top and the tab strip under it, in a column layout.

#include <QString>

class QBoxLayout;
class QFrame;
class QLabel;
class QTabBar;
class QWidget;

namespace listsui {

template <typename T> T* named(T* w, const char* name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// The title strip `picTitle` with its label `lblTitle` in the title font, and the tab strip
// `cTabControl1`, added to the dialog's column in that order.
struct DialogTop {
    QFrame* strip = nullptr;
    QLabel* title = nullptr;
    QTabBar* tabs = nullptr;
};
DialogTop addDialogTop(QWidget* dialog, QBoxLayout* column, const QString& title);

} // namespace listsui
