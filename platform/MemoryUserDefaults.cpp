/*
 * Keeps values in a dictionary guarded by one mutex, and hands readers copies. A write that alters
 * the dictionary is announced only after the lock is dropped, because the mutex is not recursive
 * and a hook that read the store back would deadlock.
 */
#include "platform/MemoryUserDefaults.h"

namespace tovalin::platform {

std::optional<PropertyValue> MemoryUserDefaults::object(std::string_view key) const
{
    std::lock_guard lock(m_mutex);
    auto it = m_values.find(key);
    if (it == m_values.end())
        return std::nullopt;
    return it->second;
}

void MemoryUserDefaults::set(std::string_view key, PropertyValue value)
{
    {
        std::lock_guard lock(m_mutex);
        // Passes a copy, since an existing key still needs `value` for the comparison and
        // assignment below. Setting a key to 1 twice counts and announces once.
        auto [it, inserted] = m_values.try_emplace(std::string(key), value);
        if (!inserted) {
            if (it->second == value)
                return;
            it->second = std::move(value);
        }
        ++m_writes;
    }
    didChange(key);
    notifyChanged(key);
}

void MemoryUserDefaults::remove(std::string_view key)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_values.erase(std::string(key)) == 0)
            return;
        ++m_writes;
    }
    didChange(key);
    notifyChanged(key);
}

void MemoryUserDefaults::replaceAll(PropertyValue::Dictionary values)
{
    std::lock_guard lock(m_mutex);
    m_values = std::move(values);
}

PropertyValue::Dictionary MemoryUserDefaults::snapshot() const
{
    std::lock_guard lock(m_mutex);
    return m_values;
}

int MemoryUserDefaults::writeCount() const
{
    std::lock_guard lock(m_mutex);
    return m_writes;
}

} // namespace tovalin::platform
