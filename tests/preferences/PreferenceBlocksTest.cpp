/*
 * Builds the header, row and section card of a preferences page as real widgets and checks what a
 * user would meet: texts, accessible names, visibility and geometry. The tests share one fixture,
 * whose settle() lets queued work finish before anything that depends on it is read. Labels that
 * shorten their text are reached through a cast to ElidedLabel, which gives access to the lines as
 * drawn.
 */
#include "app/LocalizationManager.h"
#include "app/views/ElidedLabel.h"
#include "platform/qt/SymbolImages.h"
#include "platform/qt/SymbolWidgets.h"
#include "preferences/views/PreferencePageHeader.h"
#include "preferences/views/PreferenceRow.h"
#include "preferences/views/PreferenceSectionCard.h"
#include "tests/qt/QtFixture.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace tovalin {
namespace {

/// The first label under `root` that elides (the class carries no meta-object of its own, so
/// `findChild` would not tell it apart).
ElidedLabel* elidedLabelOf(QWidget& root)
{
    for (auto* label : root.findChildren<QLabel*>())
        if (auto* elided = dynamic_cast<ElidedLabel*>(label))
            return elided;
    return nullptr;
}

class PreferenceBlocksTest : public testing::QtFixture {
protected:
    // The loop runs first, so Qt events posted by its tasks are handled in the same call.
    void settle()
    {
        loop.runUntilIdle();
        processEvents();
    }
};

TEST_F(PreferenceBlocksTest, HeaderShowsItsSubtitleAndHelpOnlyWhenGiven)
{
    PreferencePageHeader header(env, "gearshape.fill", Qt::blue);
    header.setTexts(QStringLiteral("General"), QString());
    header.show();
    EXPECT_FALSE(header.helpButton()) << "no help text, no question mark";
    std::vector<std::string> shown;
    // isVisible() is true only once the header itself is shown, so show() has to come first.
    // Labels left hidden, as for the empty subtitle, then drop out of the list.
    for (auto* label : header.findChildren<QLabel*>()) {
        if (label->isVisible())
            shown.push_back(label->accessibleName().toStdString());
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"General", "General"})) << "the title line and the tile, named by it";

    header.setTexts(QStringLiteral("Menu Bar Items"), QStringLiteral("Sort each app"), QStringLiteral("Zones help"));
    ASSERT_TRUE(header.helpButton());
    EXPECT_EQ(header.helpButton()->accessibleName().toStdString(), "Menu bar zones");
    header.helpButton()->click();
    EXPECT_TRUE(header.showingHelp());
    EXPECT_EQ(header.helpLabel()->text().toStdString(), "Zones help");
    header.helpButton()->click();
    EXPECT_FALSE(header.showingHelp());

    // The help button's name follows the language by itself.
    LocalizationManager::shared().setCurrentLanguage(AppLanguage::de);
    settle();
    EXPECT_EQ(header.helpButton()->accessibleName().toStdString(), LocalizationManager::shared().tr("items_help_ax"));
    // The comparison with tr() would also pass if the language had never changed; this one proves
    // that the name moved away from English.
    EXPECT_NE(header.helpButton()->accessibleName().toStdString(), "Menu bar zones");
}

TEST_F(PreferenceBlocksTest, SubtitlesStopAtTheirLineLimitWithAnEllipsis)
{
    // Long words and one word longer than a line: neither is cut mid-glyph.
    const QString words = QString(400, QChar('w')).replace(QStringLiteral("ww"), QStringLiteral("w "));
    const QString oneWord(400, QChar('m'));
    PreferencePageHeader header(env, "command", Qt::darkMagenta);
    header.resize(300, 400);
    header.show();
    PreferenceRow row("timer");
    row.setTitle(QStringLiteral("Auto-Collapse Delay"));
    row.resize(300, 200);
    row.show();
    // Each case sets a subtitle, settles so the layout is current, and returns the label to
    // inspect. The lambdas hold references, so header and row must outlive them.
    const std::function<ElidedLabel*(const QString&)> cases[] = {
        [&](const QString& subtitle) {
            header.setTexts(QStringLiteral("Hotkeys"), subtitle);
            settle();
            return elidedLabelOf(header);
        },
        [&](const QString& subtitle) {
            row.setSubtitle(subtitle);
            settle();
            return dynamic_cast<ElidedLabel*>(row.subtitleLabel());
        },
    };
    for (const auto& show : cases) {
        for (const auto& text : {words, oneWord}) {
            auto* subtitle = show(text);
            ASSERT_TRUE(subtitle);
            const auto lines = subtitle->shownLines();
            // This has to be an ASSERT: lines.back() below needs a list that is not empty.
            ASSERT_EQ(lines.size(), subtitle->maxLines());
            EXPECT_TRUE(lines.back().endsWith(QStringLiteral("…"))) << lines.back().toStdString();
            for (const auto& line : lines)
                EXPECT_LE(subtitle->fontMetrics().horizontalAdvance(line), subtitle->width()) << line.toStdString();
            EXPECT_LE(subtitle->height(), subtitle->fontMetrics().lineSpacing() * subtitle->maxLines());
            EXPECT_EQ(subtitle->accessibleName(), text) << "the whole text for Accessibility";
        }
        // The same label has just shown an overflowing text, so this also checks that it goes back
        // to one line without an ellipsis.
        auto* subtitle = show(QStringLiteral("Short"));
        EXPECT_EQ(subtitle->shownLines(), QStringList{QStringLiteral("Short")});
    }
    EXPECT_EQ(elidedLabelOf(header)->maxLines(), 3);
    EXPECT_EQ(dynamic_cast<ElidedLabel*>(row.subtitleLabel())->maxLines(), 2);
}

TEST_F(PreferenceBlocksTest, CardTitleIsUpperCaseAndAbsentTitleLeavesThePanelAlone)
{
    PreferenceSectionCard titled(QStringLiteral("Icon Shelf"));
    ASSERT_TRUE(titled.titleLabel());
    EXPECT_EQ(titled.titleLabel()->text().toStdString(), "ICON SHELF");

    // The braces matter: with round ones, C++ would read this line as the declaration of a
    // function named empty.
    PreferenceSectionCard empty{QString()};
    EXPECT_TRUE(empty.titleLabel()) << "an empty title still counts";

    PreferenceSectionCard untitled;
    untitled.content().addWidget(new QLabel(QStringLiteral("inside")));
    untitled.show();
    EXPECT_FALSE(untitled.titleLabel());
    EXPECT_EQ(untitled.panel()->geometry().top(), 0) << "no gap above the panel";
}

TEST_F(PreferenceBlocksTest, RowLaysOutIconTextsAndControl)
{
    PreferenceRow bare(std::nullopt);
    bare.setTitle(QStringLiteral("Works in full screen"));
    bare.show();
    EXPECT_FALSE(bare.iconLabel());
    EXPECT_FALSE(bare.subtitleLabel());
    EXPECT_EQ(bare.titleLabel()->geometry().left(), 0) << "text starts at the leading edge";

    PreferenceRow row("timer");
    row.setTitle(QStringLiteral("Auto-Collapse Delay"));
    row.setSubtitle(QStringLiteral("Folds the menu bar after the pointer leaves."));
    auto* control = new QPushButton(QStringLiteral("8.0 seconds"));
    row.setControl(control);
    row.resize(600, 60);
    row.show();
    ASSERT_TRUE(row.iconLabel());
    EXPECT_EQ(qt::SymbolWidgets::shownSymbol(*row.iconLabel()), "timer");
    // QPixmap has no equality operator, so both sides become images. They match only if size,
    // device pixel ratio and colour agree as well as the symbol.
    EXPECT_EQ(row.iconLabel()->pixmap().toImage(),
        qt::SymbolImages::image("timer", 16, row.iconLabel()->devicePixelRatioF(), QColor(0, 122, 255)).toImage())
        << "accent by default";
    ASSERT_TRUE(row.subtitleLabel());
    EXPECT_TRUE(row.titleLabel()->wordWrap());
    EXPECT_LE(row.subtitleLabel()->maximumHeight(), row.subtitleLabel()->fontMetrics().lineSpacing() * 2);
    // QRect::right() is left + width - 1, so in a row 600 wide the last column is 599.
    EXPECT_EQ(control->geometry().right(), row.width() - 1) << "the control sits at the right end";
    // Because right() is the title's last column, a difference of 16 leaves 15 free columns: a
    // title ending at 400 allows a control from 416, with 401 to 415 empty.
    EXPECT_GE(control->geometry().left() - row.titleLabel()->geometry().right(), 16);
}

} // namespace
} // namespace tovalin
