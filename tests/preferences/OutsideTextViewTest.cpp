// Names, bundle identifiers and item titles from other applications, put through every view
// that shows them: each must read exactly as given, whatever markup, direction marks,
// placeholders, mnemonics or emoji it holds.

#include "app/LocalizationManager.h"
#include "app/views/ElidedLabel.h"
#include "app/views/NoticeView.h"
#include "guidance/NewAppLaunchCenter.h"
#include "guidance/views/PlacementCoachView.h"
#include "iconshelf/MenuBarAccessController.h"
#include "iconshelf/views/MenuBarAccessView.h"
#include "tests/preferences/ItemRulesFixture.h"

#include <QAbstractButton>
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
    const bool markup = format == Qt::RichText || (format == Qt::AutoText && Qt::mightBeRichText(text));
    if (!markup)
        return text;
    QTextDocument document;
    document.setHtml(text);
    return document.toPlainText();
}

QString drawn(const QLabel& label)
{
    if (const auto* elided = dynamic_cast<const ElidedLabel*>(&label))
        return elided->shownLines().join(QLatin1Char(' '));
    return drawn(label.text(), label.textFormat());
}

/// A button's or a menu entry's text without its mnemonic marks: "&&" draws "&", a lone "&"
/// draws nothing.
QString withoutMnemonics(const QString& text)
{
    QString shown;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('&') && ++i == text.size())
            break;
        shown += text.at(i);
    }
    return shown;
}

/// Every label's drawn text under `root`.
QStringList drawnLabels(const QWidget& root)
{
    QStringList texts;
    for (const auto* label : root.findChildren<QLabel*>())
        texts.append(drawn(*label));
    return texts;
}

QString q(const std::string& text)
{
    return QString::fromStdString(text);
}

std::string s(const QString& text)
{
    return text.toStdString();
}

std::string replaced(std::string format, const std::string& name)
{
    return format.replace(format.find("%@"), 2, name);
}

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
            app.bundleIdentifier = agentID(hostile);
            app.name = agentName(hostile);
            app.running = true;
            app.bundlePath = "/Applications/Agent" + std::to_string(static_cast<int>(position)) + ".app";
            app.items.front().accessibility.exposed = false;
            scenario.apps.push_back(app);
            savedTiers.emplace(agentID(hostile), platform::PropertyValue(std::string(rawValue(ItemCategory::hidden))));
        }
        scenario.ownDefaults.emplace(
            std::string(StatusItemManager::userDefaultsKey), platform::PropertyValue(savedTiers));
    }
    /// Of another maker, so that no family rule takes it for the application's own helper.
    static std::string agentID(const Hostile& hostile)
    {
        return "net.agent" + std::to_string(&hostile - std::begin(hostiles));
    }
    static std::string agentName(const Hostile& hostile) { return hostile.name + " Agent"; }

    std::string tr(std::string_view key) { return LocalizationManager::shared().tr(key); }
};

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
        auto* notice = dynamic_cast<NoticeView*>(windows.contentOf(*NewAppLaunchCenter::shared().panel()));
        ASSERT_TRUE(notice);
        EXPECT_TRUE(drawnLabels(*notice).contains(q(replaced(tr("new_app_maybe_hidden"), hostile.name))))
            << drawnLabels(*notice).join(QLatin1Char('\n')).toStdString();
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
        EXPECT_EQ(s(drawn(shown->nameLabel().toolTip())), hostile.name);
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
        const QString help = q(hostile.name + " " + hostile.name);
        QAbstractButton* cell = nullptr;
        for (auto* candidate : view->findChildren<QAbstractButton*>())
            if (candidate->accessibleName() == help)
                cell = candidate;
        ASSERT_TRUE(cell);
        EXPECT_EQ(s(drawn(cell->toolTip())), s(help));
        EXPECT_EQ(s(withoutMnemonics(cell->text())), s(hostile.initial));
    }
    QToolButton* pending = nullptr;
    for (auto* candidate : view->findChildren<QToolButton*>())
        if (candidate->isVisibleTo(view) && candidate->accessibleName() == q(tr("iconbar.pending")))
            pending = candidate;
    ASSERT_TRUE(pending && pending->menu());
    QStringList entries;
    for (const auto* action : pending->menu()->actions())
        entries.append(withoutMnemonics(action->text()));
    for (const auto& hostile : hostiles)
        EXPECT_TRUE(entries.contains(q(agentName(hostile)))) << hostile.what << ": " << s(entries.join(" | "));
}

} // namespace
} // namespace tovalin
