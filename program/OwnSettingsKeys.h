#pragma once

#include "platform/PropertyValue.h"

#include <string_view>

namespace tovalin {

/// Whether the program reads or writes a settings key: one under its bundle's prefix, or one
/// declared in `SettingsKeys` (the preferred positions of its status items included). A settings file may hold other
/// programs' keys too; when the file is past what the writer may write back, those go before any of these.
bool isOwnSettingsKey(std::string_view key);

/// Whether `value` is of the kind declared for `key` in `SettingsKeys`; any value is, under a key
/// with no declared kind.
bool takesOwnSettingsValue(std::string_view key, const platform::PropertyValue& value);

} // namespace tovalin
