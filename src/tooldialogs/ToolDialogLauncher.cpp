#include "tooldialogs/ProgParametersServices.h"
#include "tooldialogs/frmProgParameters.h"
#include "tooldialogs/frmToolDialog.h"

ToolDialogLauncher::ToolDialogLauncher()
{
    // The tool dialogs own the help sheet; from now on every "Parameters" link opens it.
    setProgParametersSheet(ShowProgParametersSheet);
}

void ToolDialogLauncher::Register(const ToolDescriptor& tool)
{
    m_tools.insert_or_assign(tool.tool, tool);
    publishToolOffers(tool.offers);
}

std::unique_ptr<ToolDialogLaunch> ToolDialogLauncher::CreateToolDialog(BatchTool tool,
                                                                       QWidget* owner)
{
    const auto registered = m_tools.find(tool);
    if (registered == m_tools.end() || !registered->second.create)
        return nullptr;
    return registered->second.create(registered->second, owner);
}
