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
    // "/" itself counts as a component, as the platform's path components do; empty pieces
    // between slashes do not. Counted in place: the scan asks for every application.
    size_t count = path.starts_with('/') ? 1 : 0;
    bool inPiece = false;
    for (char c : path) {
        if (c == '/') {
            inPiece = false;
        } else if (!inPiece) {
            inPiece = true;
            ++count;
        }
    }
    return count;
}

// No character outside ASCII lower-cases to "a" or "p", so a byte-wise test matches the Unicode one.
bool isAppExtension(std::string_view extension)
{
    return extension.size() == 3 && TextCase::asciiLower(extension[0]) == 'a'
        && TextCase::asciiLower(extension[1]) == 'p' && TextCase::asciiLower(extension[2]) == 'p';
}

bool hasAppExtension(std::string_view path)
{
    const std::string_view name = path.substr(path.rfind('/') + 1);
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0)
        return false;
    return isAppExtension(name.substr(dot + 1));
}

bool mentionsAppExtension(std::string_view path)
{
    for (size_t dot = path.find('.'); dot != std::string_view::npos; dot = path.find('.', dot + 1)) {
        if (isAppExtension(path.substr(dot + 1, 3)))
            return true;
    }
    return false;
}

} // namespace

std::optional<std::string> hostAppBundlePath(const std::optional<std::string>& bundlePath)
{
    if (!bundlePath)
        return std::nullopt;
    std::string_view current = parentOf(*bundlePath);
    // An enclosing application's name ends in ".app", so without one anywhere above the bundle
    // nothing encloses it: the usual case, asked for every application on every scan.
    if (!mentionsAppExtension(current))
        return std::nullopt;
    for (;;) {
        if (current == "/" || componentCount(current) < 2)
            return std::nullopt;
        if (hasAppExtension(current))
            return std::string(current);
        current = parentOf(current);
    }
}

} // namespace tovalin
