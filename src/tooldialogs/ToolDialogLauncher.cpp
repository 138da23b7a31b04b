#include "settings/ProgParameters.h"
#include "tooldialogs/frmConverter.h"
#include "tooldialogs/frmProgParameters.h"
#include "tooldialogs/frmToolDialog.h"

ToolDialogLauncher::ToolDialogLauncher()
{
    // The tool dialogs own the help sheet; from now on every "Parameters" link opens it.
    setProgParametersSheet(ShowProgParametersSheet);
}

std::unique_ptr<ToolDialogLaunch> ToolDialogLauncher::CreateToolDialog(const QString& windowName,
                                                                       QWidget* owner)
{
    const frmToolDialog::Shape* shape = frmToolDialog::ShapeFor(windowName);
    if (!shape)
        return nullptr;
    if (shape->available && windowName == QLatin1String("frmConverter"))
        return std::make_unique<frmConverter>(*shape, owner);
    return std::make_unique<frmToolDialog>(*shape, owner);
}
