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

    int osMajorVersion() const override { return locked().osMajorVersion; }
    std::vector<std::string> preferredLanguages() const override { return locked().preferredLanguages; }
    std::optional<std::string> mainBundleIdentifier() const override { return locked().mainBundleIdentifier; }
    std::string mainBundlePath() const override { return locked().mainBundlePath; }
    std::optional<platform::PropertyValue> bundleInfo(std::string_view key) const override
    {
        auto values = locked();
        auto it = values.bundleInfo.find(key);
        return it == values.bundleInfo.end() ? std::nullopt : std::optional<platform::PropertyValue>(it->second);
    }
    std::vector<std::string> arguments() const override { return locked().arguments; }
    bool reduceMotion() const override { return locked().reduceMotion; }

    /// Changes values; the caller posts `kCurrentLocaleDidChange` when languages change.
    template <class Edit> void update(Edit edit)
    {
        std::lock_guard lock(m_mutex);
        edit(m_values);
    }

private:
    Values locked() const
    {
        std::lock_guard lock(m_mutex);
        return m_values;
    }
    mutable std::mutex m_mutex;
    Values m_values;
};

} // namespace tovalin::sim
