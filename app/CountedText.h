#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tovalin {

class LocalizationManager;

/// The text for `key` filled with `count`: a count of one takes the key's singular form (`key`
/// followed by "_one") where the table has one; any other count, or a key without that form,
/// the key's own.
std::string countedText(const LocalizationManager& strings, std::string_view key, int64_t count);

} // namespace tovalin
