// Names, bundle identifiers and item titles from other applications, put through every view
// that shows them: each must read exactly as given, whatever markup, direction marks,
// placeholders, mnemonics or emoji it holds.

#include "app/LocalizationManager.h"
#include "app/SettingsKeys.h"
#include "app/views/ElidedLabel.h"
#include "app/views/NoticeView.h"
#include "guidance/NewAppLaunchCenter.h"
#include "guidance/views/PlacementCoachView.h"
#include "iconshelf/MenuBarAccessController.h"
#include "iconshelf/views/MenuBarAccessView.h"
#include "platform/qt/MnemonicText.h"
#include "platform/qt/Screenshot.h"
#include "tests/preferences/ItemRulesFixture.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QLabel>
#include <QMenu>
#include <QTextDocument>
#include <QToolButton>

#include <gtest/gtest.h>

#include <string>

namespace tovalin {
namespace {

/// What Qt draws for a text in `format`: markup is read as markup when the format says so or,
/// left to Qt, when the text looks like it.
QString drawn(const QString& text, Qt::TextFormat format = Qt::AutoText)
{
    // Plain text, and automatic text that does not look like markup, comes back untouched. A name
    // such as `<u>Beta</u> Sync` under `Qt::AutoText` is parsed instead, so its tags vanish and a
    // comparison with the given name fails. That difference is what the tests detect.
    const bool markup = format == Qt::RichText || (format == Qt::AutoText && Qt::mightBeRichText(text));
    if (!markup)
        return text;
    QTextDocument document;
    document.setHtml(text);
    return document.toPlainText();
}

// An `ElidedLabel` is asked for the lines it really shows, so a cut name counts as a difference
// too. Its lines are joined with one space to compare as a single string. Other labels go by their
// own text format.
QString drawn(const QLabel& label)
{
    if (const auto* elided = dynamic_cast<const ElidedLabel*>(&label))
        return elided->shownLines().join(QLatin1Char(' '));
    return drawn(label.text(), label.textFormat());
}

/// Every label's drawn text under `root`.
QStringList drawnLabels(const QWidget& root)
{
    QStringList texts;
    // The search goes through all descendants and does not ask whether a label is visible, so a
    // match proves what a label holds, not that it is on screen.
    for (const auto* label : root.findChildren<QLabel*>())
        texts.append(drawn(*label));
    return texts;
}

QString q(const std::string& text)
{
    return QString::fromStdString(text);
}

// Comparisons are mostly made on `std::string`, which gtest prints as text when they fail.
std::string s(const QString& text)
{
    return text.toStdString();
}

/// The table text with the name in its place, set apart in the isolates every name stands in.
std::string replaced(std::string format, const std::string& name)
{
    // Only the first `%@` of the table text is filled, and the result is not scanned again, so a
    // name that itself holds `%@` stays whole. A text without the placeholder makes `find` return
    // `npos`, and `replace` then throws.
    return format.replace(format.find("%@"), 2, "\u2068" + name + "\u2069");
}

// `what` labels the failing entry in the test output; `name` and `bundleID` are the raw strings
// that the views must give back.
struct Hostile {
    const char* what;
    std::string name;
    std::string bundleID;
    /// What the icon tiles show.
    QString initial;
};

const Hostile hostiles[] = {
    {"markup", "<u>Beta</u> Sync <img src=\"x\">", "com.example.<b>beta</b>", QStringLiteral("<")},
    {"direction marks", "\u200F\u202EkcolC\u202C Desk", "com.example.\u202Eetad", QStringLiteral("K")},
    {"placeholders", "%@ %d %1 %n {0} Stats", "com.example.%s.%@", QStringLiteral("%")},
    {"an emoji first", "🎧 Sound Source", "com.example.sound", QStringLiteral("🎧")},
    {"an emoji with a skin tone first", "👍🏽 Thumbs", "com.example.thumbs", QStringLiteral("👍🏽")},
    {"an ampersand", "Salt & Pepper", "com.example.salt&pepper", QStringLiteral("S")},
};

class OutsideText : public testing::ItemRulesFixture {
protected:
    /// The hostile applications, not yet running, each with one item titled by its name; and
    /// for each a running agent of the same name (and " Agent") whose item cannot be read.
    static void addHostiles(sim::Scenario& scenario)
    {
        platform::PropertyValue::Dictionary savedTiers;
        // The counter keeps paths and positions distinct. The first entry gets `Hostile40.app`, an
        // item at 41 and then `Agent41.app`; the second gets `Hostile41.app`, 42 and
        // `Agent42.app`. The cast to `int` keeps decimals out of the path.
        double position = 40;
        for (const auto& hostile : hostiles) {
            sim::AppSetup app;
            app.bundleIdentifier = hostile.bundleID;
            app.name = hostile.name;
            app.activationPolicy = platform::ActivationPolicy::accessory;
            app.running = false;
            // A name may hold a "/", which a path could not.
            app.bundlePath = "/Applications/Hostile" + std::to_string(static_cast<int>(position)) + ".app";
            sim::ItemSetup item;
            item.position = ++position;
            item.accessibility.title = hostile.name;
            app.items = {item};
            scenario.apps.push_back(app);
            // The setup already stored is a copy, so the same object is turned into the agent
            // here. It keeps the accessory policy and the item, and changes only what is assigned
            // below.
            app.bundleIdentifier = agentID(hostile);
            app.name = agentName(hostile);
            app.running = true;
            app.bundlePath = "/Applications/Agent" + std::to_string(static_cast<int>(position)) + ".app";
            app.items.front().accessibility.exposed = false;
            scenario.apps.push_back(app);
            // Only the agents get a saved tier; the hostile applications themselves start without
            // one.
            savedTiers.emplace(agentID(hostile), platform::PropertyValue(std::string(rawValue(ItemCategory::hidden))));
        }
        scenario.ownDefaults.emplace(std::string(SettingsKeys::tiers.name), platform::PropertyValue(savedTiers));
    }
    /// Of another maker, so that no family rule takes it for the application's own helper.
    static std::string agentID(const Hostile& hostile)
    {
        // The index comes from pointer arithmetic, so the argument must be a reference into
        // `hostiles` itself, never a copy. Loops over the table therefore bind by reference. The
        // first entry gives `net.agent0`.
        return "net.agent" + std::to_string(&hostile - std::begin(hostiles));
    }
    static std::string agentName(const Hostile& hostile) { return hostile.name + " Agent"; }

    std::string tr(std::string_view key) { return LocalizationManager::shared().tr(key); }
    void useLanguage(AppLanguage language)
    {
        LocalizationManager::shared().setCurrentLanguage(language);
        settle();
        settle();
    }
    // A failed assertion here marks the test as failed but returns only from this helper; the
    // calling test goes on.
    void save(const platform::Window& window, const QString& name)
    {
        QWidget* frame = windows.frameOf(window);
        ASSERT_TRUE(frame);
        QString error;
        ASSERT_TRUE(qt::Screenshot::savePng(*frame, QStringLiteral(TOVALIN_SCREENSHOT_DIR "/") + name, &error))
            << error.toStdString();
    }

    static constexpr AppLanguage languages[] = {AppLanguage::en, AppLanguage::ja};
    static QString code(AppLanguage language) { return QString::fromStdString(std::string(rawValue(language))); }
};

// One scenario serves all four views in turn. The first loop launches the hostile applications,
// which start out not running, and nothing stops them afterwards, so the later parts work with
// them running.
TEST_F(OutsideText, EveryViewDrawsANameExactlyAsGiven)
{
    start(25, false, true, {1, 2, 3}, addHostiles);

    // The new-application notice, one per launch.
    for (const auto& hostile : hostiles) {
        SCOPED_TRACE(hostile.what);
        ASSERT_TRUE(desktop.launch(hostile.bundleID));
        desktop.advance(3.1);
        settle();
        ASSERT_TRUE(NewAppLaunchCenter::shared().isShowingNotice());
        // The cast doubles as a check that the panel holds the expected kind of view; another kind
        // gives null and stops the test.
        auto* notice = dynamic_cast<NoticeView*>(windows.contentOf(*NewAppLaunchCenter::shared().panel()));
        ASSERT_TRUE(notice);
        // The whole label text must match, isolates included, so a lost tag, mark or placeholder
        // is enough to fail.
        EXPECT_TRUE(drawnLabels(*notice).contains(q(replaced(tr("new_app_maybe_hidden"), hostile.name))))
            << drawnLabels(*notice).join(QLatin1Char('\n')).toStdString();
        // The notice is answered before the next launch, so that each round reads its own notice.
        NewAppLaunchCenter::shared().ignoreClicked();
    }

    // The placement coach's title and body.
    for (const auto& hostile : hostiles) {
        SCOPED_TRACE(hostile.what);
        guide().startApp(hostile.bundleID, hostile.name, ItemCategory::hidden);
        settle();
        ASSERT_TRUE(guide().panel());
        auto* coach = dynamic_cast<PlacementCoachView*>(windows.contentOf(*guide().panel()));
        ASSERT_TRUE(coach);
        const auto texts = drawnLabels(*coach);
        EXPECT_TRUE(texts.contains(q(replaced(tr("placement_guide_folded_title"), hostile.name))));
        EXPECT_TRUE(texts.contains(q(replaced(tr("placement_guide_folded_body"), hostile.name))));
        guide().cancel();
        settle();
    }

    // The Menu Bar Items rows: the name, its help, the bundle identifier and the tile's letter.
    StatusBarController::shared().expandBar(true, false);
    showPage();
    for (const auto& hostile : hostiles) {
        SCOPED_TRACE(hostile.what);
        auto* shown = row(hostile.name);
        ASSERT_TRUE(shown);
        EXPECT_EQ(s(drawn(shown->nameLabel())), hostile.name);
        // Tooltips are plain strings whose format Qt guesses, so they go through the overload that
        // imitates that guess.
        EXPECT_EQ(s(drawn(shown->nameLabel().toolTip())), hostile.name);
        // The description is compared raw, without `drawn()`: assistive technology gets the string
        // as it is, so markup escaped for the tooltip must not turn up here as `&lt;`. The cast is
        // needed because Qt's query takes a non-const object.
        EXPECT_EQ(s(QAccessible::queryAccessibleInterface(const_cast<ElidedLabel*>(&shown->nameLabel()))
                          ->text(QAccessible::Description)),
            hostile.name);
        EXPECT_EQ(s(drawn(shown->bundleIDLabel())), hostile.bundleID);
        EXPECT_EQ(s(shown->initial()), s(hostile.initial));
    }

    // The Icon Shelf's cells: the name and the item's title as help, and the name's letter; its
    // menu of applications whose item was not found: their names.
    auto& shelf = MenuBarAccessController::shared();
    shelf.show(std::nullopt);
    desktop.advance(1);
    settle();
    ASSERT_TRUE(shelf.panel());
    auto* view = dynamic_cast<MenuBarAccessView*>(windows.contentOf(*shelf.panel()));
    ASSERT_TRUE(view);
    for (const auto& hostile : hostiles) {
        SCOPED_TRACE(hostile.what);
        // The item's title equals the application's name, so the help holds it twice, as in `Salt
        // & Pepper Salt & Pepper`.
        const QString help = q(hostile.name + " " + hostile.name);
        QAbstractButton* cell = nullptr;
        // Finding the cell is itself a check: an accessible name that differs in any character
        // leaves `cell` null.
        for (auto* candidate : view->findChildren<QAbstractButton*>())
            if (candidate->accessibleName() == help)
                cell = candidate;
        ASSERT_TRUE(cell);
        EXPECT_EQ(s(drawn(cell->toolTip())), s(help));
        EXPECT_EQ(s(QAccessible::queryAccessibleInterface(cell)->text(QAccessible::Description)), s(help));
        // Buttons read a single `&` as a mnemonic mark, so the text is compared as it is drawn,
        // not as it is stored.
        EXPECT_EQ(s(qt::drawnMnemonicText(cell->text())), s(hostile.initial));
    }
    QToolButton* pending = nullptr;
    // Hidden buttons are passed over, since one with the same accessible name would not be what
    // the user can open.
    for (auto* candidate : view->findChildren<QToolButton*>())
        if (candidate->isVisibleTo(view) && candidate->accessibleName() == q(tr("iconbar.pending")))
            pending = candidate;
    ASSERT_TRUE(pending && pending->menu());
    QStringList entries;
    // Menu entries follow the same mnemonic rule, so `Salt & Pepper Agent` has to be compared in
    // its drawn form.
    for (const auto* action : pending->menu()->actions())
        entries.append(qt::drawnMnemonicText(action->text()));
    for (const auto& hostile : hostiles)
        EXPECT_TRUE(entries.contains(q(agentName(hostile)))) << hostile.what << ": " << s(entries.join(" | "));
}

TEST_F(OutsideText, ANoticeShowsAMarkedUpNameAsTextInEnglishAndJapanese)
{
    // This relies on the markup entry standing first in the table.
    const std::string name = hostiles[0].name;
    start(25, false, true, {1, 2, 3}, [&](sim::Scenario& scenario) {
        // Each language has an application of its own with the same name, so each round launches a
        // bundle identifier not launched before.
        for (const auto language : languages) {
            sim::AppSetup app;
            app.bundleIdentifier = "com.example.marked." + code(language).toStdString();
            app.name = name;
            app.bundlePath = "/Applications/Marked " + code(language).toStdString() + ".app";
            app.activationPolicy = platform::ActivationPolicy::accessory;
            app.running = false;
            app.items = {sim::ItemSetup{}};
            scenario.apps.push_back(app);
        }
    });
    for (const auto language : languages) {
        SCOPED_TRACE(code(language).toStdString());
        // The language is switched before the launch, so the notice and the expected text from
        // `tr()` use the same table.
        useLanguage(language);
        ASSERT_TRUE(desktop.launch("com.example.marked." + code(language).toStdString()));
        desktop.advance(3.1);
        settle();
        const auto panel = NewAppLaunchCenter::shared().panel();
        ASSERT_TRUE(NewAppLaunchCenter::shared().isShowingNotice());
        auto* notice = dynamic_cast<NoticeView*>(windows.contentOf(*panel));
        ASSERT_TRUE(notice);
        // This takes the first label found in the notice, so the message has to come before any
        // other label.
        auto* message = notice->findChild<QLabel*>();
        ASSERT_TRUE(message);
        EXPECT_EQ(s(drawn(*message)), replaced(tr("new_app_maybe_hidden"), name));
        // `heightForWidth` gives the height the wrapped text needs at the label's present width;
        // anything lower would clip lines.
        EXPECT_GE(message->height(), message->heightForWidth(message->width())) << "the whole message shows";
        // The panel must grow with the message and add a fixed 60 around it: a message 40 high
        // needs a panel 100 high.
        EXPECT_EQ(panel->frame().height(), message->height() + 60);
        save(*panel, QStringLiteral("new-app-notice-marked-up-%1.png").arg(code(language)));
        NewAppLaunchCenter::shared().ignoreClicked();
    }
}

TEST_F(OutsideText, LongNamesAndBundleIdentifiersEndInAnEllipsisOnOneLine)
{
    // 60 characters each; and an identifier too long for the column even in the mono font.
    const std::string name = "Menu Bar Weather, Calendar and World Clock Companion Deluxe!";
    const std::string bundleID = "com.example.menubar.weather.calendar.worldclock.companion.pr";
    // This one has 72 characters against the 60 of `bundleID`, which is expected to fit uncut. Its
    // application has a short name, so only the identifier is cut in that row.
    const std::string longerID = "org.example.forecast.radar.precipitation.maps.widgets.menubar.extra.item";
    openPage(25, false, true, [&](sim::Scenario& scenario) {
        for (const auto& [id, appName] :
            {std::pair{bundleID, name}, std::pair{longerID, std::string("Weather Helper")}}) {
            sim::AppSetup app;
            app.bundleIdentifier = id;
            app.name = appName;
            app.activationPolicy = platform::ActivationPolicy::accessory;
            sim::ItemSetup item;
            item.position = 40;
            app.items = {item};
            scenario.apps.push_back(app);
        }
    });
    for (const auto language : languages) {
        SCOPED_TRACE(code(language).toStdString());
        useLanguage(language);
        // The rows are looked up again after each language change, so no label pointer outlives a
        // round. A missing row gives null, which the assertion below reports instead of a crash.
        struct {
            const ElidedLabel* label;
            std::string text;
            bool cut;
        } const cases[] = {{row(name) ? &row(name)->nameLabel() : nullptr, name, true},
            {row(name) ? &row(name)->bundleIDLabel() : nullptr, bundleID, false},
            {row("Weather Helper") ? &row("Weather Helper")->bundleIDLabel() : nullptr, longerID, true}};
        for (const auto& c : cases) {
            SCOPED_TRACE(c.text);
            ASSERT_TRUE(c.label);
            const auto lines = c.label->shownLines();
            ASSERT_EQ(lines.size(), 1) << "one line";
            if (c.cut) {
                EXPECT_TRUE(lines.front().endsWith(QStringLiteral("…"))) << s(lines.front());
                // `chopped(1)` drops the ellipsis, which is a single UTF-16 unit. What is left
                // must be the start of the full text, so a cut in the middle or at the front
                // fails.
                EXPECT_TRUE(q(c.text).startsWith(lines.front().chopped(1))) << "cut at the tail";
            } else {
                EXPECT_EQ(s(lines.front()), c.text);
            }
            // The shown line is measured in the label's own font against the area inside its
            // margins, so an ellipsis that itself ran over the edge would fail.
            EXPECT_LE(c.label->fontMetrics().horizontalAdvance(lines.front()), c.label->contentsRect().width());
            // The accessible name keeps the full text even where the drawn line is cut.
            EXPECT_EQ(s(c.label->accessibleName()), c.text);
        }
        save(*window(), QStringLiteral("items-long-name-%1.png").arg(code(language)));
    }
}

} // namespace
} // namespace tovalin
