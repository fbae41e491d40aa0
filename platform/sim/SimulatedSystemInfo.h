/*
 * Serves system facts from one `Values` struct guarded by a mutex. Every getter hands a small
 * lambda to `read`, which runs it under the lock and returns the result by value, so no caller
 * keeps a reference into the shared struct. `update` runs an edit under the same lock, so a reader
 * sees the values from before or after a whole edit, never halfway through.
 */
#pragma once

#include "platform/SystemInfo.h"

#include <map>
#include <mutex>

namespace tovalin::sim {

/// System facts as plain settable values.
class SimulatedSystemInfo final : public platform::SystemInfo {
public:
    struct Values {
        int osMajorVersion = 27;
        std::vector<std::string> preferredLanguages{"en-US"};
        std::optional<std::string> mainBundleIdentifier{"com.zellaklabs.tovalin.direct"};
        std::string mainBundlePath = "/Applications/Tovalin.app";
        // The transparent comparator `std::less<>` lets `bundleInfo` look up a `std::string_view`
        // without building a `std::string` first.
        std::map<std::string, platform::PropertyValue, std::less<>> bundleInfo{
            {"CFBundleShortVersionString", "1.0.0"}, {"CFBundleVersion", "100"}};
        std::vector<std::string> arguments{"/Applications/Tovalin.app/Contents/MacOS/Tovalin"};
        bool reduceMotion = false;
    };

    SimulatedSystemInfo() = default;
    explicit SimulatedSystemInfo(Values values)
        : m_values(std::move(values))
    {
    }

private:
    // Plain `auto` drops references, so the result is a copy made before the lock is released.
    template <class Read> auto read(Read reader) const
    {
        std::lock_guard lock(m_mutex);
        return reader(m_values);
    }

public:
    // Each reader copies only its own value under the lock: some are read on every expand.
    int osMajorVersion() const override
    {
        return read([](const Values& v) { return v.osMajorVersion; });
    }
    std::vector<std::string> preferredLanguages() const override
    {
        return read([](const Values& v) { return v.preferredLanguages; });
    }
    std::optional<std::string> mainBundleIdentifier() const override
    {
        return read([](const Values& v) { return v.mainBundleIdentifier; });
    }
    std::string mainBundlePath() const override
    {
        return read([](const Values& v) { return v.mainBundlePath; });
    }
    std::optional<platform::PropertyValue> bundleInfo(std::string_view key) const override
    {
        // An absent key gives `std::nullopt`, not an error.
        return read([&](const Values& v) {
            auto it = v.bundleInfo.find(key);
            return it == v.bundleInfo.end() ? std::nullopt : std::optional<platform::PropertyValue>(it->second);
        });
    }
    std::vector<std::string> arguments() const override
    {
        return read([](const Values& v) { return v.arguments; });
    }
    bool reduceMotion() const override
    {
        return read([](const Values& v) { return v.reduceMotion; });
    }

    /// Changes values; the caller posts `kCurrentLocaleDidChange` when languages change.
    template <class Edit> void update(Edit edit)
    {
        // The mutex is not recursive: `edit` must work on the `Values` it receives and not call
        // this object's getters or `update`.
        std::lock_guard lock(m_mutex);
        edit(m_values);
    }

private:
    mutable std::mutex m_mutex;
    Values m_values;
};

} // namespace tovalin::sim
