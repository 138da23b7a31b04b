/*
 * Puts g_sBackPicture, taken from the "View" folder, behind a whole window; setSkinPicture does
 * the styling.
 */
#include "core/WindowSkin.h"

#include "core/AppModes.h"
#include "core/FileFunctions.h"
#include "platform/Folders.h"

#include <QString>
#include <QWidget>

namespace settingsui {

void setSkinPicture(QWidget* widget, const QString& path)
{
    // The rule selects the widget by its #objectName so children keep their own backgrounds;
    // without a name there is no selector, and the widget is left as it is.
    if (widget->objectName().isEmpty())
        return;
    widget->setStyleSheet(
        QStringLiteral("#%1 { background-image: url(\"%2\"); }").arg(widget->objectName(), path));
}

void applyWindowSkinPicture(QWidget* window)
{
    const QString path = platform::ResourceFolder() + QStringLiteral("/View/") + g_sBackPicture;
    if (window && !g_sBackPicture.isEmpty() && FileExists(path))
        setSkinPicture(window, path);
}

} // namespace settingsui
