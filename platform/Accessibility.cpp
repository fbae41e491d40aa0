/*
 * Hashes element references and reads an element's children and frame through the Accessibility
 * interface. The readers turn errors and values of an unexpected kind into an empty result, so
 * callers do not learn the cause.
 */
#include "platform/Accessibility.h"

namespace tovalin::platform {

uint64_t AXElement::hash() const
{
    // A fixed mix of the identity, so equal references hash alike and neighbours spread out.
    uint64_t h = m_token * 0x9E3779B97F4A7C15ull ^ static_cast<uint64_t>(static_cast<uint32_t>(m_pid));
    // Multiplication carries differences only towards higher bits; the shifts bring them back down
    // to the low bits.
    h ^= h >> 31;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 29;
    return h;
}

std::vector<AXElement> axChildren(Accessibility& accessibility, const AXElement& element)
{
    auto result = accessibility.copyAttribute(element, AX::children);
    auto* children = result.error == AXError::success ? std::get_if<std::vector<AXElement>>(&result.value) : nullptr;
    // Moving is fine because the list belongs to the local result.
    return children ? std::move(*children) : std::vector<AXElement>{};
}

std::optional<Rect> axFrame(Accessibility& accessibility, const AXElement& element)
{
    const auto position = accessibility.copyAttribute(element, AX::position);
    const auto size = accessibility.copyAttribute(element, AX::size);
    if (position.error != AXError::success || size.error != AXError::success)
        return std::nullopt;
    // A successful read can still hold another kind of value, hence the second check.
    const auto origin = axValueAs<Point>(position.value);
    const auto extent = axValueAs<Size>(size.value);
    if (!origin || !extent)
        return std::nullopt;
    return Rect(*origin, *extent);
}

} // namespace tovalin::platform
