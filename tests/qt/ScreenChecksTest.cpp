/*
 * Sets up small widgets, menus and panels that hold a known layout fault, or a close arrangement
 * without it, and compares what the checking helpers return with the exact texts expected. An
 * empty list means no fault, so the cases without one guard against false alarms. Cut texts and
 * widows are tried on bare Qt widgets. Menus and panels of the simulated desktop go through the
 * fixture, where a canvas draws the screen and reports the room each menu text has. Those menus
 * are examined inside the menuOpened handler, and the copied results are asserted after tracking
 * returns.
 */
#include "platform/qt/DesktopCanvas.h"
#include "platform/qt/WidgetView.h"
#include "tests/qt/CutOffMenuEntries.h"
#include "tests/qt/CutOffTexts.h"
#include "tests/qt/PanelAlignment.h"
#include "tests/qt/QtFixture.h"
#include "tests/qt/TextWidows.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace tovalin {
namespace {

using Texts = std::vector<std::string>;

/// The checks the screenshots pass, each shown the fault it is there to catch.
TEST(ScreenChecks, AnEmptyFieldsPlaceholderLongerThanItsLineIsCut)
{
    // At 120 pixels this text does not fit and at 400 it does. The check must return the whole
    // placeholder, not the part that can still be read.
    const QString placeholder = QStringLiteral("Menüleistensymbole durchsuchen");
    const struct {
        const char* field;
        int width;
        QString text;
        bool cut;
    } cases[] = {
        {"narrow and empty", 120, {}, true},
        {"wide enough", 400, {}, false},
        {"narrow with a query, which hides the placeholder", 120, QStringLiteral("wet"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        QWidget root;
        auto* field = new QLineEdit(&root);
        field->setPlaceholderText(placeholder);
        field->setText(c.text);
        field->setFixedWidth(c.width);
        // Wider than the widest field, 400, so the field's own width decides whether the text is
        // cut, not the edge of the window around it.
        root.resize(420, 40);
        root.show();
        EXPECT_EQ(testing::cutOffTexts(root), c.cut ? Texts{placeholder.toStdString()} : Texts{});
    }
}

// Takes one menu through three states: closed, opened at its natural width, and opened again too
// narrow. The first two must give no fault, so the last result comes from the width alone.
TEST(ScreenChecks, AnOpenMenusEntryWithoutRoomForItsTextIsCut)
{
    QWidget root;
    auto* button = new QPushButton(QStringLiteral("Language"), &root);
    auto* menu = new QMenu(button);
    menu->addAction(QStringLiteral("Deutsch"));
    menu->addAction(QStringLiteral("Português (Brasil) e mais um nome comprido"));
    button->setMenu(menu);
    root.resize(300, 60);
    root.show();
    EXPECT_EQ(testing::cutOffTexts(root), Texts{}) << "a closed menu shows nothing";

    // QMenu::popup returns at once, unlike exec, so the check on the next line runs while the menu
    // is still open.
    menu->popup(root.mapToGlobal(QPoint(0, 40)));
    EXPECT_EQ(testing::cutOffTexts(root), Texts{}) << "a menu sized by its entries";
    menu->hide();
    // The menu is hidden before its width changes and then opened anew. At 90 pixels "Deutsch"
    // still fits, so the long entry alone is expected.
    menu->setFixedWidth(90);
    menu->popup(root.mapToGlobal(QPoint(0, 40)));
    EXPECT_EQ(testing::cutOffTexts(root), Texts{"Português (Brasil) e mais um nome comprido"});
    menu->hide();
}

// A suite name of its own: GoogleTest does not let TEST and TEST_F with a fixture class share one
// suite.
class ScreenChecksOnTheDesktop : public testing::QtFixture { };

TEST_F(ScreenChecksOnTheDesktop, TheDesktopsOpenMenuLeavesEachTitleRoomBesideItsKeyEquivalent)
{
    // A long title beside a key equivalent with every modifier held.
    auto menu = std::make_shared<platform::Menu>();
    platform::MenuItem entry;
    entry.title = "Reveal the Frontmost Window in Its Folder";
    entry.keyEquivalent = "r";
    entry.keyEquivalentModifierMask = platform::ModifierFlags::command | platform::ModifierFlags::option
        | platform::ModifierFlags::shift | platform::ModifierFlags::control;
    menu->addItem(entry);
    qt::DesktopCanvas canvas{desktop, windows};
    // Filled by the handler while the menu is open. Had it not run, the list would stay empty and
    // the size check after tracking would fail.
    std::vector<qt::DesktopCanvas::MenuText> texts;
    Texts cut;
    auto watch = desktop.menuTracker().menuOpened.connect([&](const platform::Menu&) {
        texts = canvas.openMenuTexts();
        cut = testing::cutOffMenuEntries(canvas);
    });
    desktop.scriptMenu({0.5, std::nullopt});
    desktop.menuTracker().track(menu);
    // One entry gives two texts, the title first and its key equivalent second. The comparison
    // below relies on that order.
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_LT(texts[0].room.right(), texts[1].room.left()) << "the title ends before the keys begin";
    EXPECT_EQ(cut, Texts{});
}

TEST_F(ScreenChecksOnTheDesktop, TheOpenMenuIsDrawnOverThePanels)
{
    // A dark panel where the menu opens: the platform shows a menu above every window.
    qt::DesktopCanvas canvas{desktop, windows};
    const auto screen = desktop.screens().screens().front();
    // Screen coordinates grow upwards, so a panel that starts 300 below the visible frame's top
    // and is 300 high ends exactly at that top.
    auto panel = windows.makePanel(
        platform::Rect(0, screen.visibleFrame.maxY() - 300, 600, 300), platform::WindowStyleMask::nonactivatingPanel);
    auto* dark = new QWidget;
    // A plain child widget paints no background by default. Without this the dark palette would
    // not show, and the menu's place in front would prove nothing.
    dark->setAutoFillBackground(true);
    dark->setPalette(QPalette(QColor(30, 30, 30)));
    panel->setContentView(std::make_shared<qt::WidgetView>(dark));
    panel->orderFrontRegardless();
    // The pointer stands at x 100, inside the panel's span from 0 to 600, and 5 below the screen's
    // top edge.
    desktop.movePointer(platform::Point{100, screen.frame.maxY() - 5});
    auto menu = std::make_shared<platform::Menu>();
    platform::MenuItem entry;
    entry.title = "Preferences…";
    menu->addItem(entry);
    QColor underTitle;
    auto watch = desktop.menuTracker().menuOpened.connect([&](const platform::Menu&) {
        const auto texts = canvas.openMenuTexts();
        ASSERT_FALSE(texts.empty());
        // Samples just inside the top right corner of the title's room. The title ends in an
        // ellipsis, which sits on the baseline, so the corner shows background and not a letter.
        underTitle
            = canvas.captureScreen(screen).pixelColor(texts.front().room.right() - 2, texts.front().room.top() + 2);
    });
    desktop.scriptMenu({0.5, std::nullopt});
    desktop.menuTracker().track(menu);
    // Lightness runs from 0 to 255 and the panel's grey has 30. A default QColor is black, so the
    // test also fails if the handler never took a sample.
    EXPECT_GT(underTitle.lightness(), 200) << "the panel drawn over the menu";
}

TEST(ScreenChecks, ALastLineOfOnlySymbolsOrOneLetterIsAWidow)
{
    // The line between a widow and a proper last line: "x." has one letter and is reported, "ok."
    // has two and is not. Symbols and full stops do not count as letters.
    const struct {
        const char* lastWord;
        bool widow;
    } cases[] = {
        {"⌘.", true},
        {"「｜」.", true},
        {"x.", true},
        {"ok.", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lastWord);
        QWidget root;
        auto* label = new QLabel(&root);
        label->setWordWrap(true);
        // With no margins the fixed width set below is all text width, and the 2 spare pixels are
        // enough for the first words but not for another one.
        label->setContentsMargins(0, 0, 0, 0);
        const QString first = QStringLiteral("Drag it out with");
        label->setText(first + QLatin1Char(' ') + QString::fromUtf8(c.lastWord));
        // Room for the first words only, so the last one wraps.
        label->setFixedWidth(label->fontMetrics().horizontalAdvance(first) + 2);
        root.show();
        EXPECT_EQ(testing::textWidows(root), c.widow ? Texts{label->text().toStdString()} : Texts{});
    }
}

/// A panel's content: transparent, with a card drawn in it at `card` (widget coordinates).
class CardWidget final : public QWidget {
public:
    explicit CardWidget(QRect card)
        : m_card(card)
    {
        // Leaves the widget transparent outside the card, so the card's edges can differ from the
        // panel's. That difference is what the alignment test varies.
        setAttribute(Qt::WA_TranslucentBackground);
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(m_card, QColor(40, 40, 40)); }

private:
    QRect m_card;
};

TEST_F(ScreenChecksOnTheDesktop, PanelsUnderTheArrowLineUpByWhatTheyDraw)
{
    const auto visible = desktop.screens().screens().front().visibleFrame;
    const auto showPanel = [&](const char* name, platform::Rect frame, QRect card) {
        auto panel = windows.makePanel(frame, platform::WindowStyleMask::nonactivatingPanel);
        // The identifier is the name that appears in the fault texts, such as "Coach to Notice gap
        // 46 pt".
        panel->setIdentifier(name);
        auto* widget = new CardWidget(card);
        widget->resize(static_cast<int>(frame.width()), static_cast<int>(frame.height()));
        panel->setContentView(std::make_shared<qt::WidgetView>(widget));
        panel->setFrame(frame, true);
        panel->orderFrontRegardless();
        return panel;
    };
    // The place both panels should keep: 8 pt in from the right edge and the top of the visible
    // frame.
    const double right = visible.maxX() - 8;
    const double top = visible.maxY() - 8;
    const struct {
        const char* arrangement;
        /// The lower panel's width, the upper card's inset from its panel's right edge, and the
        /// room the upper panel keeps below its card.
        double lowerWidth;
        int cardInset;
        int roomBelow;
        // Distances are taken from the cards. An inset of 8 leaves the coach's card 8 + 8 = 16 pt
        // from the screen's edge and 8 pt left of the notice, hence -8. Room of 38 below the card
        // adds to the 8 between the panels, giving 46. An inset of 40 is expected to report the
        // difference between the two, not the card's distance from the screen.
        Texts faults;
    } cases[] = {
        {"in line", 340, 0, 0, {}},
        {"a card inset in its panel", 340, 8, 0,
            {"Coach right edge 16 pt from the screen's", "Coach and Notice right edges -8 pt apart"}},
        {"room kept below the card", 340, 0, 38, {"Coach to Notice gap 46 pt"}},
        {"a narrower notice, in line on the right", 320, 0, 0, {}},
        {"a notice off the right edge of a card further in", 340, 40, 0, {"Coach and Notice right edges -40 pt apart"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arrangement);
        auto coach = showPanel("Coach", platform::Rect(right - 340, top - 100, 340, 100),
            QRect(0, 0, 340 - c.cardInset, 100 - c.roomBelow));
        // The notice's top edge lies 8 below the coach's lower edge, so its origin is top - 100 -
        // 8 - 60. Both panels end at the same right edge whatever the notice's width.
        auto notice = showPanel("Notice", platform::Rect(right - c.lowerWidth, top - 100 - 8 - 60, c.lowerWidth, 60),
            QRect(0, 0, static_cast<int>(c.lowerWidth), 60));
        EXPECT_EQ(testing::misalignedPanels(windows, visible), c.faults);
        // Both are closed before the next case, which opens two panels under the same names.
        coach->close();
        notice->close();
    }
}

} // namespace
} // namespace tovalin
