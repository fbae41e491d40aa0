#include "app/LocalizationManager.h"
#include "guidance/PlacementGuideController.h"
#include "iconshelf/MenuBarAccessController.h"
#include "model/MenuBarPlacementLedger.h"
#include "platform/qt/AccessibleSelection.h"
#include "platform/qt/BorderedButtonStyle.h"
#include "platform/qt/SegmentedControl.h"
#include "preferences/TierChoice.h"
#include "preferences/views/ItemRuleRows.h"
#include "preferences/views/ItemSearchField.h"
#include "preferences/views/PreferencePageHeader.h"
#include "preferences/views/TierFilterRowBox.h"
#include "tests/preferences/ItemRulesFixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>

namespace tovalin {
namespace {

using platform::PropertyValue;

class ItemRulesPage : public testing::ItemRulesFixture {
protected:
    static std::string tr(std::string_view key) { return LocalizationManager::shared().tr(key); }

    std::vector<std::string> filterTitles()
    {
        std::vector<std::string> titles;
        auto* filter = page().tierFilter();
        for (int i = 0; filter && i < filter->count(); ++i)
            titles.push_back(filter->segment(i).accessibleName().toStdString());
        return titles;
    }
    void clickFilter(int index)
    {
        page().tierFilter()->segment(index).click();
        settle();
    }
    void type(const QString& text)
    {
        QTest::keyClicks(&page().searchField()->field(), text);
        settle();
    }
    void clickSegment(std::string_view name, ItemCategory tier)
    {
        auto* shown = row(name);
        ASSERT_TRUE(shown) << name;
        shown->picker().segment(static_cast<int>(tier))->click();
        settle();
    }
    ItemCategory shownTier(std::string_view name)
    {
        auto item = this->item(std::string("com.example.") + std::string(name.substr(4)));
        return inventory().displayedTier(*item);
    }
};

TEST_F(ItemRulesPage, TheFilterCountsEveryListedApplicationAndNarrowsTheRows)
{
    // With the native engine every running application is listed with its own tier.
    openPage(27, true);
    inventory().setCategory("com.example.A", ItemCategory::alwaysVisible);
    inventory().setCategory("com.example.B", ItemCategory::alwaysHidden);
    settle();
    const auto all = rowNames();
    const auto count = std::to_string(all.size());
    EXPECT_EQ(filterTitles(),
        (std::vector<std::string>{
            "All (" + count + ")", "Folded (" + std::to_string(all.size() - 2) + ")", "Pinned (1)", "Hidden (1)"}));

    clickFilter(2);
    EXPECT_EQ(rowNames(), std::vector<std::string>{"App A"});
    EXPECT_TRUE(page().tierFilter()->segment(2).isSelected());
    clickFilter(3);
    EXPECT_EQ(rowNames(), std::vector<std::string>{"App B"});
    EXPECT_EQ(filterTitles()[0], "All (" + count + ")") << "the counts never follow the filter";
    clickFilter(0);
    EXPECT_EQ(rowNames(), all);

    // The search field stands as tall as the filter and the Refresh button beside it.
    const int search = page().searchField()->height();
    EXPECT_NEAR(search, page().tierFilter()->height(), 1);
    int refreshButtons = 0;
    for (auto* button : page().findChildren<QPushButton*>()) {
        if (!button->isVisibleTo(&page()) || button->accessibleName() != QString::fromStdString(tr("refresh_action")))
            continue;
        ++refreshButtons;
        EXPECT_NEAR(search, button->height(), 1);
    }
    EXPECT_EQ(refreshButtons, 1);
}

TEST_F(ItemRulesPage, TheListComingOnScreenStartsTheIconShelfsScanWhichFillsTheCatalog)
{
    openPage(25);
    auto& shelfModel = MenuBarAccessController::shared().model();
    EXPECT_EQ(shelfModel.generation(), 1u) << "one scan, by the page";
    EXPECT_TRUE(inventory().accessibleMenuBarCatalogReady());
    EXPECT_TRUE(inventory().accessibleMenuBarBundleIDs().contains("com.example.a"));

    // Later renderings of the list on screen ask for nothing more.
    page().setSearchText(QStringLiteral("App"));
    settle();
    EXPECT_EQ(shelfModel.generation(), 1u);
}

TEST_F(ItemRulesPage, TheListRefreshesEachTimeItComesOnScreen)
{
    openPage(25);
    auto& shelfModel = MenuBarAccessController::shared().model();
    ASSERT_EQ(shelfModel.generation(), 1u);

    // Closed and opened again on the same page, then away to General and back: each time anew.
    window()->performClose();
    settle();
    EXPECT_EQ(shelfModel.generation(), 1u) << "nothing while off screen";
    StatusBarController::shared().openPreferences();
    settle();
    EXPECT_EQ(shelfModel.generation(), 2u) << "the window opened again on the page";
    defaults.set("preferences_selected_tab", PropertyValue(rawValue(PreferenceTab::general)));
    settle();
    defaults.set("preferences_selected_tab", PropertyValue(rawValue(PreferenceTab::items)));
    settle();
    EXPECT_EQ(shelfModel.generation(), 3u) << "back from General";
}

TEST_F(ItemRulesPage, TypingNarrowsTheListAndANoMatchSearchOffersToClearIt)
{
    openPage();
    EXPECT_EQ(rowNames(), (std::vector<std::string>{"App A", "App B", "App C"}));
    // The page's search, not the field's: spaces around the word are ignored, case too.
    type(QStringLiteral(" app b "));
    EXPECT_EQ(rowNames(), std::vector<std::string>{"App B"});
    EXPECT_EQ(filterTitles()[0], "All (3)");
    ASSERT_TRUE(page().searchField()->clearButton());

    type(QStringLiteral("zzz"));
    EXPECT_TRUE(list().showsEmptyState());
    EXPECT_EQ(list().emptyText().toStdString(), tr("search_no_results"));
    EXPECT_EQ(list().emptySymbol().toStdString(), "magnifyingglass");
    ASSERT_TRUE(list().clearSearchButton());
    list().clearSearchButton()->click();
    settle();
    EXPECT_TRUE(page().searchText().isEmpty());
    EXPECT_TRUE(page().searchField()->field().text().isEmpty());
    EXPECT_EQ(rowNames().size(), 3u);

    // Only spaces: no search for the list, but there is something to clear.
    type(QStringLiteral("   "));
    EXPECT_EQ(rowNames().size(), 3u);
    ASSERT_TRUE(page().searchField()->clearButton());
    page().searchField()->clearButton()->click();
    settle();
    EXPECT_FALSE(page().searchField()->clearButton());
}

TEST_F(ItemRulesPage, EachFilterHasItsEmptyText)
{
    openPage();
    // Everything here sits in the hidden zone.
    const struct {
        int filter;
        const char* key;
    } cases[] = {{1, "empty_folded_tab"}, {2, "empty_pinned_tab"}};
    for (const auto& c : cases) {
        clickFilter(c.filter);
        EXPECT_TRUE(list().showsEmptyState()) << c.key;
        EXPECT_EQ(list().emptyText().toStdString(), tr(c.key));
        EXPECT_EQ(list().emptySymbol().toStdString(), "tray");
        EXPECT_FALSE(list().clearSearchButton());
        EXPECT_FALSE(list().revealButton());
    }
    clickFilter(3);
    EXPECT_EQ(rowNames().size(), 3u);
    // Nothing hidden either: an empty catalog lists only saved tiers.
    inventory().updateAccessibleMenuBarCatalog({});
    settle();
    EXPECT_EQ(list().emptyText().toStdString(), tr("empty_hidden_tab"));
    clickFilter(0);
    EXPECT_EQ(list().emptyText().toStdString(), tr("empty_list_next"));
}

TEST_F(ItemRulesPage, OtherRunningApplicationsAreRevealedByTheButtonAndShownBySearch)
{
    openPage(27, true);
    // Listed only with a saved tier: nothing listed, "Files" and the others revealable.
    inventory().updateAccessibleMenuBarCatalog({});
    settle();
    const auto revealable = inventory().otherRunningItems().size();
    ASSERT_GE(revealable, 1u);
    EXPECT_FALSE(list().showsEmptyState());
    EXPECT_EQ(list().emptyText().toStdString(), tr("empty_list_next"));
    ASSERT_TRUE(list().revealButton());
    EXPECT_TRUE(list().revealButtonOnTop());
    EXPECT_EQ(
        list().revealButton()->text().toStdString(), "Show other running apps (" + std::to_string(revealable) + ")");

    // A bordered button: its title well clear of the bezel's sides.
    const auto* reveal = list().revealButton();
    EXPECT_GE(reveal->sizeHint().width(),
        reveal->fontMetrics().horizontalAdvance(reveal->text()) + 2 * qt::borderedTitleInset);

    list().revealButton()->click();
    settle();
    EXPECT_EQ(list().otherRunningCaption().toStdString(), tr("catalog_other_running_note"));
    EXPECT_EQ(list().shownRows().size(), revealable);
    EXPECT_EQ(list().revealButton()->text().toStdString(), tr("catalog_other_running_hide"));

    // Leaving All drops the section; coming back shows it as it was.
    clickFilter(1);
    EXPECT_TRUE(list().otherRunningCaption().isEmpty());
    clickFilter(0);
    EXPECT_EQ(list().shownRows().size(), revealable);

    // A search shows matching others directly, without the button.
    list().revealButton()->click();
    settle();
    EXPECT_TRUE(list().shownRows().empty());
    type(QStringLiteral("files"));
    EXPECT_FALSE(list().revealButton());
    EXPECT_EQ(rowNames(), std::vector<std::string>{"Files"});
}

TEST_F(ItemRulesPage, ARevealButtonBelowListedRows)
{
    openPage(27, true);
    ASSERT_FALSE(rowNames().empty());
    ASSERT_TRUE(list().revealButton());
    EXPECT_FALSE(list().revealButtonOnTop());
}

TEST_F(ItemRulesPage, AFocusRequestHighlightsScrollsToTheRowAndClearsSearchAndFilter)
{
    openPage(25, false, true, moreApps(30));
    window()->setContentSize(window()->contentMinSize());
    settle();
    clickFilter(3);
    type(QStringLiteral("app"));
    // What a new-application notice does to show its application.
    StatusBarController::shared().openPreferences(std::string("com.example.App27"));
    settle();
    EXPECT_EQ(page().highlightedBundleID(), "com.example.app27");
    EXPECT_EQ(page().selectedFilter(), 0);
    EXPECT_TRUE(page().searchText().isEmpty());
    EXPECT_FALSE(inventory().focusBundleID()) << "the request is consumed";
    auto* focused = row("App 27");
    ASSERT_TRUE(focused);
    EXPECT_TRUE(focused->focused());
    EXPECT_TRUE(focused->focusMarker()->isVisibleTo(focused));
    EXPECT_FALSE(row("App 26")->focused());
    auto& scroll = list().scrollArea();
    ASSERT_GT(scroll.verticalScrollBar()->maximum(), 0) << "the list must scroll for this test";
    const int middle = focused->mapTo(scroll.viewport(), QPoint(0, focused->height() / 2)).y();
    EXPECT_NEAR(middle, scroll.viewport()->height() / 2, focused->height());

    // A second request moves the highlight.
    StatusBarController::shared().openPreferences(std::string("com.example.a"));
    settle();
    EXPECT_TRUE(row("App A")->focused());
    EXPECT_FALSE(row("App 27")->focused());
}

// Hundreds of applications: the column is as tall as the whole list, rows exist only in and
// near the part scrolled to, and a row that scrolls into view shows, and acts for, its own
// application.
TEST_F(ItemRulesPage, AListOfHundredsMakesRowsOnlyNearWhatItShowsAndEachActsForItsOwnApplication)
{
    openPage(27, true, true, moreApps(300));
    const size_t listed = list().listedRowCount();
    ASSERT_GE(listed, 300u);
    const auto made = list().shownRows();
    ASSERT_FALSE(made.empty());
    EXPECT_LT(made.size(), listed / 4) << "rows for the whole list were made";
    auto& scroll = list().scrollArea();
    EXPECT_GE(scroll.widget()->height(), static_cast<int>(listed) * made.front()->height());

    // Scrolled to the end: the last row is made and drawn where it stands, the first one is let
    // go, and the last row's picker sets its own application's tier.
    const std::string firstName = made.front()->item()->name();
    scroll.verticalScrollBar()->setValue(scroll.verticalScrollBar()->maximum());
    settle();
    auto* bottom = list().shownRows().back();
    const QPoint centre = bottom->mapTo(scroll.viewport(), bottom->rect().center());
    ASSERT_TRUE(scroll.viewport()->rect().contains(centre)) << "the last row is not in view";
    QWidget* hit = scroll.viewport()->childAt(centre);
    while (hit && hit != bottom)
        hit = hit->parentWidget();
    EXPECT_EQ(hit, bottom) << "something else is drawn where the last row stands";
    for (auto* row : list().shownRows())
        EXPECT_NE(row->item()->name(), firstName);
    const auto record = bottom->item();
    EXPECT_EQ(bottom->accessibleName().toStdString(), record->name());
    bottom->picker().segment(static_cast<int>(ItemCategory::alwaysHidden))->click();
    settle();
    EXPECT_EQ(inventory().displayedTier(*item(record->bundleId())), ItemCategory::alwaysHidden);

    // A search brings the matching rows, each showing its own application.
    type(QStringLiteral("App 29"));
    auto names = rowNames();
    std::sort(names.begin(), names.end());
    std::vector<std::string> expected{"App 29"};
    for (int i = 290; i <= 299; ++i)
        expected.push_back("App " + std::to_string(i));
    EXPECT_EQ(names, expected);
    for (auto* row : list().shownRows())
        EXPECT_EQ(row->accessibleName().toStdString(), row->item()->name());
}

// Rows come in view first: a scroll (or a first showing) makes the rows it shows at once, and the
// rows a little beyond them on a turn of their own, so what shows is not held up by what does not.
TEST_F(ItemRulesPage, RowsInViewAreMadeAtOnceAndThoseNearThemOnTheNextTurn)
{
    openPage(27, true, true, moreApps(300));
    auto& scroll = list().scrollArea();
    auto* bar = scroll.verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0) << "the list must scroll for this test";
    const auto inView = [&](const ItemRuleRowView* row) {
        const QRect where(row->mapTo(scroll.viewport(), QPoint(0, 0)), row->size());
        return where.intersects(scroll.viewport()->rect());
    };
    bar->setValue(bar->maximum() / 2);
    const auto now = list().shownRows();
    ASSERT_FALSE(now.empty());
    EXPECT_TRUE(std::all_of(now.begin(), now.end(), inView)) << "rows beyond the view were made at once";
    const int covered = now.back()->mapTo(scroll.viewport(), QPoint(0, now.back()->height())).y()
        - now.front()->mapTo(scroll.viewport(), QPoint(0, 0)).y();
    EXPECT_GE(covered, scroll.viewport()->height()) << "the view is not filled";

    settle();
    const auto later = list().shownRows();
    const auto beyond = std::count_if(later.begin(), later.end(), [&](auto* row) { return !inView(row); });
    EXPECT_GE(beyond, 2 * static_cast<std::ptrdiff_t>(ItemRuleRows::overscan)) << "no rows made on either side";
    EXPECT_TRUE(std::all_of(now.begin(), now.end(), [&](auto* row) {
        return std::find(later.begin(), later.end(), row) != later.end();
    })) << "the rows in view were made again";
}

TEST_F(ItemRulesPage, ARowsMarksStandRightAfterItsNameAndTheChosenOnesAreAnnouncedSelected)
{
    // App A: a Folded choice over a seat confirmed as pinned, so it needs a drag; App B pinned.
    defaults.set("com.zellaklabs.tovalin.categories",
        PropertyValue(PropertyValue::Dictionary{{"com.example.A", PropertyValue("hidden")}}));
    defaults.set("com.zellaklabs.tovalin.pins", PropertyValue(PropertyValue::Array{PropertyValue("com.example.b")}));
    openPage(25, false, true, pinnedItem("App B"));
    MenuBarPlacementLedger::shared().confirm("com.example.A", ItemCategory::alwaysVisible);
    page().showFocusedBundle("com.example.a");
    settle();

    auto nameEnd = [](ItemRuleRowView& shown) {
        for (auto* label : shown.findChildren<QLabel*>()) {
            if (label->text().toStdString() == shown.item()->name())
                return label->geometry().left() + label->fontMetrics().horizontalAdvance(label->text());
        }
        ADD_FAILURE() << "no name label";
        return 0;
    };
    auto* a = row("App A");
    auto* b = row("App B");
    ASSERT_TRUE(a && b);
    ASSERT_TRUE(a->outOfPlaceButton());
    ASSERT_TRUE(b->pinnedBadge()->isVisibleTo(b));
    for (const auto& [shown, mark] : {std::pair<ItemRuleRowView*, QWidget*>{a, a->focusMarker()},
             std::pair<ItemRuleRowView*, QWidget*>{b, b->pinnedBadge()}}) {
        const int gap = mark->geometry().left() - nameEnd(*shown);
        EXPECT_GE(gap, 0) << shown->item()->name();
        EXPECT_LE(gap, 12) << shown->item()->name() << ": the first mark follows the name";
    }
    EXPECT_LT(a->outOfPlaceButton()->geometry().right(), a->picker().geometry().left() - 100)
        << "the button follows the marker, far from the picker";
    // Tab reaches the button from the controls before its row and goes on to its row's picker.
    auto tabStop = [](QWidget* from, bool forward) {
        QWidget* next = forward ? from->nextInFocusChain() : from->previousInFocusChain();
        while (next->focusPolicy() == Qt::NoFocus)
            next = forward ? next->nextInFocusChain() : next->previousInFocusChain();
        return next;
    };
    EXPECT_EQ(tabStop(a->outOfPlaceButton(), true), a->picker().segment(0));
    EXPECT_FALSE(a->isAncestorOf(tabStop(a->outOfPlaceButton(), false)));

    // The focused row and each selected segment are announced as selected, and nothing else.
    EXPECT_TRUE(qt::AccessibleSelection::isAnnounced(*a));
    EXPECT_FALSE(qt::AccessibleSelection::isAnnounced(*b));
    const int shownSegment = a->picker().selectedSegment();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(qt::AccessibleSelection::isAnnounced(*a->picker().segment(i)), i == shownSegment) << i;
    for (int i = 0; i < page().tierFilter()->count(); ++i)
        EXPECT_EQ(qt::AccessibleSelection::isAnnounced(page().tierFilter()->segment(i)), i == 0) << i;
    EXPECT_EQ(page().searchField()->findChild<QToolButton*>()->accessibleName().toStdString(), tr("search_clear"));
}

TEST_F(ItemRulesPage, TheNativeEnginesPickerSetsEachTierAtOnce)
{
    openPage(27, true);
    const struct {
        ItemCategory tier;
    } steps[] = {{ItemCategory::alwaysVisible}, {ItemCategory::alwaysHidden}, {ItemCategory::hidden}};
    for (const auto& step : steps) {
        clickSegment("App A", step.tier);
        EXPECT_EQ(shownTier("App A"), step.tier);
        EXPECT_EQ(row("App A")->picker().selectedSegment(), static_cast<int>(step.tier));
        EXPECT_EQ(row("App A")->picker().accessibleValue().toStdString(),
            tr(TierChoice::segmentTitleKeys[static_cast<size_t>(step.tier)]));
    }
    EXPECT_FALSE(guide().hasSession());
    EXPECT_EQ(defaults.readDictionary("com.zellaklabs.tovalin.categories").value.at("com.example.A"),
        PropertyValue("hidden"));
}

TEST_F(ItemRulesPage, WithoutTheEnginePinnedStagesThePreviewAndOpensTheGuideWhichCancelTakesBack)
{
    openPage();
    ASSERT_EQ(shownTier("App A"), ItemCategory::alwaysHidden);
    clickSegment("App A", ItemCategory::alwaysVisible);
    ASSERT_TRUE(session());
    EXPECT_EQ(session()->bundleID, "com.example.A");
    EXPECT_EQ(session()->appName, "App A");
    EXPECT_EQ(session()->kind, PlacementGuideSessionKind::app("always_visible"));
    ASSERT_TRUE(inventory().stagedTierChange());
    EXPECT_EQ(inventory().stagedTierChange()->bundleID, "com.example.A");

    guide().cancel();
    settle();
    EXPECT_FALSE(inventory().stagedTierChange());
    EXPECT_EQ(shownTier("App A"), ItemCategory::alwaysHidden);
    EXPECT_EQ(row("App A")->picker().selectedSegment(), 2);

    // Folded goes through the inventory, which stages and opens the guide the same way.
    clickSegment("App B", ItemCategory::hidden);
    ASSERT_TRUE(session());
    EXPECT_EQ(session()->kind, PlacementGuideSessionKind::app("hidden"));
    ASSERT_TRUE(inventory().stagedTierChange());
    EXPECT_EQ(inventory().stagedTierChange()->bundleID, "com.example.B");
}

TEST_F(ItemRulesPage, APinThatTheGuideRefusesBeforeOnboardingLeavesNothingStaged)
{
    openPage(25, false, false);
    const int coachShown = coach->presented;
    clickSegment("App A", ItemCategory::alwaysVisible);
    EXPECT_FALSE(session());
    EXPECT_FALSE(inventory().stagedTierChange());
    EXPECT_EQ(shownTier("App A"), ItemCategory::alwaysHidden);
    EXPECT_FALSE(item("com.example.A")->hasSavedTier());
    EXPECT_EQ(row("App A")->picker().selectedSegment(), 2) << "the picker snaps back";
    EXPECT_EQ(rowNames(), (std::vector<std::string>{"App A", "App B", "App C"}));
    EXPECT_GT(coach->presented, coachShown) << "the first-launch coach shows instead";
}

TEST_F(ItemRulesPage, TheOutOfPlaceButtonOpensTheGuideForTheRowsTierAndPinnedOnesRaiseTheBanner)
{
    // A chosen Folded over a seat confirmed as pinned: its icon sits in the wrong zone.
    defaults.set("com.zellaklabs.tovalin.categories",
        PropertyValue(PropertyValue::Dictionary{{"com.example.A", PropertyValue("hidden")}}));
    openPage(25, false, true, pinnedItem("App B"));
    EXPECT_FALSE(row("App A")->outOfPlaceButton());
    MenuBarPlacementLedger::shared().confirm("com.example.A", ItemCategory::alwaysVisible);
    settle();
    ASSERT_TRUE(row("App A")->outOfPlaceButton());
    EXPECT_FALSE(row("App B")->outOfPlaceButton());
    EXPECT_FALSE(page().unplacedBanner());

    // A pinned application that relaunched needs its drag again.
    auto& ledger = MenuBarPlacementLedger::shared();
    ledger.confirm("com.example.B", ItemCategory::alwaysVisible);
    ledger.noteTerminated(std::string_view("com.example.B"));
    ledger.noteLaunched(std::string_view("com.example.B"));
    settle();
    ASSERT_EQ(shownTier("App B"), ItemCategory::alwaysVisible);
    ASSERT_TRUE(page().unplacedBanner());

    row("App A")->outOfPlaceButton()->click();
    settle();
    ASSERT_TRUE(session());
    EXPECT_EQ(session()->bundleID, "com.example.A");
    EXPECT_EQ(session()->kind, PlacementGuideSessionKind::app("hidden"));
    EXPECT_FALSE(inventory().stagedTierChange()) << "nothing staged";
}

TEST_F(ItemRulesPage, WhileFoldingIsNotInEffectTheBannerAndTheFilterWarningsShow)
{
    // The divider stored right of the fold separator: the own items' order reads wrong.
    start(25, false, true, {1, 3, 2});
    showPage();
    ASSERT_FALSE(StatusBarController::shared().foldingEffective().get());
    ASSERT_TRUE(page().foldingBanner());
    EXPECT_EQ(filterTitles(),
        (std::vector<std::string>{"All (3)", "Folded (0), Not in effect", "Pinned (0)", "Hidden (3), Not in effect"}));
    EXPECT_TRUE(page().tierFilter()->segment(1).isWarned());
    auto* fix = page().foldingBanner()->findChild<QPushButton*>();
    ASSERT_TRUE(fix);
    EXPECT_EQ(fix->text().toStdString(), tr("order_repair_action"));
}

TEST_F(ItemRulesPage, PinnedApplicationsCarryTheBadgeAndRefreshShowsTheNewRecordsInEveryRow)
{
    defaults.set("com.zellaklabs.tovalin.pins", PropertyValue(PropertyValue::Array{PropertyValue("com.example.b")}));
    openPage();
    EXPECT_FALSE(row("App A")->pinnedBadge()->isVisibleTo(row("App A")));
    EXPECT_TRUE(row("App B")->pinnedBadge()->isVisibleTo(row("App B")));
    EXPECT_EQ(row("App B")->pinnedBadge()->text().toStdString(), tr("item_pinned"));

    std::vector<MenuBarAppItem::Ptr> before;
    for (auto* shown : list().shownRows())
        before.push_back(shown->item());
    auto* refresh = page().findChild<QPushButton*>();
    for (auto* button : page().findChildren<QPushButton*>())
        if (button->accessibleName().toStdString() == tr("refresh_action"))
            refresh = button;
    // A pin added meanwhile: the scan makes new records, which every row shows.
    defaults.set("com.zellaklabs.tovalin.pins",
        PropertyValue(PropertyValue::Array{PropertyValue("com.example.b"), PropertyValue("com.example.a")}));
    refresh->click();
    settle();
    const auto after = list().shownRows();
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i)
        EXPECT_NE(after[i]->item(), before[i]) << "a scan makes new records, and every row shows the new one";
    EXPECT_TRUE(row("App A")->pinnedBadge()->isVisibleTo(row("App A")));
}

TEST_F(ItemRulesPage, HeaderAndNotesFollowTheEngine)
{
    openPage(27, true);
    EXPECT_FALSE(page().header().helpButton());
    EXPECT_FALSE(page().revealedNote());
    EXPECT_FALSE(page().unplacedBanner());
    EXPECT_TRUE(page().footer());
}

TEST_F(ItemRulesPage, TheSearchFieldTakesNoFocusByItselfButKeepsTheUsers)
{
    openPage();
    auto& field = page().searchField()->field();
    auto holdsFocus = [&] { return field.window()->focusWidget() == &field; };
    loop.advance(0.25);
    settle();
    EXPECT_FALSE(page().searchField()->focusBlocker()->suppressesAutomaticFocus());
    // The user's own click keeps the focus, also when the window becomes key again.
    field.setFocus();
    window()->makeKeyAndOrderFront();
    settle();
    EXPECT_TRUE(holdsFocus());

    // Closed and opened again on this page: the platform hands the focus to the first text
    // field as the window becomes key, and the page takes it back.
    window()->close();
    settle();
    EXPECT_TRUE(page().searchField()->focusBlocker()->suppressesAutomaticFocus());
    StatusBarController::shared().openPreferences();
    field.setFocus();
    settle();
    EXPECT_FALSE(holdsFocus());
    // Given again a moment later, it is taken back once more; then the blocker stands down.
    field.setFocus();
    loop.advance(0.25);
    settle();
    EXPECT_FALSE(holdsFocus());
    EXPECT_FALSE(page().searchField()->focusBlocker()->suppressesAutomaticFocus());
}

/// A child with a fixed ideal size, as the worked table gives it.
class IdealSized final : public QWidget {
public:
    explicit IdealSized(int width)
        : m_width(width)
    {
    }
    QSize sizeHint() const override { return {m_width, 20}; }

private:
    int m_width;
};

TEST(TierFilterRowBox, PlacesRealWidgetsByTheWorkedTable)
{
    QWidget host;
    auto* layout = new TierFilterRowBox(8);
    host.setLayout(layout);
    std::vector<QWidget*> children;
    for (int width : {300, 175, 80}) {
        children.push_back(new IdealSized(width));
        layout->addWidget(children.back());
    }
    EXPECT_EQ(layout->sizeHint(), QSize(571, 20));
    const struct {
        int width;
        QRect filter, search, button;
    } cases[] = {
        {700, {0, 5, 300, 20}, {437, 5, 175, 20}, {620, 5, 80, 20}},
        {500, {0, 5, 300, 20}, {308, 5, 104, 20}, {420, 5, 80, 20}},
        {450, {0, 5, 258, 20}, {266, 5, 96, 20}, {370, 5, 80, 20}},
        {100, {0, 5, 0, 20}, {8, 5, 4, 20}, {20, 5, 80, 20}},
        {10, {0, 5, 0, 20}, {8, 5, 0, 20}, {16, 5, 80, 20}},
    };
    for (const auto& c : cases) {
        layout->setGeometry(QRect(0, 0, c.width, 30));
        EXPECT_EQ(children[0]->geometry(), c.filter) << c.width;
        EXPECT_EQ(children[1]->geometry(), c.search) << c.width;
        EXPECT_EQ(children[2]->geometry(), c.button) << c.width;
    }
}

} // namespace
} // namespace tovalin
