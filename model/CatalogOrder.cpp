#include "model/CatalogOrder.h"

#include "model/LocalizedStandardCompare.h"
#include "model/MenuBarAppItem.h"
#include "model/TextCase.h"

namespace tovalin {

bool catalogOrder(const MenuBarAppItem& a, const MenuBarAppItem& b)
{
    return catalogOrder(a, b, LocalizedStandardCompare::forCurrentLocale());
}

bool catalogOrder(const MenuBarAppItem& a, const MenuBarAppItem& b, const LocalizedStandardCompare& names)
{
    if (a.isPinned() != b.isPinned())
        return a.isPinned();
    if (a.isRecommended() != b.isRecommended())
        return a.isRecommended();
    return names.ascending(a.name(), b.name());
}

namespace {

std::string_view withoutTrailingSlashes(std::string_view path)
{
    while (path.size() > 1 && path.back() == '/')
        path.remove_suffix(1);
    return path;
}

/// The parent directory; "/" for a top-level entry, empty for a bare relative name.
std::string_view parentOf(std::string_view path)
{
    path = withoutTrailingSlashes(path);
    const size_t slash = path.rfind('/');
    if (slash == std::string_view::npos)
        return {};
    if (slash == 0)
        return "/";
    return withoutTrailingSlashes(path.substr(0, slash));
}

size_t componentCount(std::string_view path)
{
    // "/" itself counts as a component, as the platform's path components do.
    size_t count = path.starts_with('/') ? 1 : 0;
    return count + TextCase::splitDroppingEmpty(path, '/').size();
}

bool hasAppExtension(std::string_view path)
{
    const std::string_view name = path.substr(path.rfind('/') + 1);
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0)
        return false;
    return TextCase::lowercased(name.substr(dot + 1)) == "app";
}

} // namespace

std::optional<std::string> hostAppBundlePath(const std::optional<std::string>& bundlePath)
{
    if (!bundlePath)
        return std::nullopt;
    std::string_view current = parentOf(*bundlePath);
    for (;;) {
        if (current == "/" || componentCount(current) < 2)
            return std::nullopt;
        if (hasAppExtension(current))
            return std::string(current);
        current = parentOf(current);
    }
}

} // namespace tovalin
