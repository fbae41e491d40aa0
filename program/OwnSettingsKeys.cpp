#include "program/OwnSettingsKeys.h"

#include "app/SettingsKeys.h"

#include <algorithm>

namespace tovalin {

namespace {

/// The prefix of the keys the program names after itself (the onboarding flag, the tiers, the
/// fold's lengths, what it last saw on the bar), earlier versions' included.
constexpr std::string_view kBundlePrefix = "com.zellaklabs.tovalin.";

bool holdsKind(const platform::PropertyValue& value, SettingsKeys::Kind kind)
{
    using Kind = SettingsKeys::Kind;
    switch (kind) {
    case Kind::boolean:
        return value.is<bool>();
    case Kind::integer:
        return value.is<int64_t>();
    case Kind::number:
        return value.is<int64_t>() || value.is<double>();
    case Kind::string:
        return value.is<std::string>();
    case Kind::stringList: {
        const auto* list = value.getIf<platform::PropertyValue::Array>();
        return list && std::all_of(list->begin(), list->end(), [](const auto& entry) {
            return entry.template is<std::string>();
        });
    }
    case Kind::dictionary:
        return value.is<platform::PropertyValue::Dictionary>();
    }
    return false;
}

} // namespace

bool isOwnSettingsKey(std::string_view key)
{
    return key.starts_with(kBundlePrefix) || SettingsKeys::declaredKind(key).has_value();
}

bool takesOwnSettingsValue(std::string_view key, const platform::PropertyValue& value)
{
    const auto kind = SettingsKeys::declaredKind(key);
    return !kind || holdsKind(value, *kind);
}

} // namespace tovalin
