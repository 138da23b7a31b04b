/*
 * Builds the shared top of a list dialog: a filled title strip holding the title label, then a tab
 * bar, both appended to the given column layout and given object names so they can be found by
 * name.
 */
#include "itemlists/frmDialogLook.h"

#include "core/DialogLook.h"

#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QTabBar>

namespace listsui {

DialogTop addDialogTop(QWidget* dialog, QBoxLayout* column, const QString& title)
{
    DialogTop top;
    top.strip = named(new QFrame(dialog), "picTitle");
    top.strip->setAutoFillBackground(true);
    auto* strip = new QHBoxLayout(top.strip);
    top.title = settingsui::makeTitleLabel(top.strip, "lblTitle", title, 0, 0);
    strip->addWidget(top.title);
    column->addWidget(top.strip);

    top.tabs = named(new QTabBar(dialog), "cTabControl1");
    top.tabs->setAccessibleName(QStringLiteral("Pages"));
    column->addWidget(top.tabs);
    return top;
}

} // namespace listsui
