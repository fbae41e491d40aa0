#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tovalin {

/// The interface language the user chose, or the choice to follow the system.
enum class AppLanguage {
    system,
    en,
    zh,
    zhHant,
    ja,
    ko,
    de,
    fr,
    es,
    pt,
};

namespace AppLanguages {
/// Every choice, in the order the language menu lists them.
inline constexpr std::array<AppLanguage, 10> allCases = {
    AppLanguage::system,
    AppLanguage::en,
    AppLanguage::zh,
    AppLanguage::zhHant,
    AppLanguage::ja,
    AppLanguage::ko,
    AppLanguage::de,
    AppLanguage::fr,
    AppLanguage::es,
    AppLanguage::pt,
};
/// Exactly the ten raw values, compared whole and case-sensitively; anything else is absent.
std::optional<AppLanguage> fromRaw(std::string_view raw);
} // namespace AppLanguages

/// "system", "en", "zh", "zh-Hant", "ja", "ko", "de", "fr", "es", "pt".
std::string_view rawValue(AppLanguage language);
/// The identity the language menu uses: the raw value.
inline std::string_view id(AppLanguage language)
{
    return rawValue(language);
}
/// The menu title: each language names itself in its own language; `system` is the translated
/// "language_follow_system" text of the current environment's manager.
std::string displayName(AppLanguage language);

} // namespace tovalin

template <> struct std::hash<tovalin::AppLanguage> {
    size_t operator()(tovalin::AppLanguage language) const noexcept
    {
        return std::hash<std::string_view>{}(tovalin::rawValue(language));
    }
};
