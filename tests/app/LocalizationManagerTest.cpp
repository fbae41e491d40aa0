/*
 * Exercises LocalizationManager against a small table built in memory, so that each expected
 * string can be read off that table. A test puts a manager into the fixture's environment, changes
 * the preferred languages, the stored setting or the chosen language, and reads the outcome
 * through tr, effectiveLanguageCode or a list of recorded events. A locale change posted from
 * another thread takes effect only when the main queue runs, so such tests drain the loop before
 * they check the result. The raw values and display names of AppLanguage are covered at the end.
 */
#include "app/LocalizationManager.h"
#include "app/AppLanguage.h"
#include "app/CountedText.h"
#include "app/NotificationNames.h"
#include "app/SettingsKeys.h"
#include "tests/support/EnvironmentFixture.h"

#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace tovalin;

namespace {

// The gaps in this table are deliberate parts of the cases: no_english lacks the text that lookup
// falls back to, english_only lacks a translation, and others has no others_one beside it, unlike
// unplaced. Filling a gap takes the fallback it serves out of the tests.
StringTable smallTable()
{
    return StringTable(StringTable::Entries{
        {"greeting", {{"en", "Hello"}, {"de", "Hallo"}, {"zh", "你好"}, {"zh-Hant", "您好"}}},
        {"english_only", {{"en", "Only English"}}},
        {"no_english", {{"de", "Nur Deutsch"}}},
        {"iconbar.open_tip", {{"en", "Click to open Icon Shelf. ⌥-click opens All."}, {"de", "Klicken öffnet"}}},
        {"about_sentence_click", {{"en", "Click the arrow to fold or unfold menu bar icons."}}},
        {"coach_step_2_body", {{"en", "Drag with ⌘."}}},
        {"direct_tiers_note", {{"en", "Tier changes apply immediately."}}},
        {"update.title", {{"en", "Tovalin Pro Update"}}},
        {"order_repair_done", {{"en", "Tovalin’s icons are back in order."}}},
        {"menu_quit", {{"en", "Quit Tovalin"}, {"de", "Tovalin beenden"}}},
        {"identifier_text", {{"en", "com.zellaklabs.tovalin and Tovalin Pro and Tovalin"}}},
        {"language_follow_system", {{"en", "Follow System"}, {"de", "System folgen"}}},
        {"unplaced", {{"en", "%d pinned icons still need a ⌘-drag"}, {"de", "%d Symbole"}}},
        {"unplaced_one", {{"en", "%d pinned icon still needs a ⌘-drag"}, {"de", "%d Symbol"}}},
        {"others", {{"en", "%d other icons"}}},
    });
}

class Localization : public tovalin::testing::EnvironmentFixture {
protected:
    void setPreferred(std::vector<std::string> languages)
    {
        // Replaces the whole list, so languages from an earlier call are gone. The tests post
        // kCurrentLocaleDidChange themselves when a running manager should take notice.
        system.update([&](auto& values) { values.preferredLanguages = std::move(languages); });
    }
    // Returns the manager through shared(), the way displayName has to reach it, since that
    // function is given no manager. Preferred languages that should count from the start are set
    // before this call.
    LocalizationManager& install()
    {
        env.install(std::make_shared<LocalizationManager>(env, smallTable()));
        return LocalizationManager::shared();
    }
    int countPosts(const std::function<void()>& action)
    {
        int posts = 0;
        auto token = env.notifications().addObserver(
            std::string(NotificationNames::appLanguageDidChange), [&](const platform::Notification&) { ++posts; });
        action();
        // Drained before the count is returned, so a post that the action only queued is included.
        loop.runUntilIdle();
        return posts;
    }
};

} // namespace

// Lookup tries the current language, then English, then returns the key. The edition name is put
// into found texts only: German menu_quit is stored as "Tovalin beenden" and shown as "Tovalin Pro
// beenden".
TEST_F(Localization, LookupFallsBackToEnglishThenToTheKeyUnrewritten)
{
    auto& manager = install();
    manager.setCurrentLanguage(AppLanguage::de);
    EXPECT_EQ(manager.tr("greeting"), "Hallo");
    EXPECT_EQ(manager.tr("english_only"), "Only English");
    EXPECT_EQ(manager.tr("menu_quit"), "Tovalin Pro beenden");
    // No English either: the key itself, and a missing key is never rewritten.
    EXPECT_EQ(manager.tr("no_english"), "Nur Deutsch");
    // The table has no French at all, so English is tried next. The German text of no_english is
    // not taken as a substitute.
    manager.setCurrentLanguage(AppLanguage::fr);
    EXPECT_EQ(manager.tr("no_english"), "no_english");
    EXPECT_EQ(manager.tr("Tovalin.missing"), "Tovalin.missing");
    EXPECT_EQ(manager.tr(""), "");
}

// A count of 1 takes the text from unplaced_one, while 0, 2 and 3 take it from unplaced; the
// number then replaces %d. Zero therefore reads as a plural. The singular is looked up per
// language, so German gives "1 Symbol".
TEST_F(Localization, ACountOfOneReadsAsOneWhereTheTableHasTheSingular)
{
    auto& manager = install();
    const struct {
        AppLanguage language;
        const char* key;
        int64_t count;
        const char* shown;
    } cases[] = {
        {AppLanguage::en, "unplaced", 1, "1 pinned icon still needs a ⌘-drag"},
        {AppLanguage::en, "unplaced", 2, "2 pinned icons still need a ⌘-drag"},
        {AppLanguage::en, "unplaced", 0, "0 pinned icons still need a ⌘-drag"},
        {AppLanguage::de, "unplaced", 1, "1 Symbol"},
        {AppLanguage::de, "unplaced", 3, "3 Symbole"},
        // No singular in the table: the one form serves.
        {AppLanguage::en, "others", 1, "1 other icons"},
    };
    for (const auto& c : cases) {
        manager.setCurrentLanguage(c.language);
        EXPECT_EQ(countedText(manager, c.key, c.count), c.shown) << c.key << " " << c.count;
    }
}

// The name is extended only where Pro does not already follow, which rules out "Tovalin Pro Pro".
// The text of identifier_text holds all three situations: the lower-case identifier stays, the
// full name stays, and the bare name at the end grows.
TEST_F(Localization, EditionRewriteLeavesTheEditionNameAndLowerCaseAlone)
{
    auto& manager = install();
    EXPECT_EQ(manager.tr("update.title"), "Tovalin Pro Update");
    EXPECT_EQ(manager.tr("order_repair_done"), "Tovalin Pro’s icons are back in order.");
    EXPECT_EQ(manager.tr("menu_quit"), "Quit Tovalin Pro");
    EXPECT_EQ(manager.tr("identifier_text"), "com.zellaklabs.tovalin and Tovalin Pro and Tovalin Pro");
}

// The key is exchanged for iconbar.open_tip before the lookup, so the sentence stored under
// about_sentence_click is not shown. That is why German gives "Klicken öffnet" although the
// sentence itself has no German text.
TEST_F(Localization, ClickSentenceReadsAsTheShelfTipInEveryLanguage)
{
    auto& manager = install();
    EXPECT_EQ(manager.tr("about_sentence_click"), "Click to open Icon Shelf. ⌥-click opens All.");
    manager.setCurrentLanguage(AppLanguage::de);
    EXPECT_EQ(manager.tr("about_sentence_click"), "Klicken öffnet");
}

// While the query answers true, coach_step_2_body is read as direct_tiers_note. The answer is not
// remembered: after available turns false, the next lookup gives the key's own text again.
TEST_F(Localization, ExplanatoryKeysReadAsTheDirectNoteOnlyWhileTheNativeEngineIsAvailable)
{
    auto& manager = install();
    // Without a query the engine counts as unavailable.
    EXPECT_EQ(manager.tr("coach_step_2_body"), "Drag with ⌘.");

    bool available = true;
    int asked = 0;
    manager.setNativeAvailabilityQuery([&] {
        ++asked;
        return available;
    });
    EXPECT_EQ(manager.tr("coach_step_2_body"), "Tier changes apply immediately.");
    EXPECT_EQ(manager.tr("greeting"), "Hello");
    // Two lookups have been made and one question asked: greeting is answered without consulting
    // the query.
    EXPECT_EQ(asked, 1) << "only the six explanatory keys need the engine";
    // The alias applies to the key after the click-sentence redirect only.
    EXPECT_EQ(manager.tr("about_sentence_click"), "Click to open Icon Shelf. ⌥-click opens All.");

    available = false;
    EXPECT_EQ(manager.tr("coach_step_2_body"), "Drag with ⌘.");
    manager.setNativeAvailabilityQuery(nullptr);
    EXPECT_EQ(manager.tr("coach_step_2_body"), "Drag with ⌘.");
}

// The redirect does not look back. With iconbar.open_tip absent, the fallback ends at that key,
// and "Old sentence" is not used even though it is in the table.
TEST_F(Localization, AliasTargetMissingFromTheTableComesBackAsTheAliasKey)
{
    env.install(std::make_shared<LocalizationManager>(
        env, StringTable(StringTable::Entries{{"about_sentence_click", {{"en", "Old sentence"}}}})));
    EXPECT_EQ(LocalizationManager::shared().tr("about_sentence_click"), "iconbar.open_tip");
}

struct PreferredCase {
    std::vector<std::string> preferred;
    std::string_view code;
};

class PreferredLanguage : public Localization, public ::testing::WithParamInterface<PreferredCase> { };

TEST_P(PreferredLanguage, FollowingTheSystemDerivesTheCodeFromTheFirstEntryOnly)
{
    setPreferred(GetParam().preferred);
    auto& manager = install();
    // With nothing stored, the manager follows the system. If it did not, the code checked next
    // would say nothing about the preferred list.
    ASSERT_EQ(manager.currentLanguage(), AppLanguage::system);
    EXPECT_EQ(manager.effectiveLanguageCode(), GetParam().code);
}

// An explicit script outweighs the region: zh-HK gives zh-Hant, but zh-Hans-HK gives zh. Letter
// case is ignored, as ZH-HANS-CN shows. An unsupported first entry leads to English and not to the
// second entry, so nl-NL before de-DE gives en; an empty list and an empty entry give en as well.
INSTANTIATE_TEST_SUITE_P(Cases, PreferredLanguage,
    ::testing::Values(PreferredCase{{"zh-Hant-TW"}, "zh-Hant"}, PreferredCase{{"zh-HK"}, "zh-Hant"},
        PreferredCase{{"zh-TW"}, "zh-Hant"}, PreferredCase{{"zh-MO"}, "zh-Hant"}, PreferredCase{{"zh-Hans-HK"}, "zh"},
        PreferredCase{{"yue-Hant-HK"}, "zh-Hant"}, PreferredCase{{"ZH-HANS-CN"}, "zh"}, PreferredCase{{"pt-BR"}, "pt"},
        PreferredCase{{"es-419"}, "es"}, PreferredCase{{"ja-JP"}, "ja"}, PreferredCase{{"de-CH"}, "de"},
        PreferredCase{{"fr-CA"}, "fr"}, PreferredCase{{"nl-NL"}, "en"}, PreferredCase{{"kok-IN"}, "ko"},
        PreferredCase{{"nl-NL", "de-DE"}, "en"}, PreferredCase{{}, "en"}, PreferredCase{{""}, "en"}));

TEST_F(Localization, AChosenLanguageWinsOverTheSystemAndIgnoresLocaleChanges)
{
    setPreferred({"zh-Hant-TW"});
    auto& manager = install();
    EXPECT_EQ(manager.tr("greeting"), "您好");
    manager.setCurrentLanguage(AppLanguage::de);
    EXPECT_EQ(manager.effectiveLanguageCode(), "de");

    int announced = 0;
    // Connected after German is chosen, because setting a language announces too and would be
    // counted here.
    auto sub = manager.objectWillChange().connect([&] { ++announced; });
    setPreferred({"fr-FR"});
    const int posts = countPosts([&] { env.notifications().post(std::string(platform::kCurrentLocaleDidChange)); });
    EXPECT_EQ(posts, 0);
    EXPECT_EQ(announced, 0);
    EXPECT_EQ(manager.effectiveLanguageCode(), "de");
}

// Listeners may rely on the order: the announcement comes first, and when the notification arrives
// tr already answers in the new language.
TEST_F(Localization, LocaleChangeWhileFollowingTheSystemAnnouncesAndPostsWithoutWriting)
{
    setPreferred({"de-DE"});
    auto& manager = install();
    // Shows German before the change, so the Chinese text in the later event proves that the
    // change was picked up.
    EXPECT_EQ(manager.tr("greeting"), "Hallo");

    std::vector<std::string> events;
    auto sub = manager.objectWillChange().connect([&] { events.push_back("announce"); });
    auto token = env.notifications().addObserver(
        std::string(NotificationNames::appLanguageDidChange), [&](const platform::Notification& n) {
            EXPECT_EQ(n.object, nullptr);
            events.push_back("post " + manager.tr("greeting"));
        });
    setPreferred({"zh-Hans-CN"});
    // From another thread the change arrives on the main queue.
    std::thread([&] { env.notifications().post(std::string(platform::kCurrentLocaleDidChange)); }).join();
    EXPECT_TRUE(events.empty());
    loop.runUntilIdle();
    EXPECT_EQ(events, (std::vector<std::string>{"announce", "post 你好"}));
    // A system change must not become a stored choice, or the manager would stop depending on the
    // system alone.
    EXPECT_FALSE(defaults.has(SettingsKeys::language.name));
}

// The change is posted while the manager exists, and the manager is destroyed before the queue
// runs. The waiting work must therefore cope with its absence, and the later post must find no
// observer that still acts.
TEST_F(Localization, LocaleChangeAfterTheManagerIsGoneDoesNothing)
{
    int posts = 0;
    auto token = env.notifications().addObserver(
        std::string(NotificationNames::appLanguageDidChange), [&](const platform::Notification&) { ++posts; });
    // Kept in an optional and not in the environment, so that reset ends its life at an exact
    // point.
    std::optional<LocalizationManager> manager;
    manager.emplace(env, smallTable());
    std::thread([&] { env.notifications().post(std::string(platform::kCurrentLocaleDidChange)); }).join();
    manager.reset();
    loop.runUntilIdle();
    env.notifications().post(std::string(platform::kCurrentLocaleDidChange));
    EXPECT_EQ(posts, 0);
}

// Each set runs in the order announce, will, store, post. The first two handlers still read the
// old value from currentLanguage, while the post handler already finds the new one in the
// defaults. Setting zh-Hant a second time repeats the whole sequence.
TEST_F(Localization, EverySetTellsObserversFirstThenStoresAndPostsEvenWhenUnchanged)
{
    auto& manager = install();
    std::vector<std::string> events;
    auto will = manager.onCurrentLanguageWillChange([&](const AppLanguage& next) {
        events.push_back(
            "will " + std::string(rawValue(manager.currentLanguage())) + "->" + std::string(rawValue(next)));
    });
    auto announce = manager.objectWillChange().connect(
        [&] { events.push_back("announce " + std::string(rawValue(manager.currentLanguage()))); });
    auto token = env.notifications().addObserver(
        std::string(NotificationNames::appLanguageDidChange), [&](const platform::Notification&) {
            events.push_back("post stored=" + defaults.readString(SettingsKeys::language.name).value);
        });

    manager.setCurrentLanguage(AppLanguage::zhHant);
    manager.setCurrentLanguage(AppLanguage::zhHant);
    EXPECT_EQ(events,
        (std::vector<std::string>{"announce system", "will system->zh-Hant", "post stored=zh-Hant", "announce zh-Hant",
            "will zh-Hant->zh-Hant", "post stored=zh-Hant"}));

    // The same value written again still counts as a write.
    defaults.set(SettingsKeys::language.name, "tampered");
    manager.setCurrentLanguage(AppLanguage::zhHant);
    EXPECT_EQ(defaults.readString(SettingsKeys::language.name).value, "zh-Hant");
    // Following the system is stored as a value of its own; the key is not removed.
    manager.setCurrentLanguage(AppLanguage::system);
    EXPECT_EQ(defaults.readString(SettingsKeys::language.name).value, "system");
}

struct StoredCase {
    std::optional<platform::PropertyValue> stored;
    AppLanguage expected;
};

// A stored text must equal a raw value exactly. The wrong case in "DE", the leading space in "
// en", the empty text and the number 3 all give the same result as no value.
TEST_F(Localization, StoredChoiceIsReadExactlyAndAnythingElseFollowsTheSystemQuietly)
{
    const std::vector<StoredCase> cases = {
        {std::nullopt, AppLanguage::system},
        {platform::PropertyValue("zh-Hant"), AppLanguage::zhHant},
        {platform::PropertyValue("pt"), AppLanguage::pt},
        {platform::PropertyValue("zh-hant"), AppLanguage::system},
        {platform::PropertyValue("DE"), AppLanguage::system},
        {platform::PropertyValue(" en"), AppLanguage::system},
        {platform::PropertyValue(""), AppLanguage::system},
        {platform::PropertyValue(int64_t{3}), AppLanguage::system},
    };
    for (const auto& c : cases) {
        // The defaults carry over from one pass to the next, so an absent value has to be made by
        // removing the key.
        if (c.stored)
            defaults.set(SettingsKeys::language.name, *c.stored);
        else
            defaults.remove(SettingsKeys::language.name);
        // Built inside countPosts, so a notification sent by the constructor itself would be
        // counted.
        std::optional<LocalizationManager> manager;
        const int posts = countPosts([&] { manager.emplace(env, smallTable()); });
        EXPECT_EQ(manager->currentLanguage(), c.expected);
        EXPECT_EQ(posts, 0);
        // Reading never rewrites the stored value, bad or not.
        EXPECT_EQ(defaults.object(SettingsKeys::language.name), c.stored);
    }
}

// Raw values are what setCurrentLanguage stores, so their spelling must not change: a stored value
// that no longer matches is read as system.
TEST(AppLanguage, RawValuesRoundTripAndOnlyExactRawValuesConvert)
{
    std::vector<std::string_view> raws;
    for (AppLanguage language : AppLanguages::allCases) {
        raws.push_back(rawValue(language));
        EXPECT_EQ(AppLanguages::fromRaw(rawValue(language)), language);
        EXPECT_EQ(id(language), rawValue(language));
    }
    // Compares the order of allCases as well as the spelling.
    EXPECT_EQ(
        raws, (std::vector<std::string_view>{"system", "en", "zh", "zh-Hant", "ja", "ko", "de", "fr", "es", "pt"}));
    for (std::string_view bad : {"zh-hant", "ZH", "En", "zh-Hans", "english", "", "system "})
        EXPECT_EQ(AppLanguages::fromRaw(bad), std::nullopt) << bad;
}

// The system choice is translated through the table and changes with the current language, while
// the names of zhHant, fr and ja stay in their own language, so their speakers can recognise them
// in any interface language.
TEST_F(Localization, DisplayNamesAreNativeExceptTheTranslatedSystemChoice)
{
    auto& manager = install();
    EXPECT_EQ(displayName(AppLanguage::system), "Follow System");
    EXPECT_EQ(displayName(AppLanguage::zhHant), "繁體中文");
    manager.setCurrentLanguage(AppLanguage::de);
    EXPECT_EQ(displayName(AppLanguage::system), "System folgen");
    EXPECT_EQ(displayName(AppLanguage::fr), "Français");
    EXPECT_EQ(displayName(AppLanguage::ja), "日本語");
}
