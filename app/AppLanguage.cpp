/*
 * Converts language choices to their text codes and back, and gives each choice a menu title. The
 * lookup from text scans `allCases` through the same switch that produces the codes, so the two
 * directions cannot drift apart. Only the title of the system choice needs the current
 * environment's localization manager; the other titles are literals.
 */
#include "app/AppLanguage.h"

#include "app/LocalizationManager.h"

namespace tovalin {

std::optional<AppLanguage> AppLanguages::fromRaw(std::string_view raw)
{
    // A language left out of `allCases` could not be read back here, even with a code in
    // `rawValue`.
    for (AppLanguage language : allCases) {
        if (rawValue(language) == raw)
            return language;
    }
    return std::nullopt;
}

std::string_view rawValue(AppLanguage language)
{
    switch (language) {
    case AppLanguage::system:
        return "system";
    case AppLanguage::en:
        return "en";
    case AppLanguage::zh:
        return "zh";
    case AppLanguage::zhHant:
        return "zh-Hant";
    case AppLanguage::ja:
        return "ja";
    case AppLanguage::ko:
        return "ko";
    case AppLanguage::de:
        return "de";
    case AppLanguage::fr:
        return "fr";
    case AppLanguage::es:
        return "es";
    case AppLanguage::pt:
        return "pt";
    }
    // Reached only by a value outside the enumerators, such as a cast integer.
    return "system";
}

std::string displayName(AppLanguage language)
{
    switch (language) {
    case AppLanguage::system:
        return LocalizationManager::shared().tr("language_follow_system");
    case AppLanguage::en:
        return "English";
    case AppLanguage::zh:
        return "简体中文";
    case AppLanguage::zhHant:
        return "繁體中文";
    case AppLanguage::ja:
        return "日本語";
    case AppLanguage::ko:
        return "한국어";
    case AppLanguage::de:
        return "Deutsch";
    case AppLanguage::fr:
        return "Français";
    case AppLanguage::es:
        return "Español";
    case AppLanguage::pt:
        return "Português";
    }
    return std::string(rawValue(language));
}

} // namespace tovalin
