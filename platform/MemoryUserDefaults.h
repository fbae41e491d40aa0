#pragma once

#include "platform/UserDefaults.h"

#include <map>
#include <mutex>

namespace tovalin::platform {

/// User defaults held in memory: the store of tests, and the cache behind the file store.
class MemoryUserDefaults : public UserDefaults {
public:
    MemoryUserDefaults() = default;
    explicit MemoryUserDefaults(PropertyValue::Dictionary initial)
        : m_values(std::move(initial))
    {
    }

    std::optional<PropertyValue> object(std::string_view key) const override;
    void set(std::string_view key, PropertyValue value) override;
    void remove(std::string_view key) override;
    PropertyValue::Dictionary dictionaryRepresentation() const override { return snapshot(); }

    PropertyValue::Dictionary snapshot() const;
    /// Counts writes that changed something (sets and removals).
    int writeCount() const;

protected:
    /// Called after a change of `key`, with the lock released.
    virtual void didChange(std::string_view /*key*/) { }
    /// Replaces every value at once without counting it as a change (values loaded from storage).
    void replaceAll(PropertyValue::Dictionary values);

private:
    mutable std::mutex m_mutex;
    PropertyValue::Dictionary m_values;
    int m_writes = 0;
};

} // namespace tovalin::platform
