#include "platform/Accessibility.h"

namespace tovalin::platform {

uint64_t AXElement::hash() const
{
    // A fixed mix of the identity, so equal references hash alike and neighbours spread out.
    uint64_t h = m_token * 0x9E3779B97F4A7C15ull ^ static_cast<uint64_t>(static_cast<uint32_t>(m_pid));
    h ^= h >> 31;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 29;
    return h;
}

} // namespace tovalin::platform
