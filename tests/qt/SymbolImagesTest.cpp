// The pictures that stand in for the system symbols: one of its own for every symbol a view of
// the program names, drawn as a template image in the colour asked for, and a text mark (never
// the catch-all nor a colour emoji) for each where the picture cannot be made.

#include "platform/qt/SymbolImages.h"
#include "app/PreferenceTab.h"
#include "app/views/UpdateWindowView.h"
#include "guidance/views/GuidanceSymbols.h"
#include "iconshelf/SystemStatusPresentation.h"
#include "iconshelf/views/ShelfSymbols.h"
#include "platform/qt/BorderedButtonStyle.h"
#include "platform/qt/SegmentedControl.h"
#include "platform/qt/SymbolWidgets.h"
#include "platform/qt/SystemLooks.h"
#include "preferences/AboutPagePolicy.h"
#include "preferences/ItemListPresentation.h"
#include "preferences/views/PreferenceSymbols.h"
#include "statusbar/ArrowSymbols.h"
#include "statusbar/MenuBarVisibilityPlan.h"

#include <QImage>
#include <QPainter>
#include <QPushButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>
#include <vector>

using namespace tovalin;
using namespace tovalin::qt;

namespace {

/// Every symbol a view asks for: those the program's rules hand the views, then those each
/// view names itself, taken from where they are named.
std::vector<std::string> symbolsTheViewsName()
{
    std::vector<std::string> names;
    const auto add = [&names](const auto& symbols) {
        for (const auto symbol : symbols)
            names.emplace_back(symbol);
    };
    for (const auto& row : SystemStatusPresentation::symbolKeywords)
        names.emplace_back(row.symbol);
    for (const auto tab : PreferenceTabs::visibleCases())
        names.emplace_back(PreferenceTabs::systemImage(tab));
    for (const auto& link : AboutPagePolicy::supportLinks())
        names.emplace_back(link.systemImage);
    names.emplace_back(ItemListPresentation::emptyStateSymbol(true));
    names.emplace_back(ItemListPresentation::emptyStateSymbol(false));
    names.emplace_back(MenuBarVisibilityPolicy::hiddenSeparatorSymbol);
    add(ArrowSymbols::all);
    add(ShelfSymbols::all);
    add(PreferenceSymbols::all);
    add(GuidanceSymbols::all);
    names.emplace_back(UpdateWindowView::headingSymbol);
    names.emplace_back(qt::SegmentedControl::warningSymbol);
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

/// Characters a font shows as a colour emoji unless told otherwise.
bool isEmojiPresentation(char32_t c)
{
    static const std::set<char32_t> inBasicPlane{0x231A, 0x231B, 0x23E9, 0x23EA, 0x23EB, 0x23EC, 0x23F0, 0x23F3, 0x25FD,
        0x25FE, 0x2614, 0x2615, 0x267F, 0x2693, 0x26A1, 0x26AA, 0x26AB, 0x26BD, 0x26BE, 0x26C4, 0x26C5, 0x26CE, 0x26D4,
        0x26EA, 0x26F2, 0x26F3, 0x26F5, 0x26FA, 0x26FD, 0x2705, 0x270A, 0x270B, 0x2728, 0x274C, 0x274E, 0x2753, 0x2754,
        0x2755, 0x2757, 0x2795, 0x2796, 0x2797, 0x27B0, 0x27BF, 0x2B1B, 0x2B1C, 0x2B50, 0x2B55};
    return c >= 0x1F000 || (c >= 0x2648 && c <= 0x2653) || inBasicPlane.count(c) > 0;
}

} // namespace

TEST(SymbolImages, EverySymbolTheViewsNameHasAPictureOfItsOwnInTheTint)
{
    const QColor tint(10, 120, 200);
    std::vector<std::pair<std::string, QImage>> seen;
    for (const auto& symbol : symbolsTheViewsName()) {
        SCOPED_TRACE(symbol);
        const QPixmap pixmap = SymbolImages::image(symbol, 18, 2, tint);
        ASSERT_FALSE(pixmap.isNull());
        EXPECT_EQ(pixmap.deviceIndependentSize(), QSizeF(18, 18));
        const QImage picture = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
        int drawn = 0;
        int otherColour = 0;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                const QColor pixel = picture.pixelColor(x, y);
                if (pixel.alpha() < 128)
                    continue;
                ++drawn;
                // Edges are stored premultiplied: allow their rounding.
                if (std::abs(pixel.red() - tint.red()) > 3 || std::abs(pixel.green() - tint.green()) > 3
                    || std::abs(pixel.blue() - tint.blue()) > 3)
                    ++otherColour;
            }
        }
        EXPECT_EQ(otherColour, 0);
        // Something recognisable: neither an empty square nor a filled one.
        EXPECT_GT(drawn, picture.width() * picture.height() / 20);
        EXPECT_LT(drawn, picture.width() * picture.height() * 3 / 4);
        for (const auto& [other, otherPicture] : seen)
            EXPECT_NE(picture, otherPicture) << "looks like " << other;
        seen.emplace_back(symbol, picture);
    }

    // A sheet of them all, for people to look at.
    constexpr int kCell = 40;
    QImage sheet(kCell * 8, kCell * static_cast<int>((seen.size() + 7) / 8), QImage::Format_ARGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    for (size_t i = 0; i < seen.size(); ++i)
        painter.drawImage(
            QPoint(static_cast<int>(i % 8) * kCell + 2, static_cast<int>(i / 8) * kCell + 2), seen[i].second);
    painter.end();
    EXPECT_TRUE(sheet.save(QStringLiteral(TOVALIN_SCREENSHOT_DIR "/symbols.png")));
}

// The outlined symbols are drawn as outlines, of one weight with the rows beside them: a point
// inside each that a filled picture (or another picture of the name) would cover stays open.
TEST(SymbolImages, OutlinedSymbolsLeaveTheirInsideOpen)
{
    const struct {
        const char* symbol;
        QPoint inside;
    } cases[] = {
        {"bell", {8, 7}},
        {"hand.raised", {9, 11}},
        {"square.grid.2x2", {8, 8}},
        {"lock.shield", {8, 3}},
        {"clock", {5, 10}},
        {"timer", {10, 12}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.symbol);
        const QImage picture = SymbolImages::image(c.symbol, 16, 1, Qt::black).toImage();
        ASSERT_FALSE(picture.isNull());
        EXPECT_LT(qAlpha(picture.pixel(c.inside)), 64);
    }
}

TEST(SymbolImages, EverySymbolTheViewsNameHasATextMarkOfItsOwnKind)
{
    const QString catchAll = SystemLooks::symbolGlyph("no.such.symbol");
    ASSERT_FALSE(catchAll.isEmpty());
    for (const auto& symbol : symbolsTheViewsName()) {
        SCOPED_TRACE(symbol);
        const QString glyph = SystemLooks::symbolGlyph(symbol);
        EXPECT_FALSE(glyph.isEmpty());
        EXPECT_NE(glyph, catchAll);
        for (const char32_t c : glyph.toUcs4())
            EXPECT_FALSE(isEmojiPresentation(c)) << "U+" << std::hex << static_cast<unsigned>(c);
    }
}
TEST(SymbolWidgetsTest, AButtonsSymbolStandsTheAskedGapBeforeItsTitle)
{
    // The drawn room between the symbol's ink and the title's first letter, on a bordered button
    // and on a borderless link, for a title that starts with a capital.
    for (const bool link : {false, true}) {
        SCOPED_TRACE(link ? "link" : "bordered");
        QPushButton button;
        if (link)
            button.setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 0; }"));
        else
            qt::applyBorderedStyle(button);
        qt::SymbolWidgets::show(button, "arrow.clockwise", 14, Qt::black, QStringLiteral("Aktualisieren"), 5);
        button.resize(button.sizeHint());
        const QImage drawn = button.grab().toImage();
        const auto inked = [&](int x) {
            for (int y = 3; y < drawn.height() - 3; ++y)
                if (qGray(drawn.pixel(x, y)) < 110)
                    return true;
            return false;
        };
        int x = 0;
        while (x < drawn.width() && !inked(x))
            ++x;
        while (x < drawn.width() && inked(x))
            ++x;
        int gap = 0;
        while (x + gap < drawn.width() && !inked(x + gap))
            ++gap;
        EXPECT_GE(gap, 4);
        EXPECT_LE(gap, 7);
    }
}
