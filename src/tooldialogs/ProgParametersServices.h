#pragma once
// The tool dialogs' placeholder help sheet, which the Options dialog's "Parameters" links open on
// one of its sections (0 "Execute external application", 1 "ID3 Audio Tags", 2 "File Name
// Format"). The tool dialogs own the sheet and register how to show it; until then the links do
// nothing.

#include <functional>
#include <utility>

namespace detail {
// Header-only, so the layers below the tool dialogs can open the sheet without linking them.
inline std::function<void(int section)>& progParametersSheet()
{
    static std::function<void(int section)> show;
    return show;
}
} // namespace detail

inline void setProgParametersSheet(std::function<void(int section)> show)
{
    detail::progParametersSheet() = std::move(show);
}

inline void ShowProgParameters(int section)
{
    if (detail::progParametersSheet())
        detail::progParametersSheet()(section);
}
