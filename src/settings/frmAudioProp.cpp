#include "settings/frmAudioProp.h"

#include "core/AppModes.h"

#include <QCloseEvent>

frmAudioProp* g_frmAudioProp = nullptr;

frmAudioProp::frmAudioProp(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("g_frmAudioProp"));
    setWindowTitle(QStringLiteral("Target Audio Format"));
}

void frmAudioProp::Form_Load() {}

void frmAudioProp::closeEvent(QCloseEvent* event)
{
    if (!g_bExiting) {
        event->ignore();
        hide();
        return;
    }
    QDialog::closeEvent(event);
}
