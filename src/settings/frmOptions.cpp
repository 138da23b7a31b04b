#include "settings/frmOptions.h"

#include "core/AppModes.h"
#include "core/WindowModes.h"

#include <QCloseEvent>

frmOptions* g_frmOptions = nullptr;

frmOptions::frmOptions(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmOptions"));
    setWindowTitle(QStringLiteral("Options"));
    resize(TwipsToPixels(8760), TwipsToPixels(5850));
}

void frmOptions::Form_Load()
{
    SetFormIcon(this, QStringLiteral("gears"), true);
}

void frmOptions::closeEvent(QCloseEvent* event)
{
    if (!g_bExiting) {
        event->ignore();
        hide();
        return;
    }
    QDialog::closeEvent(event);
}
