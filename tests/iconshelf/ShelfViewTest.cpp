// The Icon Shelf's view driven as a person would, offscreen: the real widgets in the panel the
// controller opens under the arrow of the default notched laptop. Screenshots of it for people
// to look at are written into the build tree; nothing compares them, but each is checked for
// what it shows.

#include "app/LocalizationManager.h"
#include "iconshelf/MenuBarAccessPanelLayout.h"
#include "iconshelf/views/MenuBarAccessView.h"
#include "iconshelf/views/ShelfStrip.h"
#include "platform/Workspace.h"
#include "platform/qt/AccessibleSelection.h"
#include "platform/qt/BorderedButtonStyle.h"
#include "platform/qt/BusyIndicator.h"
#include "platform/qt/DesktopCanvas.h"
#include "platform/qt/Screenshot.h"
#include "platform/qt/SegmentedControl.h"
#include "tests/iconshelf/ShelfControllerFixture.h"
#include "tests/qt/MenuPicture.h"
#include "tests/qt/QtFixture.h"
#include "tests/qt/ScreenshotLanguages.h"
#include "tests/qt/ShownLooks.h"
#include "tests/qt/TextFaults.h"
#include "tests/support/StatusBarControllerTestSeam.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace tovalin {
namespace {

class ShelfView : public testing::BasicShelfFixture<testing::QtFixture> {
protected:
    void open(bool trusted = true)
    {
        launch();
        desktop.accessibility().setTrusted(trusted);
        clickArrow();
        settle();
    }
    void settle(double seconds = 1.0)
    {
        loop.advance(seconds);
        loop.runUntilIdle();
        processEvents();
        loop.runUntilIdle();
        processEvents();
    }
    MenuBarAccessView& view()
    {
        auto* widget = dynamic_cast<MenuBarAccessView*>(windows.contentOf(*shelf().panel()));
        EXPECT_TRUE(widget);
        return *widget;
    }
    /// The shown buttons' accessible names, in widget order.
    std::vector<std::string> buttons()
    {
        std::vector<std::string> out;
        for (auto* button : view().findChildren<QAbstractButton*>())
            if (button->isVisibleTo(&view()))
                out.push_back(button->accessibleName().toStdString());
        return out;
    }
    QAbstractButton* button(const std::string& name) { return shownButton(view(), name); }
    void click(const std::string& name)
    {
        auto* target = button(name);
        ASSERT_TRUE(target) << "no button " << name;
        target->click();
        settle(0.1);
    }
    bool shows(const std::string& text)
    {
        for (auto* label : view().findChildren<QLabel*>())
            if (label->isVisibleTo(&view()) && label->text().toStdString() == text)
                return true;
        return false;
    }
    QLineEdit* searchField() { return view().findChild<QLineEdit*>(); }
    QLabel* labelShowing(const std::string& text)
    {
        for (auto* label : view().findChildren<QLabel*>())
            if (label->isVisibleTo(&view()) && label->text().toStdString() == text)
                return label;
        return nullptr;
    }
    /// A strip cut short fades out and ends clear: its last points show the panel as the gap
    /// after it does, not a piece of a cell running into the button beside it.
    void expectStripEndsClear(ShelfStrip& strip)
    {
        const QImage shot = qt::Screenshot::capture(view());
        const QRect area(strip.mapTo(&view(), QPoint(0, 0)), strip.size());
        // A faint trace of the fade's end is no cell; a cut cell or symbol differs far more.
        int differing = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            const QColor gap = shot.pixelColor(area.right() + 2, y);
            for (int x = area.right() - ShelfStrip::clearEdge + 1; x <= area.right(); ++x) {
                const QColor seen = shot.pixelColor(x, y);
                if (std::abs(seen.red() - gap.red()) + std::abs(seen.green() - gap.green())
                        + std::abs(seen.blue() - gap.blue())
                    > 30)
                    ++differing;
            }
        }
        EXPECT_EQ(differing, 0) << "a cut cell runs to the strip's end";
    }
    /// A panel under its cap was sized to show every listed item: each cell lies whole inside the
    /// strip's visible part, whatever else stands in the row.
    void expectEveryCellInsideTheStrip()
    {
        ShelfStrip* strip = nullptr;
        for (auto* widget : view().findChildren<QWidget*>())
            if (auto* candidate = dynamic_cast<ShelfStrip*>(widget))
                strip = candidate;
        ASSERT_TRUE(strip && strip->isVisibleTo(&view()));
        // At its cap the panel holds what it can, and the strip scrolls.
        if (model().viewportWidth() >= MenuBarAccessPanelLayout::maximumContentWidth) {
            expectStripEndsClear(*strip);
            return;
        }
        const QWidget* shown = strip->viewport();
        for (const auto* item : model().filtered()) {
            const auto* itemCell = cell(item->entry.id);
            ASSERT_TRUE(itemCell) << item->entry.id;
            const QRect where(itemCell->mapTo(shown, QPoint(0, 0)), itemCell->size());
            EXPECT_TRUE(shown->rect().contains(where)) << item->entry.id << " at " << where.left() << "…"
                                                       << where.right() << " in a strip of " << shown->width();
        }
    }
    /// The error line's small "Show All" stands right after its text, not at the far edge.
    void expectShowAllRightAfter(const std::string& error)
    {
        auto* text = labelShowing(error);
        auto* showAll = button(LocalizationManager::shared().tr("menu_show_all"));
        ASSERT_TRUE(text && showAll);
        EXPECT_EQ(showAll->font().pixelSize(), 11) << "the small size";
        EXPECT_LE(text->width(), text->fontMetrics().horizontalAdvance(text->text()) + 2);
        const int gap = showAll->geometry().left() - text->geometry().right();
        EXPECT_GT(gap, 0);
        EXPECT_LE(gap, 12);
    }
    /// The shown cell of the item with entry id `id`, if it was made.
    QAbstractButton* cell(const std::string& id)
    {
        for (auto* button : view().findChildren<QAbstractButton*>())
            if (button->isVisibleTo(&view()) && button->objectName().toStdString() == id)
                return button;
        return nullptr;
    }
    /// The strip's shown cells (each is named by its item's id).
    size_t cells()
    {
        size_t shown = 0;
        for (auto* button : view().findChildren<QAbstractButton*>())
            if (button->isVisibleTo(&view()) && !button->objectName().isEmpty())
                ++shown;
        return shown;
    }
    /// Saves a picture of the panel with `menu` drawn open, as a person sees it; the menu's
    /// entries must show whole.
    void saveWithMenu(QMenu& menu, const QString& name, std::optional<QPoint> origin = std::nullopt)
    {
        EXPECT_EQ(testing::textFaults(view()), std::vector<std::string>{}) << name.toStdString();
        QWidget* frame = windows.frameOf(*shelf().panel());
        ASSERT_TRUE(frame);
        QString error;
        ASSERT_TRUE(qt::Screenshot::savePng(
            testing::withMenuOpen(*frame, menu, origin), QStringLiteral(TOVALIN_SCREENSHOT_DIR "/") + name, &error))
            << error.toStdString();
    }
    /// Saves a picture of the panel, which must show every text whole (the tier picker's segments
    /// draw their titles themselves, shortened when squeezed).
    void save(const QString& name)
    {
        settle(0.1);
        EXPECT_EQ(testing::textFaults(view()), std::vector<std::string>{}) << name.toStdString();
        // The segments are no QObject classes of their own: told apart by their C++ type.
        for (auto* button : view().findChildren<QAbstractButton*>()) {
            const auto* segment = dynamic_cast<qt::SegmentedControl::Segment*>(button);
            if (segment && segment->isVisibleTo(&view())) {
                EXPECT_EQ(segment->shownTitle(), segment->text()) << name.toStdString();
            }
        }
        QWidget* frame = windows.frameOf(*shelf().panel());
        ASSERT_TRUE(frame);
        const QString path = QStringLiteral(TOVALIN_SCREENSHOT_DIR "/") + name;
        QString error;
        ASSERT_TRUE(qt::Screenshot::savePng(*frame, path, &error)) << error.toStdString();
        EXPECT_FALSE(QImage(path).isNull());
    }
};

TEST_F(ShelfView, TheRowShowsThePickerTheMagnifierEveryItemAndOrganize)
{
    open();
    const auto shown = buttons();
    for (const char* name : {"All", "Pinned", "Folded", "Hidden", "Search menu bar icons", "Organize Menu Bar",
             "Tunnel VPN Tunnel VPN", "微信 微信", "Clock Clock", "Control Center Control Center"})
        EXPECT_NE(std::find(shown.begin(), shown.end(), name), shown.end()) << name;
    EXPECT_EQ(cells(), model().filtered().size());
    EXPECT_EQ(view().size(), QSize(static_cast<int>(model().viewportWidth()), 64));
    EXPECT_TRUE(qt::AccessibleSelection::isAnnounced(*button("All")));
    EXPECT_FALSE(qt::AccessibleSelection::isAnnounced(*button("Pinned")));
    // Organize reads short; its help and its name for Accessibility say what it opens.
    auto* organize = button("Organize Menu Bar");
    ASSERT_TRUE(organize);
    EXPECT_EQ(organize->text().toStdString(), "Organize");
    EXPECT_EQ(organize->toolTip().toStdString(), "Organize Menu Bar");
}

TEST_F(ShelfView, TheTierFilterAndTheSearchNarrowTheStrip)
{
    open();
    const size_t all = cells();
    click("Hidden");
    EXPECT_EQ(model().selectedTier(), MenuBarAccessTier::hidden);
    EXPECT_LT(cells(), all);
    EXPECT_EQ(cells(), model().filtered().size());
    click("All");

    click("Search menu bar icons");
    ASSERT_TRUE(searchField()->isVisibleTo(&view()));
    EXPECT_TRUE(searchField()->hasFocus()) << "the opened field takes the keyboard";
    QTest::keyClicks(searchField(), QStringLiteral("wx"));
    settle(0.1);
    EXPECT_EQ(model().query(), "wx");
    EXPECT_EQ(cells(), 1u);
    EXPECT_TRUE(button("微信 微信"));

    QTest::keyClicks(searchField(), QStringLiteral("zzz"));
    settle(0.1);
    EXPECT_EQ(cells(), 0u);
    // Regular applications without an item run, so the pending-applications menu stands in; its
    // entries' help shows.
    auto* pending = qobject_cast<QToolButton*>(button("Identify icons"));
    ASSERT_TRUE(pending && pending->menu());
    EXPECT_TRUE(pending->menu()->toolTipsVisible());
}

// Out of sight the view draws nothing; shown again, it shows what changed meanwhile at once.
TEST_F(ShelfView, ShownAgainItShowsWhatChangedWhileItWasClosed)
{
    open();
    shelf().close();
    settle();
    model().setSelectedTier(MenuBarAccessTier::hidden);
    settle();
    shelf().show(std::nullopt);
    processEvents();
    ASSERT_TRUE(button("Hidden"));
    EXPECT_TRUE(qt::AccessibleSelection::isAnnounced(*button("Hidden")));
    settle();
    EXPECT_EQ(cells(), model().filtered().size());
}

// The content made ahead of the first opening, as the program does after start-up: no window
// until the click, no scan of its own meanwhile (a return to the program with the permission
// changed waits for the shelf), and the first opening shows that very content, drawn afresh.
TEST_F(ShelfView, ContentMadeAheadIsWhatTheFirstOpeningShowsAndScansNothingBeforeIt)
{
    launch([](sim::Scenario& scenario) { scenario.options.accessibilityTrusted = false; });
    shelf().prepareContent();
    const auto made = QApplication::allWidgets();
    std::vector<MenuBarAccessView*> views;
    for (auto* widget : made)
        if (auto* view = dynamic_cast<MenuBarAccessView*>(widget))
            views.push_back(view);
    ASSERT_EQ(views.size(), 1u);
    EXPECT_FALSE(shelf().panel());
    // A scroll area would have Qt filter every event of the idle program for gestures.
    EXPECT_TRUE(views.front()->findChildren<QAbstractScrollArea*>().isEmpty());
    desktop.accessibility().setTrusted(true);
    env.notifications().post(std::string(platform::kApplicationDidBecomeActive));
    settle();
    EXPECT_EQ(count("menubar", "iconShelf scan"), 0);

    clickArrow();
    settle();
    EXPECT_FALSE(shelf().contentPrepared());
    EXPECT_TRUE(std::any_of(made.begin(), made.end(), [&](QWidget* widget) { return widget == &view(); }));
    EXPECT_EQ(cells(), model().filtered().size());
    EXPECT_GT(cells(), 0u);
}

TEST_F(ShelfView, ANewQueryOrTierDropsTheKeyboardSelectionSoReturnOpensTheFirstListedItem)
{
    open();
    click("Search menu bar icons");
    QTest::keyClicks(searchField(), QStringLiteral("u"));
    settle(0.1);
    for (int i = 0; i < 4; ++i)
        press("down");
    ASSERT_TRUE(model().keyboardSelectionID());
    QTest::keyClicks(searchField(), QStringLiteral("s"));
    settle(0.1);
    EXPECT_FALSE(model().keyboardSelectionID()) << "no highlight on an item the filter may have hidden";
    ASSERT_FALSE(model().filtered().empty());
    const auto first = model().filtered().front()->entry.bundleID;
    press("return");
    settle(0.5);
    EXPECT_EQ(count("menubar", "iconShelf attempt bundle=" + first + " "), 1) << "the first listed item";

    // The tier picker likewise; choosing the tier already chosen changes nothing.
    shelf().show(MenuBarAccessTier::all);
    settle();
    press("down");
    ASSERT_TRUE(model().keyboardSelectionID());
    click("All");
    EXPECT_TRUE(model().keyboardSelectionID());
    click("Folded");
    EXPECT_FALSE(model().keyboardSelectionID());
}

// Each system item shows the picture of what it does, so Battery, Wi-Fi, Control Center and the
// Clock tell apart at a glance.
TEST_F(ShelfView, EachSystemItemShowsThePictureOfItsOwnSymbol)
{
    open();
    std::vector<std::pair<std::string, QImage>> seen;
    for (const std::string name : {"Battery", "Wi-Fi", "Control Center", "Clock"}) {
        SCOPED_TRACE(name);
        model().setQuery(name);
        settle(0.1);
        QToolButton* cell = nullptr;
        for (auto* candidate : view().findChildren<QToolButton*>())
            if (!candidate->objectName().isEmpty() && candidate->isVisibleTo(&view())
                && candidate->accessibleName().startsWith(QString::fromStdString(name)))
                cell = candidate;
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->text(), QString()) << "a text mark instead of a picture";
        ASSERT_FALSE(cell->icon().isNull());
        const QImage picture = cell->icon().pixmap(cell->iconSize()).toImage();
        for (const auto& [other, otherPicture] : seen)
            EXPECT_NE(picture, otherPicture) << "looks like " << other;
        seen.emplace_back(name, picture);
    }
}

// Hundreds of items: the strip makes cells only near what it shows, the arrow keys' choice far
// along is scrolled to the middle with its cell made, and a click on that cell opens its item.
TEST_F(ShelfView, AStripOfHundredsMakesCellsOnlyNearWhatItShowsAndBringsTheChoiceIntoView)
{
    launch([](sim::Scenario& scenario) {
        for (int i = 1; i <= 300; ++i) {
            sim::AppSetup app;
            app.bundleIdentifier = "com.many.app" + std::to_string(i);
            app.name = "Many " + std::to_string(i);
            app.activationPolicy = platform::ActivationPolicy::accessory;
            sim::ItemSetup item;
            item.width = 22;
            item.position = 40.0 + i;
            item.accessibility.title = "Status " + std::to_string(i);
            app.items = {item};
            scenario.apps.push_back(app);
        }
    });
    clickArrow();
    settle();
    const auto listed = model().filtered();
    ASSERT_GE(listed.size(), 300u);
    EXPECT_LT(cells(), listed.size() / 2) << "cells for the whole strip were made";
    EXPECT_TRUE(cell(listed.front()->entry.id));
    EXPECT_FALSE(cell(listed.back()->entry.id));

    const auto far = *listed[listed.size() - 20];
    model().setKeyboardSelectionID(far.entry.id);
    settle(0.1);
    auto* chosen = cell(far.entry.id);
    ASSERT_TRUE(chosen) << "the chosen item has no cell";
    auto* viewport = chosen->parentWidget()->parentWidget();
    const int middle = chosen->mapTo(viewport, chosen->rect().center()).x();
    EXPECT_NEAR(middle, viewport->width() / 2, chosen->width());
    EXPECT_EQ(chosen->accessibleName().toStdString(), far.entry.appName + " " + far.entry.title);

    QTest::mouseClick(chosen, Qt::LeftButton);
    settle(0.5);
    EXPECT_EQ(count("menubar", "iconShelf attempt bundle=" + far.entry.bundleID + " "), 1);
}

TEST_F(ShelfView, WithoutAccessibilityThePermissionRequestTakesThePickersPlace)
{
    open(false);
    EXPECT_TRUE(shows("Allow Accessibility to find menu bar items and open their menus."));
    bool lock = false;
    for (auto* label : view().findChildren<QLabel*>())
        lock = lock || (label->isVisibleTo(&view()) && !label->pixmap().isNull());
    EXPECT_TRUE(lock) << "the lock's picture before the note";
    EXPECT_EQ(buttons(), (std::vector<std::string>{"Allow Accessibility…", "Organize Menu Bar"}));
    EXPECT_EQ(view().height(), 100);
    click("Allow Accessibility…");
    EXPECT_EQ(desktop.workspace().openedURLs().back(),
        "x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility");
}

TEST_F(ShelfView, OrganizeOpensTheMenuBarItemsPageAndShowAllOnTheErrorLineExpandsEverything)
{
    open();
    click("Organize Menu Bar");
    EXPECT_FALSE(shelf().active());
    EXPECT_EQ(defaults.readInteger("preferences_selected_tab").valueOr(-1), 1);
    ASSERT_TRUE(StatusBarControllerTestSeam(StatusBarController::shared()).preferencesWindow());
    EXPECT_TRUE(StatusBarControllerTestSeam(StatusBarController::shared()).preferencesWindow()->isVisible());

    shelf().show(std::nullopt);
    model().setErrorKey("iconbar.action_failed");
    settle(0.1);
    EXPECT_TRUE(shows("This menu could not be opened."));
    EXPECT_EQ(view().height(), 64 + 28);
    click("Show All");
    EXPECT_FALSE(shelf().active());
    EXPECT_TRUE(StatusBarController::shared().isDeepExpanded().get());
}

TEST_F(ShelfView, AChangeOfLanguageRedrawsEveryTextAndResizesThePicker)
{
    open();
    const int englishPicker = static_cast<int>(model().tierPickerWidth());
    LocalizationManager::shared().setCurrentLanguage(AppLanguage::zh);
    settle(0.1);
    EXPECT_FALSE(button("All"));
    EXPECT_EQ(shelf().panel()->title(), LocalizationManager::shared().tr("iconbar.title"));
    EXPECT_TRUE(button(LocalizationManager::shared().tr("iconbar.organize_tip")));
    EXPECT_GE(englishPicker, 200);
    EXPECT_GE(static_cast<int>(model().tierPickerWidth()), 200);
}

// In the desktop viewer the panel is a child of the drawn desktop at its simulated place, under
// the arrow, and a person's click on an item's cell there opens that item's menu.
TEST_F(ShelfView, InTheDesktopViewerThePanelStandsUnderTheArrowAndAClickOnAnItemOpensItsMenu)
{
    qt::DesktopCanvas canvas{desktop, windows};
    canvas.show();
    open();
    QWidget* frame = windows.frameOf(*shelf().panel());
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->parentWidget(), &canvas);
    const auto panelFrame = shelf().panel()->frame();
    EXPECT_EQ(frame->geometry(), canvas.toSurface(panelFrame));
    const auto arrow = StatusBarController::shared().statusItem()->button()->window()->frame();
    EXPECT_DOUBLE_EQ(panelFrame.maxX(), arrow.maxX() + 8);
    EXPECT_LT(panelFrame.maxY(), arrow.minY());

    // The first cell: the strip scrolls, and later ones lie beyond its visible part.
    auto* cell = button("Backup Backup");
    ASSERT_TRUE(cell);
    const QPoint where = cell->mapTo(&canvas, cell->rect().center());
    ASSERT_EQ(canvas.childAt(where), cell) << "nothing covers the cell where it is drawn";
    const QString path = QStringLiteral(TOVALIN_SCREENSHOT_DIR "/viewer-shelf-en.png");
    QString error;
    EXPECT_TRUE(qt::Screenshot::savePng(canvas, path, &error)) << error.toStdString();

    QTest::mouseClick(cell, Qt::LeftButton);
    settle(0.5);
    EXPECT_EQ(desktop.openForeignMenu(), std::optional<std::string>("Backup"));
    EXPECT_FALSE(shelf().active());
}

TEST_F(ShelfView, OnASmallDisplayThePanelStandsInTheMiddleAndItsStripEndsClear)
{
    system.update([](auto& values) { values.reduceMotion = true; });
    launch([](sim::Scenario& scenario) {
        scenario.screens = {sim::ScreenSetup{"Small Display", platform::Rect(0, 0, 1024, 640), 24, 50}};
    });
    clickArrow();
    settle();
    for (const auto language : testing::screenshotLanguages) {
        const QString code = testing::screenshotCode(language);
        SCOPED_TRACE(code.toStdString());
        LocalizationManager::shared().setCurrentLanguage(language);
        shelf().show(MenuBarAccessTier::all);
        settle();
        const platform::Rect frame = shelf().panel()->frame();
        EXPECT_EQ(frame.minX(), 1024 - frame.maxX()) << "the same room on either side";
        EXPECT_GE(frame.minX(), 8);
        ShelfStrip* strip = view().findChild<ShelfStrip*>();
        ASSERT_TRUE(strip && strip->isVisibleTo(&view()));
        expectStripEndsClear(*strip);
        save(QStringLiteral("shelf-small-display-%1.png").arg(code));
    }
    LocalizationManager::shared().setCurrentLanguage(AppLanguage::en);
}

TEST_F(ShelfView, Screenshots)
{
    system.update([](auto& values) { values.reduceMotion = true; });
    open();
    for (const auto language : testing::screenshotLanguages) {
        const QString code = testing::screenshotCode(language);
        LocalizationManager::shared().setCurrentLanguage(language);
        // Opened as a person opens it, with the arrow. On the desktop the panel stands in the active
        // window; offscreen only its first showing makes it active, so each language's pictures
        // would differ in the search field's focus ring.
        if (!shelf().active())
            clickArrow();
        QApplication::setActiveWindow(windows.frameOf(*shelf().panel()));
        settle(0.1);
        auto& strings = LocalizationManager::shared();
        for (const auto tier : MenuBarAccessTiers::allCases) {
            shelf().show(tier);
            settle();
            save(QStringLiteral("shelf-%1-%2.png").arg(QLatin1String(rawValue(tier).data())).arg(code));
            SCOPED_TRACE(std::string(rawValue(tier)) + "-" + code.toStdString());
            EXPECT_EQ(view().size(), QSize(static_cast<int>(model().viewportWidth()), 64));
            for (const auto other : MenuBarAccessTiers::allCases) {
                auto* segment = button(strings.tr(labelKey(other)));
                ASSERT_TRUE(segment) << rawValue(other);
                EXPECT_EQ(qt::AccessibleSelection::isAnnounced(*segment), other == tier) << rawValue(other);
            }
            EXPECT_EQ(cells(), model().filtered().size());
            auto* organize = button(strings.tr("iconbar.organize_tip"));
            ASSERT_TRUE(organize);
            EXPECT_EQ(organize->width(), static_cast<int>(std::ceil(model().organizeWidth())))
                << "drawn as wide as the panel counts it";
            expectEveryCellInsideTheStrip();
            auto* magnifier = button(strings.tr("iconbar.search"));
            ASSERT_TRUE(magnifier);
            EXPECT_EQ(magnifier->width(), 28);
            EXPECT_EQ(qt::SymbolWidgets::shownSymbol(*magnifier), "magnifyingglass");
            EXPECT_TRUE(magnifier->text().isEmpty());
        }
        shelf().show(MenuBarAccessTier::all);
        model().showSearch();
        settle(0.1);
        // Open and still empty, it shows its placeholder whole in its 160 pt.
        ASSERT_TRUE(searchField()->isVisibleTo(&view()));
        EXPECT_TRUE(searchField()->text().isEmpty());
        EXPECT_EQ(searchField()->width(), 160);
        save(QStringLiteral("shelf-search-empty-%1.png").arg(code));
        QTest::keyClicks(searchField(), QStringLiteral("wx"));
        EXPECT_TRUE(searchField()->hasFocus()) << "the field shows its focus ring in every language alike";
        save(QStringLiteral("shelf-search-%1.png").arg(code));
        EXPECT_EQ(searchField()->text(), QStringLiteral("wx"));
        EXPECT_EQ(cells(), 1u);
        EXPECT_TRUE(button("微信 微信"));
        model().setErrorKey("iconbar.action_failed");
        save(QStringLiteral("shelf-error-%1.png").arg(code));
        EXPECT_EQ(view().height(), 64 + 28);
        expectShowAllRightAfter(strings.tr("iconbar.action_failed"));
        model().setErrorKey(std::nullopt);
        desktop.accessibility().setTrusted(false);
        settle(1.1);
        save(QStringLiteral("shelf-permission-%1.png").arg(code));
        EXPECT_EQ(view().height(), 100);
        EXPECT_TRUE(shows(strings.tr("iconbar.permission_note")));
        EXPECT_TRUE(testing::shownSymbols(view()).count("lock.shield"));
        auto* permission = button(strings.tr("iconbar.permission"));
        auto* organize = button(strings.tr("iconbar.organize_tip"));
        ASSERT_TRUE(permission && organize);
        EXPECT_EQ(permission->font().pixelSize(), 13) << "the request at the regular size";
        EXPECT_EQ(organize->font().pixelSize(), 11) << "Organize at the small size";
        EXPECT_LE(organize->height(), permission->height());
        EXPECT_GE(permission->width(),
            permission->fontMetrics().horizontalAdvance(permission->text()) + 2 * qt::borderedTitleInset)
            << "the request's title well clear of its bezel's sides";
        desktop.accessibility().setTrusted(true);
        shelf().close();
        settle();
    }
    LocalizationManager::shared().setCurrentLanguage(AppLanguage::en);
}

// The shelf's other states in every language: busy, a keyboard choice, the pending applications'
// menu open, no match for a search, and nothing to show at all.
TEST_F(ShelfView, ScreenshotsOfEveryStateInEveryLanguage)
{
    system.update([](auto& values) { values.reduceMotion = true; });
    launch([](sim::Scenario& scenario) {
        // One application runs without an item, so the pending applications' menu stands in the row.
        // and it had a tier chosen, so the menu lists it as pending.
        sim::AppSetup itemless;
        itemless.bundleIdentifier = "com.example.itemless";
        itemless.name = "Itemless";
        scenario.apps.push_back(itemless);
        scenario.ownDefaults["com.zellaklabs.tovalin.categories"] = platform::PropertyValue(
            platform::PropertyValue::Dictionary{{"com.example.itemless", platform::PropertyValue("hidden")}});
    });
    clickArrow();
    settle();
    for (const auto language : testing::screenshotLanguages) {
        const QString code = testing::screenshotCode(language);
        LocalizationManager::shared().setCurrentLanguage(language);
        shelf().show(MenuBarAccessTier::all);
        settle(0.1);
        auto& strings = LocalizationManager::shared();

        // Busy: the spinner takes the strip's place.
        model().setDiscovering(true);
        settle(0.1);
        // A small spinner in the middle of the strip's room, not a bar that reads as done.
        auto* busy = view().findChild<QWidget*>(QStringLiteral("BusyIndicator"));
        ASSERT_TRUE(busy && busy->isVisibleTo(&view()));
        EXPECT_LE(busy->width(), 40);
        // Its room: between its nearest neighbours in the row.
        int roomLeft = 0;
        int roomRight = view().width();
        for (auto* other : view().findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (other == busy || !other->isVisibleTo(&view()))
                continue;
            if (other->geometry().right() < busy->geometry().left())
                roomLeft = std::max(roomLeft, other->geometry().right());
            if (other->geometry().left() > busy->geometry().right())
                roomRight = std::min(roomRight, other->geometry().left());
        }
        EXPECT_NEAR(busy->geometry().center().x(), (roomLeft + roomRight) / 2, 2) << "centred where the strip stands";
        EXPECT_EQ(cells(), 0u);
        // The dark heads-up material the notices under the arrow stand on.
        const QColor material = qt::Screenshot::capture(view()).pixelColor(view().width() / 2, 4);
        EXPECT_LT(qGray(material.rgb()), 80) << "the shelf drawn light, the notices dark";
        save(QStringLiteral("shelf-busy-%1.png").arg(code));
        model().setDiscovering(false);
        settle(0.1);

        // The arrow keys' choice is drawn chosen.
        press("down");
        press("down");
        settle(0.1);
        ASSERT_TRUE(model().keyboardSelectionID());
        auto* chosen = cell(*model().keyboardSelectionID());
        ASSERT_TRUE(chosen);
        // Drawn chosen: the whole cell tinted with the accent colour, its margins round the tile
        // included (near its top edge, above any tile).
        const QImage drawn = qt::Screenshot::capture(*chosen->parentWidget()).copy(chosen->geometry());
        const QColor margin = drawn.pixelColor(drawn.width() / 2, 3);
        const QColor neighbour = qt::Screenshot::capture(*chosen->parentWidget())
                                     .copy(chosen->geometry().translated(-chosen->width() - 6, 0))
                                     .pixelColor(drawn.width() / 2, 3);
        EXPECT_GT(margin.blue() - margin.red(), 30) << "the chosen cell's margin shows no accent tint";
        EXPECT_LT(neighbour.blue() - neighbour.red(), 10) << "only the chosen cell is tinted";
        save(QStringLiteral("shelf-keyboard-choice-%1.png").arg(code));

        // The pending applications' menu, open over its button.
        auto* pending = qobject_cast<QToolButton*>(button(strings.tr("iconbar.pending")));
        ASSERT_TRUE(pending && pending->menu());
        QMenu& menu = *pending->menu();
        const QPoint origin = testing::openMenuOver(*pending, menu);
        processEvents();
        ASSERT_TRUE(menu.isVisible());
        QStringList entries;
        // A menu entry's "&" is written "&&", which draws one.
        for (auto* action : menu.actions())
            entries << action->text().replace(QStringLiteral("&&"), QStringLiteral("&"));
        EXPECT_TRUE(entries.contains(QString::fromStdString(strings.tr("iconbar.discover"))))
            << entries.join(u'|').toStdString();
        EXPECT_TRUE(entries.contains(QStringLiteral("Itemless"))) << entries.join(u'|').toStdString();
        saveWithMenu(menu, QStringLiteral("shelf-pending-menu-%1.png").arg(code), origin);
        menu.hide();

        shelf().close();
        settle();
    }
    LocalizationManager::shared().setCurrentLanguage(AppLanguage::en);
}

TEST_F(ShelfView, ScreenshotsOfALoadWithItemsListedAndATwoLineErrorInEveryLanguage)
{
    system.update([](auto& values) { values.reduceMotion = true; });
    // Every application answers Accessibility slowly, so a scan stays busy for a while; a
    // single application with an item keeps the panel narrow, so a long error wraps.
    launch([](sim::Scenario& scenario) {
        std::erase_if(scenario.apps, [](const sim::AppSetup& app) { return app.items.empty(); });
        scenario.apps.resize(1);
        for (auto& app : scenario.apps)
            app.accessibility.latency = 0.05;
    });
    clickArrow();
    settle(3);
    for (const auto language : testing::screenshotLanguages) {
        const QString code = testing::screenshotCode(language);
        SCOPED_TRACE(code.toStdString());
        LocalizationManager::shared().setCurrentLanguage(language);
        shelf().show(MenuBarAccessTier::all);
        settle(3);
        ASSERT_FALSE(model().items().empty());
        ASSERT_GT(cells(), 0u);

        // A new scan while items are listed: the busy indicator takes the strip's place.
        model().refresh(true, false, {});
        loop.runUntilIdle();
        processEvents();
        ASSERT_TRUE(model().isLoading());
        EXPECT_FALSE(model().items().empty());
        EXPECT_EQ(cells(), 0u);
        save(QStringLiteral("shelf-loading-%1.png").arg(code));
        settle(3);
        ASSERT_FALSE(model().isLoading());

        // The longest error, on two lines under the row.
        model().setErrorKey("iconbar.discover_timeout");
        settle(0.1);
        auto* error = labelShowing(LocalizationManager::shared().tr("iconbar.discover_timeout"));
        ASSERT_TRUE(error);
        EXPECT_GT(error->height(), error->fontMetrics().lineSpacing() + error->fontMetrics().descent()) << "two lines";
        save(QStringLiteral("shelf-error-two-lines-%1.png").arg(code));
        model().setErrorKey(std::nullopt);
        shelf().close();
        settle();
    }
    LocalizationManager::shared().setCurrentLanguage(AppLanguage::en);
}

TEST_F(ShelfView, ScreenshotsOfNoMatchInEveryLanguage)
{
    system.update([](auto& values) { values.reduceMotion = true; });
    // Only applications with an item run, so no pending applications' menu stands in for an
    // empty strip.
    launch([](sim::Scenario& scenario) {
        std::erase_if(scenario.apps, [](const sim::AppSetup& app) { return app.items.empty(); });
    });
    clickArrow();
    settle();
    for (const auto language : testing::screenshotLanguages) {
        const QString code = testing::screenshotCode(language);
        LocalizationManager::shared().setCurrentLanguage(language);
        shelf().show(MenuBarAccessTier::all);
        settle(0.1);
        model().showSearch();
        settle(0.1);
        QTest::keyClicks(searchField(), QStringLiteral("zzz"));
        settle(0.1);
        EXPECT_EQ(cells(), 0u);
        EXPECT_TRUE(shows(LocalizationManager::shared().tr("iconbar.no_results")));
        save(QStringLiteral("shelf-no-match-%1.png").arg(code));
        shelf().close();
        settle();
    }

    LocalizationManager::shared().setCurrentLanguage(AppLanguage::en);
}

TEST_F(ShelfView, ScreenshotsOfNothingToShowInEveryLanguage)
{
    system.update([](auto& values) { values.reduceMotion = true; });
    // No other application runs: the scan finds nothing.
    launch([](sim::Scenario& scenario) {
        scenario.apps.clear();
        scenario.frontApplication.reset();
    });
    clickArrow();
    settle();
    for (const auto language : testing::screenshotLanguages) {
        const QString code = testing::screenshotCode(language);
        LocalizationManager::shared().setCurrentLanguage(language);
        shelf().show(MenuBarAccessTier::all);
        settle();
        EXPECT_TRUE(model().items().empty());
        EXPECT_TRUE(shows(LocalizationManager::shared().tr("iconbar.empty")));
        save(QStringLiteral("shelf-empty-%1.png").arg(code));
        shelf().close();
        settle();
    }
    LocalizationManager::shared().setCurrentLanguage(AppLanguage::en);
}

} // namespace
} // namespace tovalin
