#include "app/LocalizationManager.h"

#include "app/Diag.h"
#include "app/DistributionPolicy.h"
#include "app/Environment.h"
#include "app/NotificationNames.h"
#include "app/SettingsKeys.h"
#include "platform/SystemInfo.h"

#include <algorithm>
#include <array>

namespace tovalin {

namespace {

/// Keys whose explanation is replaced by one short note while the native engine hides items:
/// their texts describe the separator mechanics, which do not apply then.
constexpr std::array<std::string_view, 6> kNativeAliasedKeys = {
    "tier_intent_explain",
    "revealed_overflow_note",
    "about_sentence_pinned",
    "coach_step_1_body",
    "coach_step_2_body",
    "coach_step_3_body",
};
constexpr std::string_view kNativeAlias = "direct_tiers_note";

/// Kept for the About page's old sentence, which now reads as the shelf tip.
constexpr std::string_view kClickSentenceKey = "about_sentence_click";
constexpr std::string_view kClickSentenceAlias = "iconbar.open_tip";

constexpr std::string_view kEnglish = "en";

AppLanguage storedLanguage(const platform::UserDefaults& defaults)
{
    const auto stored = defaults.readString(SettingsKeys::language.name);
    if (!stored.ok())
        return AppLanguage::system;
    // A value of another case or an unknown code reads as following the system; it stays
    // stored until the user picks a language.
    return AppLanguages::fromRaw(stored.value).value_or(AppLanguage::system);
}

/// Plain prefix and substring tests on the lower-cased first preferred language; deliberately
/// not tag parsing, and later entries are never consulted.
std::string_view codeForPreferredLanguage(std::string entry)
{
    // Every text tested below is ASCII without an "i", so ASCII lower case answers as the
    // locale's would, without asking the locale for each letter of every lookup.
    std::transform(entry.begin(), entry.end(), entry.begin(),
        [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; });
    const std::string_view text = entry;
    for (std::string_view prefix : {"zh-hant", "zh-tw", "zh-hk", "zh-mo"}) {
        if (text.starts_with(prefix))
            return "zh-Hant";
    }
    if (text.find("-hant") != std::string_view::npos)
        return "zh-Hant";
    static constexpr std::array<std::string_view, 7> kPrefixed = {"zh", "ja", "ko", "de", "fr", "es", "pt"};
    for (std::string_view code : kPrefixed) {
        if (text.starts_with(code))
            return code;
    }
    return kEnglish;
}

} // namespace

LocalizationManager::LocalizationManager(Environment& env)
    : LocalizationManager(env, [] {
        auto loaded = StringTable::builtIn();
        for (const auto& problem : loaded.problems)
            Diag::log("string table: " + problem);
        return std::move(loaded.table);
    }())
{
}

LocalizationManager::LocalizationManager(Environment& env, StringTable table)
    : m_env(env)
    , m_currentLanguage(storedLanguage(env.defaults()))
    , m_strings(std::move(table))
{
    m_forwardWillChange = m_currentLanguage.onWillChange([this](const AppLanguage&) { m_objectWillChange.emit(); });
    followLocaleChanges();
}

LocalizationManager::~LocalizationManager() = default;

LocalizationManager& LocalizationManager::shared()
{
    return Environment::current().shared<LocalizationManager>();
}

void LocalizationManager::followLocaleChanges()
{
    m_localeObserver = m_env.notifications().addMainQueueObserver(std::string(platform::kCurrentLocaleDidChange),
        [this, alive = m_liveness.token()](const platform::Notification&) {
            if (alive.alive())
                systemLocaleDidChange();
        });
}

void LocalizationManager::systemLocaleDidChange()
{
    // An explicit choice does not follow the system.
    if (m_currentLanguage.get() != AppLanguage::system)
        return;
    m_objectWillChange.emit();
    m_env.notifications().post(std::string(NotificationNames::appLanguageDidChange));
}

void LocalizationManager::setCurrentLanguage(AppLanguage language)
{
    m_currentLanguage.set(language);
    m_env.defaults().set(SettingsKeys::language.name, std::string(rawValue(language)));
    m_env.notifications().post(std::string(NotificationNames::appLanguageDidChange));
}

void LocalizationManager::setNativeAvailabilityQuery(std::function<bool()> query)
{
    m_nativeAvailable = std::move(query);
}

std::string_view LocalizationManager::effectiveLanguageCode() const
{
    const AppLanguage language = m_currentLanguage.get();
    if (language != AppLanguage::system)
        return rawValue(language);
    auto preferred = m_env.system().preferredLanguages();
    if (preferred.empty())
        return kEnglish;
    return codeForPreferredLanguage(std::move(preferred.front()));
}

std::string LocalizationManager::tr(std::string_view key) const
{
    if (key == kClickSentenceKey)
        key = kClickSentenceAlias;
    if (std::find(kNativeAliasedKeys.begin(), kNativeAliasedKeys.end(), key) != kNativeAliasedKeys.end()
        && m_nativeAvailable && m_nativeAvailable())
        key = kNativeAlias;

    auto text = m_strings.find(key, effectiveLanguageCode());
    if (!text)
        text = m_strings.find(key, kEnglish);
    if (!text)
        return std::string(key);
    return DistributionPolicy::userFacingText(*text);
}

} // namespace tovalin
