#include "settings/ProgParameters.h"
#include "tooldialogs/frmConverter.h"
#include "tooldialogs/frmProgParameters.h"
#include "tooldialogs/frmToolDialog.h"

ToolDialogLauncher::ToolDialogLauncher()
{
    // The tool dialogs own the help sheet; from now on every "Parameters" link opens it.
    setProgParametersSheet(ShowProgParametersSheet);
}

bool ToolDialogLauncher::Register(const QString& windowName, Factory factory)
{
    const frmToolDialog::Shape* shape = frmToolDialog::ShapeFor(windowName);
    if (!shape || !factory)
        return false;
    frmToolDialog::Shape available = *shape;
    available.available = true;
    m_tools.insert_or_assign(windowName, Registered{available, std::move(factory)});
    return true;
}

std::unique_ptr<ToolDialogLaunch> ToolDialogLauncher::CreateToolDialog(const QString& windowName,
                                                                       QWidget* owner)
{
    if (auto tool = m_tools.find(windowName); tool != m_tools.end())
        return tool->second.factory(tool->second.shape, owner);
    const frmToolDialog::Shape* shape = frmToolDialog::ShapeFor(windowName);
    if (!shape)
        return nullptr;
    if (shape->available && windowName == QLatin1String("frmConverter"))
        return std::make_unique<frmConverter>(*shape, owner);
    return std::make_unique<frmToolDialog>(*shape, owner);
}
