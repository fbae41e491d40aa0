#pragma once

#include "platform/PropertyValue.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovalin::platform {

/// Facts about the system and the running program that do not change with the desktop's
/// state: versions, languages, the main bundle and the command line.
class SystemInfo {
public:
    virtual ~SystemInfo() = default;
    /// Operating-system major version (12 … 27).
    virtual int osMajorVersion() const = 0;
    /// The user's preferred languages, most preferred first; may be empty. A change is announced
    /// with `kCurrentLocaleDidChange` on the default notification centre.
    virtual std::vector<std::string> preferredLanguages() const = 0;
    virtual std::optional<std::string> mainBundleIdentifier() const = 0;
    /// Path of the running program's bundle (ends in ".app" when it runs as an application).
    virtual std::string mainBundlePath() const = 0;
    /// A value of the main bundle's information dictionary ("CFBundleShortVersionString", …), of
    /// whatever kind the dictionary holds; absent when the key (or the dictionary) is missing.
    virtual std::optional<PropertyValue> bundleInfo(std::string_view key) const = 0;
    /// Command-line arguments, the program's path first.
    virtual std::vector<std::string> arguments() const = 0;
    virtual bool reduceMotion() const = 0;
};

/// The system's current-locale-changed notification.
inline constexpr std::string_view kCurrentLocaleDidChange = "NSCurrentLocaleDidChangeNotification";

} // namespace tovalin::platform
