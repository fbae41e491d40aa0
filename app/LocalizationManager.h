#pragma once

#include "app/AppLanguage.h"
#include "app/StringTable.h"
#include "platform/Liveness.h"
#include "platform/Published.h"
#include "platform/Signal.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tovalin {

class Environment;

/// Every visible text, by key, in the interface language; and that language: the user's choice
/// (stored under "app_language") or the system's first preferred language.
///
/// Main thread only. The table is read once at construction and never changes.
class LocalizationManager {
public:
    /// Loads the built-in table, reads the stored choice and starts following locale changes.
    explicit LocalizationManager(Environment& env);
    /// The same with a given table in place of the built-in one (tests).
    LocalizationManager(Environment& env, StringTable table);
    ~LocalizationManager();
    LocalizationManager(const LocalizationManager&) = delete;
    LocalizationManager& operator=(const LocalizationManager&) = delete;

    /// The manager of the current environment, made on first use.
    static LocalizationManager& shared();

    /// The text for `key` in the effective language, with the product name in its edition form.
    /// Never fails: a key the table lacks in that language falls back to English, and a key it
    /// lacks altogether comes back as the key itself (unrewritten). Table texts that carry
    /// placeholders go through `formatText` (app/TextFormat.h).
    std::string tr(std::string_view key) const;

    /// The code lookups use: the chosen language's, or the one derived from the system's first
    /// preferred language. Worked out afresh on every call; the view is of static storage.
    std::string_view effectiveLanguageCode() const;

    AppLanguage currentLanguage() const { return m_currentLanguage.get(); }
    /// Stores the choice and posts `appLanguageDidChange`, on every call, also when the
    /// language is already current. Observers are told before the value changes.
    void setCurrentLanguage(AppLanguage language);
    [[nodiscard]] platform::Subscription onCurrentLanguageWillChange(std::function<void(const AppLanguage&)> slot)
    {
        return m_currentLanguage.onWillChange(std::move(slot));
    }
    [[nodiscard]] platform::Subscription onCurrentLanguageDidChange(std::function<void(const AppLanguage&)> slot)
    {
        return m_currentLanguage.onDidChange(std::move(slot));
    }

    /// Fires before anything that changes what `tr` returns: a language set, and a system
    /// locale change while following the system. Views observe it to rebuild themselves.
    platform::Signal<>& objectWillChange() { return m_objectWillChange; }

    /// How `tr` asks whether the native visibility engine is available; while it is, six
    /// explanatory keys read as "direct_tiers_note". The engine installs its own query; until
    /// then (or with an empty query) the engine counts as unavailable. The query is asked only
    /// for those six keys, on the main thread.
    void setNativeAvailabilityQuery(std::function<bool()> query);

    const StringTable& table() const { return m_strings; }

private:
    void followLocaleChanges();
    void systemLocaleDidChange();

    Environment& m_env;
    platform::Published<AppLanguage> m_currentLanguage;
    platform::Subscription m_localeObserver;
    StringTable m_strings;
    platform::Signal<> m_objectWillChange;
    platform::Subscription m_forwardWillChange;
    std::function<bool()> m_nativeAvailable;
    platform::Liveness m_liveness;
};

} // namespace tovalin
