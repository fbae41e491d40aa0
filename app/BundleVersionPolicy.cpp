/*
 * Turns loosely typed bundle values into version strings; both getters read through one type
 * check, so a missing value and a non-text value end in the same fallback.
 */
#include "app/BundleVersionPolicy.h"

namespace tovalin::BundleVersionPolicy {

std::optional<std::string> text(const std::optional<platform::PropertyValue>& value)
{
    if (!value)
        return std::nullopt;
    if (const auto* string = value->getIf<std::string>())
        return *string;
    return std::nullopt;
}

std::string shortVersion(const std::optional<platform::PropertyValue>& value)
{
    auto version = text(value);
    if (!version || version->empty())
        return "1.0.0";
    return *version;
}

std::string build(const std::optional<platform::PropertyValue>& value)
{
    return text(value).value_or("");
}

} // namespace tovalin::BundleVersionPolicy
