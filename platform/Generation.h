#pragma once

#include <cstdint>

namespace tovalin::platform {

/// A request counter for dropping late results: each request takes `next()`, and a result is
/// used only while its number is still `current()`. Wraps around instead of overflowing.
class Generation {
public:
    uint64_t next() { return ++m_value; }
    uint64_t current() const { return m_value; }
    bool isCurrent(uint64_t generation) const { return generation == m_value; }

private:
    uint64_t m_value = 0;
};

} // namespace tovalin::platform
