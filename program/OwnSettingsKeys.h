#pragma once

#include <string_view>

namespace tovalin {

/// Whether the program reads or writes a settings key: one under its bundle's prefix, or one
/// declared in `SettingsKeys` (the preferred positions of its status items included). A settings file may hold other
/// programs' keys too; when the file is past what the writer may write back, those go before any of these.
bool isOwnSettingsKey(std::string_view key);

} // namespace tovalin
