#include "program/OwnSettingsKeys.h"

#include "app/SettingsKeys.h"

namespace tovalin {

namespace {

/// The prefix of the keys the program names after itself (the onboarding flag, the tiers, the
/// fold's lengths, what it last saw on the bar), earlier versions' included.
constexpr std::string_view kBundlePrefix = "com.zellaklabs.tovalin.";

} // namespace

bool isOwnSettingsKey(std::string_view key)
{
    return key.starts_with(kBundlePrefix) || SettingsKeys::declaredKind(key).has_value();
}

} // namespace tovalin
