/*
 * Checks the checkers: offMarginTexts and cutOffTexts are each run on a small label built either
 * to show the fault or to stay clear of it. Every case builds its own root widget, shows it and
 * compares the whole list of reported texts, so a missed fault, a false alarm and a text named
 * twice all fail.
 */
#include "tests/qt/TextFaults.h"
#include "app/TextFormat.h"
#include "app/views/ElidedLabel.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace tovalin {
namespace {

using Texts = std::vector<std::string>;

/// The text checks every screenshot passes, each shown the fault it is there to catch.
TEST(TextFaults, ALineAwayFromTheLeadingMarginIsOffIt)
{
    const std::string name = "تقويم هجري";
    const auto named
        = [&](const char* format, FormatArg arg) { return QString::fromStdString(formatText(format, {arg})); };
    // The opening quote mark has no direction of its own, so the Arabic name is the first thing to
    // give the paragraph one, and the leading margin moves to the right. Set apart, or following
    // "Drag", the name no longer decides.
    const struct {
        const char* what;
        QString text;
        bool wraps;
        Qt::Alignment alignment;
        bool off;
    } cases[] = {
        {"a sentence opened by a right-to-left name", named("“%@” relaunched and left the pinned zone", name), true,
            Qt::AlignLeading, true},
        {"the same on one line", named("“%@” relaunched", name), false, Qt::AlignLeading, true},
        {"a Japanese sentence opened by it",
            named("“%@”のメニューバーアイコンは非表示エリアにあるかもしれません。", name), true, Qt::AlignLeading,
            true},
        {"the name set apart", named("“%@” relaunched and left the pinned zone", FormatArg::isolated(name)), true,
            Qt::AlignLeading, false},
        {"an override the name leaves open, set apart",
            named("“%@” relaunched and left the pinned zone", FormatArg::isolated("\u202EkcolC Desk")), true,
            Qt::AlignLeading, false},
        {"a left-to-right sentence", named("Drag “%@” into the pinned zone", name), true, Qt::AlignLeading, false},
        {"centred, with no margin to keep", named("“%@” relaunched", name), false, Qt::AlignHCenter, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget root;
        auto* label = new QLabel(&root);
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(c.alignment | Qt::AlignTop);
        label->setWordWrap(c.wraps);
        label->setText(c.text);
        // Narrow enough for two lines or more where the text wraps, roomy where it does not.
        label->setFixedSize(c.wraps ? 150 : 400, 80);
        root.show();
        EXPECT_EQ(testing::offMarginTexts(root), c.off ? Texts{c.text.toStdString()} : Texts{});
    }
}

TEST(TextFaults, AParagraphShortenedWithAnEllipsisIsCut)
{
    const QString text = QStringLiteral("Zeitüberschreitung beim Erkennen. Die Symbole wurden eingeklappt. Versuche "
                                        "es erneut.");
    // Same text and same two-line limit in both cases; only the width, 180 against 400, decides
    // whether it fits.
    const struct {
        const char* what;
        int lines;
        int width;
        bool cut;
    } cases[] = {
        {"two lines too narrow for it", 2, 180, true},
        {"two lines with room", 2, 400, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget root;
        auto* label = new ElidedLabel(c.lines, &root);
        label->setText(text);
        label->setFixedWidth(c.width);
        // Gives the label the height it asks for at this width, so that a reported cut comes from
        // the line limit and not from a box made too low.
        label->setFixedHeight(label->heightForWidth(c.width));
        root.show();
        EXPECT_EQ(testing::cutOffTexts(root), c.cut ? Texts{text.toStdString()} : Texts{});
    }
}

} // namespace
} // namespace tovalin
