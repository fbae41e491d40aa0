/*
 * Checks the texts built into the program: the table must load without problems, hold exactly the
 * keys listed here, and give each of them a text in nine languages whose placeholders match the
 * English ones. The list of keys is kept by hand, so adding or removing a key in the table needs
 * the same change here. The StringTableContents cases read the stored texts from one table loaded
 * for the whole suite. The final case goes through LocalizationManager instead, where the redirect
 * and the edition name apply.
 */
#include "app/DistributionPolicy.h"
#include "app/LocalizationManager.h"
#include "app/StringTable.h"
#include "app/TextFormat.h"
#include "tests/support/EnvironmentFixture.h"

#include <set>
#include <string>
#include <vector>

using namespace tovalin;

namespace {

// These are the raw values of AppLanguage without system, which has no texts of its own. A new
// language has to be added here too, or the loops over this list pass over its texts.
constexpr std::array<std::string_view, 9> kCodes = {"en", "zh", "zh-Hant", "ja", "ko", "de", "fr", "es", "pt"};

// Only the keys decide a check; shownBy tells the reader of a failure where the text would be
// missed.
struct KeyGroup {
    std::string_view shownBy;
    std::vector<std::string_view> keys;
};

// Every key the program shows, grouped by where it is shown.
const std::vector<KeyGroup>& keyGroups()
{
    // Built on the first call and then shared. A key shown in several places still belongs in one
    // group only, because a second listing is reported as a failure.
    static const std::vector<KeyGroup> groups = {
        {"Icon Shelf panel",
            {"iconbar.system", "iconbar.input", "iconbar.passwords", "iconbar.spotlight", "iconbar.vpn", "iconbar.all",
                "iconbar.expand", "iconbar.close_tip", "iconbar.open_tip", "iconbar.title", "iconbar.recover_tip",
                "iconbar.pending", "iconbar.not_found", "iconbar.discover_timeout", "iconbar.discover",
                "iconbar.discover_tip", "iconbar.organize", "iconbar.organize_tip", "iconbar.search",
                "iconbar.description", "iconbar.open", "iconbar.retry", "iconbar.permission", "iconbar.permission_note",
                "iconbar.empty", "iconbar.no_results", "iconbar.action_failed"}},
        {"Update window",
            {"update.title", "update.checking", "update.available", "update.download", "update.downloading",
                "update.preparing", "update.ready", "update.install", "update.installing", "update.current",
                "update.failed", "update.complete", "update.notes", "update.cancel", "update.close",
                "direct_updates_action"}},
        {"Preferences window and tabs",
            {"preferences_window_title", "tab_general", "tab_items", "tab_hotkeys", "tab_about"}},
        {"General page",
            {"general_header_subtitle", "section_basic_behavior", "section_appearance_language", "launch_at_login",
                "launch_at_login_desc", "launch_at_login_unsupported", "launch_at_login_approval",
                "launch_at_login_settings", "auto_collapse_delay", "auto_collapse_delay_subtitle",
                "auto_collapse_seconds", "recommended_tag", "language_setting", "language_setting_subtitle",
                "language_follow_system"}},
        {"Menu Bar Items page",
            {"items_header_subtitle", "items_help_body", "items_help_ax", "direct_catalog_note", "direct_tiers_note",
                "filter_all", "filter_autohide", "filter_visible", "filter_hidden", "refresh_button", "refresh_action",
                "search_placeholder", "search_no_results", "search_clear", "no_apps_in_category", "item_pinned",
                "pin_app", "unpin_app", "tier_visible_short", "tier_autohide_short", "tier_hidden_short",
                "tier_intent_ax", "tier_intent_help", "tier_intent_explain", "category_always_visible",
                "category_hidden", "category_always_hidden", "category_short_visible", "category_short_hidden",
                "category_short_always_hidden", "store_row_drag_hint", "store_row_drag_action", "set_pinned_action",
                "pinned_segment_help", "empty_pinned_tab", "empty_folded_tab", "empty_hidden_tab", "empty_list_next",
                "flavor_native_badge", "flavor_native_note", "flavor_store_test_badge", "flavor_store_test_note",
                "overflow_vs_system", "gap_crossed_notice", "revealed_overflow_note", "fold_peek_note",
                "catalog_other_running_show", "catalog_other_running_hide", "catalog_other_running_note",
                "catalog_unconfirmed_hint", "toast_item_category_set", "toast_item_pinned", "toast_item_unpinned"}},
        {"Zones page",
            {"zones_widths", "zones_new_app_note", "zones_settings_button", "zones_settings_warning",
                "zones_illustration_ax"}},
        {"Hotkeys page and hot-key messages",
            {"hotkeys_title", "hotkeys_tip", "hotkey_expand_all", "hotkey_expand_all_combo", "hotkey_expand_all_desc",
                "hotkey_click_arrow", "hotkey_tips_section", "hotkey_tip_fullscreen_title",
                "hotkey_tip_fullscreen_desc", "hotkey_in_use", "hotkey_change", "hotkey_press",
                "hotkey_conflict_warning"}},
        {"About page",
            {"about_plain_section", "about_sentence_click", "about_sentence_pinned", "about_sentence_stats",
                "about_sentence_arrange", "about_version_label", "about_feature_privacy_title",
                "about_feature_privacy_desc", "about_support_section", "about_support_docs_title",
                "about_support_docs_desc", "official_website", "support_guide", "privacy_policy"}},
        {"New-app notices and discovery",
            {"new_app_maybe_hidden", "new_app_folded_notice", "new_app_show_arrange", "new_app_ignore",
                "new_app_notice_change", "new_app_notice_focused", "new_app_notices_title", "new_app_notices_desc",
                "discovery_new_app_title", "discovery_banner_msg", "discovery_banner_msg_physical",
                "discovery_fold_action", "discovery_fold_help", "discovery_keep_action", "discovery_list_footer"}},
        {"Placement guide, zone coaching and repair",
            {"guide_panel_title", "guide_collapse", "guide_expand", "guide_step_1", "guide_step_2",
                "mas_visible_banner_title", "mas_visible_banner_body", "mas_visible_anchor_warning",
                "mas_visible_reveal_action", "mas_unplaced_count", "mas_unplaced_count_one", "mas_unplaced_action",
                "placement_out_of_slot", "placement_fix_help", "placement_anchor_action", "placement_confirm",
                "placement_confirm_hint", "placement_cancel", "placement_cancel_hint", "placement_other_pinned_left",
                "placement_other_pinned_left_one", "placement_detected", "placement_sandbox_note",
                "placement_guide_visible_title", "placement_guide_visible_body", "placement_guide_folded_title",
                "placement_guide_folded_body", "placement_guide_hidden_title", "placement_guide_hidden_body",
                "placement_guide_anchor_title", "placement_guide_anchor_body", "placement_guide_tour_title",
                "placement_guide_tour_body", "placement_relaunch_notice", "placement_relaunch_action",
                "toast_visible_needs_slot", "anchor_misplaced", "anchor_repair_action", "order_repair_action",
                "order_repair_done", "order_repair_busy", "order_repair_auto", "order_repair_manual",
                "collapse_menus_made_room", "collapse_menus_made_room_all", "collapse_folding_unavailable",
                "folding_ineffective_banner", "folding_ineffective_badge"}},
        {"First-launch coach",
            {"coach_step_1_title", "coach_step_1_body", "coach_step_2_title", "coach_step_2_body", "coach_step_3_title",
                "coach_step_3_body", "coach_step_4_title", "coach_step_4_body", "coach_next", "coach_next_hint",
                "coach_done", "coach_dismiss", "coach_dismiss_hint"}},
        {"Status items, menus and accessibility labels",
            {"menu_header_title", "menu_show_all", "menu_collapse", "menu_arrange", "menu_hide_in_settings",
                "menu_collapse_hidden", "menu_expand_hidden", "menu_collapse_deep", "menu_expand_deep",
                "menu_reset_separators", "menu_refresh_apps", "menu_repair_order", "menu_preferences",
                "menu_rate_tovalin", "menu_quit", "context_pin", "context_unpin", "context_move_visible",
                "context_move_hidden", "context_move_always_hidden", "tooltip_status_collapsed",
                "tooltip_status_normal_expanded", "tooltip_status_deep_expanded", "tooltip_right_click_menu",
                "tooltip_separator_normal", "tooltip_separator_always_hidden", "ax_separator_fold",
                "ax_separator_hidden", "status_item_ax", "open_preferences_help"}},
    };
    return groups;
}

// Loading happens once per suite, which works because the tests only read the table. A test that
// changed it would affect the ones after it.
class StringTableContents : public ::testing::Test {
protected:
    // The result of loading is kept whole, since its list of problems is checked by a test of its
    // own.
    static void SetUpTestSuite() { s_loaded = new StringTable::Loaded(StringTable::builtIn()); }
    static void TearDownTestSuite()
    {
        delete s_loaded;
        s_loaded = nullptr;
    }
    // Usable only between SetUpTestSuite and TearDownTestSuite, as s_loaded is null outside them.
    static const StringTable& table() { return s_loaded->table; }
    static inline StringTable::Loaded* s_loaded = nullptr;
};

} // namespace

// The comparison runs in both directions. A key in the list but not in the table would be shown as
// a bare key, and a row in the table but not in the list is a text that nobody sees; either one
// fails.
TEST_F(StringTableContents, LoadsWithoutProblemsAndHoldsExactlyTheShownKeys)
{
    EXPECT_EQ(s_loaded->problems, std::vector<std::string>{});
    // Serves twice: insert reveals a key listed a second time, and the finished set is what the
    // table's rows are compared with afterwards.
    std::set<std::string_view> listed;
    for (const auto& group : keyGroups()) {
        for (auto key : group.keys) {
            EXPECT_TRUE(listed.insert(key).second) << "listed twice: " << key;
            EXPECT_TRUE(table().contains(key)) << group.shownBy << ": missing " << key;
        }
    }
    for (const auto& row : table().rows())
        EXPECT_TRUE(listed.count(row.key)) << "not shown anywhere: " << row.key;
}

// The English text sets the standard for its key. For auto_collapse_seconds, "%.1f seconds" asks
// for one number with one decimal, so a translation with %d or with no placeholder would not fit
// the argument and fails.
TEST_F(StringTableContents, EveryKeyHasNineTextsWithTheEnglishPlaceholders)
{
    for (const auto& group : keyGroups()) {
        for (auto key : group.keys) {
            const auto english = table().find(key, "en");
            if (!english)
                continue; // reported by the presence test
            const auto expected = formatPlaceholders(*english);
            for (auto code : kCodes) {
                const auto text = table().find(key, code);
                if (!text) {
                    // Recorded without stopping, so that one run also reports gaps in the
                    // remaining keys and languages.
                    ADD_FAILURE() << key << " lacks " << code;
                    continue;
                }
                EXPECT_FALSE(text->empty()) << key << " in " << code;
                EXPECT_EQ(formatPlaceholders(*text), expected) << key << " in " << code << ": " << *text;
                // Lone '%' signs would be easy to mistake for broken placeholders.
                std::string stripped(*text);
                // Takes out one occurrence per listed placeholder. For "Set '%@' to '%@'" two
                // passes are needed, and each removes the first %@ still present.
                for (const auto& placeholder : expected)
                    stripped.replace(stripped.find(placeholder), placeholder.size(), "");
                // A doubled sign is how a format writes a literal percent, so it is removed as a
                // pair. With the placeholder %d, the text "%d%%" ends up empty and passes, while
                // "%d%" keeps one sign and fails. The placeholders have to go first, so that only
                // signs outside them are judged.
                for (size_t at = stripped.find("%%"); at != std::string::npos; at = stripped.find("%%"))
                    stripped.erase(at, 2);
                EXPECT_EQ(stripped.find('%'), std::string::npos) << key << " in " << code << ": " << *text;
            }
        }
    }
}

// Compares the texts as stored, before the edition name is put in: menu_quit is "Quit Tovalin"
// here, while tr gives "Quit Tovalin Pro". Changing one of these wordings in the table means
// changing it here as well.
TEST_F(StringTableContents, GivenEnglishTextsAreVerbatim)
{
    const std::vector<std::pair<std::string_view, std::string_view>> rows = {
        {"update.title", "Tovalin Pro Update"},
        {"update.available", "Tovalin Pro %@ is available."},
        {"update.current", "You’re up to date."},
        {"direct_updates_action", "Check for Updates…"},
        {"language_follow_system", "Follow System"},
        {"iconbar.open_tip", "Click to open Icon Shelf. ⌥-click opens All."},
        {"direct_tiers_note",
            "Tier changes apply immediately. Pinned stays visible; click the arrow for Icon Shelf, or Option-click to "
            "show all in the menu bar."},
        {"toast_item_category_set", "Set '%@' to '%@'"},
        {"menu_preferences", "Preferences…"},
        {"menu_quit", "Quit Tovalin"},
        {"auto_collapse_seconds", "%.1f seconds"},
        {"placement_guide_folded_body", "Hold ⌘ and drag “%@” to the left of 「｜」."},
        {"zones_widths", "The pinned area is %d points wide. The folded area is %d points wide."},
        {"about_version_label", "Version %@ (%@)"},
        {"collapse_menus_made_room_all",
            "This app has many menus, so Tovalin made room. The folded icons are showing."},
    };
    for (const auto& [key, english] : rows) {
        const auto text = table().find(key, "en");
        // Ends the test, because the next line reads the optional's value.
        ASSERT_TRUE(text) << key;
        EXPECT_EQ(*text, english) << key;
    }
}

// One sentence, one style: every translation quotes in its language's own marks, an application's
// name as much as a tier or a button (English keeps the texts it is given).
TEST_F(StringTableContents, EveryTranslationQuotesInItsLanguagesOwnMarksOnly)
{
    struct Marks {
        std::string_view open;
        std::string_view close;
    };
    // A style is a pair and cannot be told from one character: “ opens a quotation in Chinese,
    // Spanish and Portuguese but closes one in German. The French marks include the no-break space
    // on their inner side, so a French text with an ordinary space there does not match.
    const std::pair<std::string_view, Marks> languages[]
        = {{"zh", {"“", "”"}}, {"zh-Hant", {"「", "」"}}, {"ja", {"「", "」"}}, {"ko", {"‘", "’"}}, {"de", {"„", "“"}},
            {"fr", {"«\u00a0", "\u00a0»"}}, {"es", {"“", "”"}}, {"pt", {"“", "”"}}};
    // The opening marks of every style. The fold divider 「｜」 is a symbol, and a lone « names
    // the system's chevron: neither is a quotation.
    const std::string_view openings[] = {"“", "„", "«\u00a0", "「", "‘"};
    // Texts that quote a name filled in at run time. Each must contain %@ directly between the
    // marks of its language.
    const std::string_view named[] = {"new_app_maybe_hidden", "new_app_folded_notice", "discovery_banner_msg",
        "discovery_banner_msg_physical", "placement_guide_visible_title", "placement_guide_folded_title",
        "placement_guide_folded_body", "placement_guide_hidden_title", "placement_relaunch_notice",
        "toast_visible_needs_slot", "toast_item_category_set", "toast_item_pinned", "toast_item_unpinned"};
    for (const auto& [code, marks] : languages) {
        for (const auto& row : table().rows()) {
            const auto text = table().find(row.key, code);
            // A missing translation is reported by the test for nine texts, so it is passed over
            // here.
            if (!text)
                continue;
            std::string rest(*text);
            // Has to happen before quotations are searched for. The brackets of the divider are
            // also the Japanese and Traditional Chinese marks: left in, they would count as a
            // foreign opening in the other languages, and inside a quotation in those two they
            // would pair up wrongly.
            for (auto at = rest.find("「｜」"); at != std::string::npos; at = rest.find("「｜」"))
                rest.erase(at, std::string_view("「｜」").size());
            // Cuts out one quotation at a time, marks included, and searches the remainder again.
            // The German text „Name“ öffnen leaves only the word öffnen and the space before it.
            for (auto open = rest.find(marks.open); open != std::string::npos; open = rest.find(marks.open)) {
                // Searches from behind the opening mark, and its full size in bytes is skipped,
                // since these marks take several bytes in UTF-8.
                const auto close = rest.find(marks.close, open + marks.open.size());
                // Must stop the test, because the erase computes its length from close and would
                // be meaningless without a closing mark.
                ASSERT_NE(close, std::string::npos) << row.key << " in " << code << ": " << *text;
                rest.erase(open, close + marks.close.size() - open);
            }
            // The language's own quotations are gone by now, so an opening mark that remains
            // belongs to another style. Checking the full text would not work: the closing “ of a
            // correct German quotation is itself among the openings.
            for (const auto opening : openings)
                EXPECT_EQ(rest.find(opening), std::string::npos) << row.key << " in " << code << ": " << *text;
        }
        // Gives „%@“ for German and 「%@」 for Japanese.
        const std::string name = std::string(marks.open) + "%@" + std::string(marks.close);
        // The loop over the rows also accepts a text without any quotation, so the presence of the
        // quoted name needs this separate check.
        for (const auto key : named) {
            const auto text = table().find(key, code);
            ASSERT_TRUE(text) << key << " in " << code;
            EXPECT_NE(text->find(name), std::string_view::npos) << key << " in " << code << ": " << *text;
        }
    }
}

// Spotlight and VPN stay untranslated in all nine languages. The three status tooltips must be
// equal within each language, so rewording one of them means rewording the other two in the same
// way.
TEST_F(StringTableContents, SharedTextsStaySharedInEveryLanguage)
{
    for (auto code : kCodes) {
        EXPECT_EQ(*table().find("iconbar.spotlight", code), "Spotlight") << code;
        EXPECT_EQ(*table().find("iconbar.vpn", code), "VPN") << code;
        const auto collapsed = table().find("tooltip_status_collapsed", code);
        EXPECT_EQ(*table().find("tooltip_status_normal_expanded", code), *collapsed) << code;
        EXPECT_EQ(*table().find("tooltip_status_deep_expanded", code), *collapsed) << code;
    }
}

using StringTableLookup = tovalin::testing::EnvironmentFixture;

// No small table is installed here, so shared() answers from the built-in one. The loop compares
// each shown text with what userFacingText makes of the stored one, which ties the manager to the
// same rule for the edition name in each language.
TEST_F(StringTableLookup, BuiltInTableServesEveryLanguageWithTheEditionName)
{
    auto& manager = LocalizationManager::shared();
    EXPECT_EQ(manager.tr("update.title"), "Tovalin Pro Update");
    const std::string repaired = manager.tr("order_repair_done");
    // Accepts the curly and the straight apostrophe, so the check rests on the name before it and
    // not on the typography.
    EXPECT_TRUE(repaired.starts_with("Tovalin Pro’") || repaired.starts_with("Tovalin Pro'")) << repaired;
    EXPECT_EQ(manager.tr("about_sentence_click"), "Click to open Icon Shelf. ⌥-click opens All.");
    for (AppLanguage language : AppLanguages::allCases) {
        // A choice and not a language of the table, so there is no text to find under its raw
        // value.
        if (language == AppLanguage::system)
            continue;
        manager.setCurrentLanguage(language);
        // The raw value serves directly as the table's language code, so the two spellings have to
        // stay the same.
        const auto stored = manager.table().find("menu_quit", rawValue(language));
        ASSERT_TRUE(stored) << rawValue(language);
        const std::string text = manager.tr("menu_quit");
        EXPECT_EQ(text, DistributionPolicy::userFacingText(*stored));
        // The comparison before this would also hold if neither side had added the edition name,
        // so its presence is checked separately.
        EXPECT_NE(text.find("Tovalin Pro"), std::string::npos) << rawValue(language) << ": " << text;
    }
}
