#include "settings/ProgParameters.h"

namespace {
// The show function lives in a function-local static and is created on first use;
// ShowProgParameters calls it only while one is set.
std::function<void(int)>& sheet()
{
    static std::function<void(int)> show;
    return show;
}
} // namespace

void setProgParametersSheet(std::function<void(int section)> show)
{
    sheet() = std::move(show);
}

void ShowProgParameters(int section)
{
    if (sheet())
        sheet()(section);
}
