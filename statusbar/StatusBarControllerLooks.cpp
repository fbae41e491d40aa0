/*
 * Sets the images, titles, tooltips and accessibility texts of the arrow and the two separators.
 * The arrow's look is derived from the requested presentation and the shelf flag, while the caller
 * says whether a separator is emphasized. Since the buttons are reused between looks, each styling
 * method also clears what another look may have left behind. Both separator styles end in
 * labelSeparators, which keeps their texts in the current language.
 */
#include "statusbar/StatusBarController.h"

#include "app/Environment.h"
#include "app/LocalizationManager.h"
#include "statusbar/ArrowSymbols.h"
#include "statusbar/MenuBarVisibilityPlan.h"

namespace tovalin {

namespace {

// textKey is a translation key and symbol a system symbol name; fallbackTitle is shown as it
// stands when no image can be made.
struct ArrowLook {
    std::string_view textKey;
    std::string_view symbol;
    std::string_view fallbackTitle;
};

// Deep counts only together with expanded, so deep alone gives the collapsed look. A folded bar
// with the shelf open gets the close tip and the expanded symbol, yet keeps ◀ as its fallback
// title.
ArrowLook arrowLook(bool isExpanded, bool isDeepExpanded, bool iconBarAccessActive)
{
    ArrowLook look{"tooltip_status_collapsed", ArrowSymbols::collapsed, "\xE2\x97\x80"}; // ◀
    if (isExpanded && isDeepExpanded)
        look = {"tooltip_status_deep_expanded", ArrowSymbols::deepExpanded, "\xE2\x96\xBC\xC2\xB7"}; // ▼·
    else if (isExpanded)
        look = {"tooltip_status_normal_expanded", ArrowSymbols::expanded, "\xE2\x96\xBC"}; // ▼
    // The open shelf overrides the text and symbol; the text fallback still follows the flags.
    if (iconBarAccessActive) {
        look.textKey = "iconbar.close_tip";
        look.symbol = ArrowSymbols::expanded;
    }
    return look;
}

/// A 1 × 1 pt image that draws nothing: it keeps an untitled separator button sized.
platform::ButtonImage blankSeparatorImage()
{
    platform::ButtonImage image;
    image.size = platform::Size{1, 1};
    image.isTemplate = false;
    return image;
}

} // namespace

void StatusBarController::updateButtonAppearance()
{
    auto* button = statusButton();
    if (!button)
        return;
    // Uses the requested state, not measured frames, so the arrow can change before the layout has
    // caught up.
    const auto look
        = arrowLook(m_presentation.request().expanded(), m_presentation.request().deep(), m_iconBarAccessActive);
    auto& strings = LocalizationManager::shared();
    const auto text = strings.tr(look.textKey);
    // Each branch empties what the other one sets; otherwise a symbol and a fallback title could
    // show side by side.
    if (auto image = m_env.statusBar().systemSymbolImage(look.symbol, text)) {
        image->pointSize = 13;
        image->weight = "semibold";
        image->isTemplate = true;
        button->setImage(std::move(image));
        button->setTitle("");
    } else {
        button->setImage(std::nullopt);
        button->setTitle(std::string(look.fallbackTitle));
    }
    // The right-click hint goes into the tooltip only; the accessibility label carries just the
    // state.
    button->setToolTip(text + "\n" + strings.tr("tooltip_right_click_menu"));
    button->setAccessibilityLabel(text);
}

void StatusBarController::styleFoldSeparator(platform::StatusBarButton* button, bool emphasized)
{
    if (!button)
        return;
    // showSeparatorButton may have left a blank image and an image-only position, which would hide
    // the glyph set below.
    button->setImage(std::nullopt);
    button->setImagePosition(platform::ImagePosition::noImage);
    button->setTitle("");
    button->setAlphaValue(1);
    platform::AttributedTitle title;
    title.text = std::string(MenuBarVisibilityPolicy::foldSeparatorGlyph);
    title.colorName = emphasized ? "systemOrange" : "labelColor";
    title.fontSize = emphasized ? 15 : 13;
    title.fontWeight = emphasized ? "heavy" : "thin";
    button->setAttributedTitle(std::move(title));
    labelSeparators();
}

void StatusBarController::styleHiddenSeparator(platform::StatusBarButton* button, bool emphasized)
{
    if (!button)
        return;
    auto image = m_env.statusBar().systemSymbolImage(
        MenuBarVisibilityPolicy::hiddenSeparatorSymbol, LocalizationManager::shared().tr("ax_separator_hidden"));
    if (image) {
        image->pointSize = emphasized ? 13 : 11;
        image->weight = "regular";
    }
    button->setImage(std::move(image));
    button->setTitle("");
    // An attributed title left from another look has to be emptied as well as the plain one.
    button->setAttributedTitle(platform::AttributedTitle{});
    button->setImagePosition(platform::ImagePosition::imageOnly);
    button->setContentTintColor(emphasized ? "systemOrange" : "secondaryLabelColor");
    button->setAlphaValue(emphasized ? 1.0 : 0.55);
    labelSeparators();
}

// Always labels both separators, whichever one was restyled, and skips an item or button that does
// not exist.
void StatusBarController::labelSeparators()
{
    auto& strings = LocalizationManager::shared();
    auto label = [](platform::StatusItem* item, const std::string& text) {
        auto* button = item ? item->button() : nullptr;
        if (!button)
            return;
        button->setToolTip(text);
        button->setAccessibilityLabel(text);
        button->setAccessibilityHelp(text);
    };
    label(m_separatorStatusItem.get(), strings.tr("ax_separator_fold"));
    label(m_alwaysHiddenSeparatorStatusItem.get(), strings.tr("ax_separator_hidden"));
}

// A non-empty title is shown as text without an image. An empty one gets the blank image instead,
// so the button draws nothing but keeps a size.
void StatusBarController::showSeparatorButton(platform::StatusBarButton* button, const std::string& title)
{
    if (!button)
        return;
    if (!title.empty()) {
        button->setImage(std::nullopt);
        button->setImagePosition(platform::ImagePosition::noImage);
        button->setTitle(title);
        return;
    }
    button->setImage(blankSeparatorImage());
    button->setImagePosition(platform::ImagePosition::imageOnly);
    button->setTitle("");
    button->setAttributedTitle(platform::AttributedTitle{});
}

// Covers the texts that stay on the bar. The context menu needs no refresh here, because it is
// built with current strings each time it is shown.
void StatusBarController::updateLanguageStrings()
{
    updateButtonAppearance();
    labelSeparators();
}

} // namespace tovalin
