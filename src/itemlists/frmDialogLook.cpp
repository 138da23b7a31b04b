#include "itemlists/frmDialogLook.h"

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
    top.title = named(new QLabel(title, top.strip), "lblTitle");
    top.title->setTextFormat(Qt::PlainText);
    QFont font = top.title->font();
    font.setPointSizeF(11.25);
    top.title->setFont(font);
    strip->addWidget(top.title);
    column->addWidget(top.strip);

    top.tabs = named(new QTabBar(dialog), "cTabControl1");
    top.tabs->setAccessibleName(QStringLiteral("Pages"));
    column->addWidget(top.tabs);
    return top;
}

} // namespace listsui
