#pragma once

#include <string_view>

namespace tovalin {

/// Whether the program reads or writes a settings key: one under its bundle's prefix, the
/// preferred position of one of its status items, or one of the keys its folders name outside
/// that prefix. A settings file may hold other programs' keys too; when the file is past what
/// the writer may write back, those go before any of these.
bool isOwnSettingsKey(std::string_view key);

} // namespace tovalin
