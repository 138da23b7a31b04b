/*
 * Hands one file to the current Items List; when the list refuses it, tells the user in an
 * information box.
 */
#include "recording/AddToCurrentList.h"

#include "itemlists/CurrentListServices.h"
#include "platform/Presenter.h"

bool AddToCurrentList(const QString& path, QWidget* parent)
{
    CurrentListServices* list = currentListServices();
    if (list && list->AddFilesToList({path}))
        return true;
    QString text =
        QStringLiteral("The file:") + path + QStringLiteral(" was not added to the Items List.");
    // The list's own reason is added on a second line only when it gives one.
    if (const QString why = list ? list->RefusalText() : QString(); !why.isEmpty())
        text += QLatin1Char('\n') + why;
    platform::MsgBox(text, platform::vbInformation, QString(), parent);
    return false;
}
