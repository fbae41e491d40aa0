/*
 * Shows how the menu bar's zones are arranged: three tinted chips, captions that depend on the
 * current state, and buttons that hand over to the placement guide and the status bar controller.
 * The constructor builds all widgets once, and refresh() then sets their texts and decides which
 * optional ones are visible. The accessors for those optional widgets read that visibility back
 * instead of keeping flags. Hiding the page counts as having seen the crossed-divider notice and
 * acknowledges it in the item inventory.
 */
#include "preferences/views/ZonesArrangementPage.h"

#include "app/Environment.h"
#include "app/LocalizationManager.h"
#include "app/TextFormat.h"
#include "guidance/PlacementGuideController.h"
#include "model/StatusItemManager.h"
#include "platform/qt/BorderedButtonStyle.h"
#include "platform/qt/ProminentButtonStyle.h"
#include "preferences/ZonesPagePolicy.h"
#include "preferences/views/PreferenceSymbols.h"
#include "preferences/views/PreferenceText.h"
#include "statusbar/StatusBarController.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tovalin {

namespace {

using PreferenceText::localized;

// Makes a chip with a tinted background; its text comes later from refresh(). The parent given
// here owns the label.
QLabel* chip(QWidget* parent, std::string_view tint)
{
    auto* label = new QLabel(parent);
    label->setAlignment(Qt::AlignCenter);
    label->setFont(PreferenceText::textFont(label->font(), PreferenceText::Style::callout, QFont::DemiBold));
    const QColor color = PreferenceText::systemColor(tint);
    // The alpha of 38 out of 255, about 15 percent, keeps the tint pale behind the text.
    label->setStyleSheet(QStringLiteral("background: rgba(%1, %2, %3, 38); border-radius: 8px; padding: 8px 10px;")
                             .arg(color.red())
                             .arg(color.green())
                             .arg(color.blue()));
    label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return label;
}

// Makes a wrapping text line. A secondary one gets its colour through a changed copy of the
// label's palette, which leaves its other colours as they were.
QLabel* note(QWidget* parent, PreferenceText::Style style, bool secondary)
{
    auto* label = new QLabel(parent);
    label->setWordWrap(true);
    label->setFont(PreferenceText::textFont(label->font(), style));
    if (secondary) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, PreferenceText::secondaryColor());
        label->setPalette(palette);
    }
    return label;
}

} // namespace

ZonesArrangementPage::ZonesArrangementPage(QWidget* parent)
    : QWidget(parent)
    , m_chips(new QWidget(this))
{
    setObjectName(QStringLiteral("ZonesArrangementPage"));
    using PreferenceText::Style;
    m_hiddenChip = chip(m_chips, "systemPurple");
    m_foldedChip = chip(m_chips, "systemCyan");
    m_pinnedChip = chip(m_chips, "systemBlue");
    auto* arrow = new QLabel(m_chips);
    PreferenceText::showSymbol(
        *arrow, PreferenceSymbols::zonesArrow, PreferenceText::secondaryColor(), 15, QFont::Normal);
    // The row speaks as one element; the arrow alone says nothing.
    arrow->setAccessibleName(QString());
    auto* chips = new QHBoxLayout(m_chips);
    chips->setContentsMargins(0, 0, 0, 0);
    chips->setSpacing(8);
    // Equal stretch shares the width evenly among the chips, while the arrow, added without
    // stretch, does not compete for it.
    for (QLabel* label : {m_hiddenChip, m_foldedChip, m_pinnedChip})
        chips->addWidget(label, 1);
    chips->addWidget(arrow);

    m_widths = note(this, Style::caption, true);
    m_crossed = note(this, Style::callout, false);
    m_newAppNote = note(this, Style::callout, true);
    m_peekNote = note(this, Style::caption, true);
    m_arrange = new QPushButton(this);
    qt::applyProminentStyle(*m_arrange);
    m_settings = new QPushButton(this);
    qt::applyBorderedStyle(*m_settings);
    m_settingsWarning = note(this, Style::caption, true);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(m_chips);
    column->addWidget(m_widths);
    column->addWidget(m_crossed);
    column->addWidget(m_newAppNote);
    column->addWidget(m_peekNote);
    column->addWidget(m_arrange, 0, Qt::AlignLeft);
    column->addWidget(m_settings, 0, Qt::AlignLeft);
    column->addWidget(m_settingsWarning);
    // Takes up the spare height, so the rows stay together at the top when some of them are
    // hidden.
    column->addStretch(1);

    connect(m_arrange, &QPushButton::clicked, this, [] { PlacementGuideController::shared().startSlotTour(); });
    // The same routine as the status menu's entry.
    connect(m_settings, &QPushButton::clicked, this, [] { StatusBarController::shared().menuHideInSettings(); });
    refresh();
}

// Reads the current state anew on each call. The constructor runs it once and connects it to no
// signal, so a later change of language, widths or divider shows only after another call.
void ZonesArrangementPage::refresh()
{
    PreferenceText::display(*m_hiddenChip, localized("tier_hidden_short"));
    PreferenceText::display(*m_foldedChip, localized("tier_autohide_short"));
    PreferenceText::display(*m_pinnedChip, localized("tier_visible_short"));
    m_chips->setAccessibleName(localized("zones_illustration_ax"));

    // Without measured widths the caption is hidden, and its old text is left in place unseen.
    const auto widths = ZonesPagePolicy::measuredWidths(StatusBarController::shared().currentPlacementAnchors());
    m_widths->setVisible(widths.has_value());
    if (widths) {
        // The order of the values matters: pinned fills the format's first argument and folded its
        // second.
        PreferenceText::display(*m_widths,
            PreferenceText::fromUtf8(
                formatText(LocalizationManager::shared().tr("zones_widths"), {widths->pinned, widths->folded})));
    }
    PreferenceText::display(*m_crossed, localized("gap_crossed_notice"));
    // The text is set even while the notice is hidden; only the visibility follows the inventory's
    // flag.
    m_crossed->setVisible(StatusItemManager::shared().dividerCrossed());
    PreferenceText::display(*m_newAppNote, localized("zones_new_app_note"));
    PreferenceText::display(*m_peekNote, localized("fold_peek_note"));
    PreferenceText::display(*m_arrange, localized("new_app_show_arrange"));

    // One answer, taken from the system's major version, governs both the button and its warning,
    // so they appear and disappear together.
    const bool settings = ZonesPagePolicy::showsHideAppInSettings(Environment::current().system().osMajorVersion());
    PreferenceText::display(*m_settings, localized("zones_settings_button"));
    PreferenceText::display(*m_settingsWarning, localized("zones_settings_warning"));
    m_settings->setVisible(settings);
    m_settingsWarning->setVisible(settings);
}

QLabel* ZonesArrangementPage::widthsCaption() const
{
    // isVisibleTo() asks whether the caption would show if the page did, so the answer holds even
    // before the page is on screen, when isVisible() would be false. The next two accessors work
    // the same way, and each returns null for a hidden widget.
    return m_widths->isVisibleTo(this) ? m_widths : nullptr;
}

QLabel* ZonesArrangementPage::crossedNotice() const
{
    return m_crossed->isVisibleTo(this) ? m_crossed : nullptr;
}

QPushButton* ZonesArrangementPage::settingsButton() const
{
    return m_settings->isVisibleTo(this) ? m_settings : nullptr;
}

// Acknowledges a crossed divider once the page goes away, not when it appears, so the notice can
// stay up while the page is open.
void ZonesArrangementPage::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Also sent while the program's windows are torn down after the inventory is gone.
    auto* env = Environment::currentOrNull();
    if (!env || !env->has<StatusItemManager>())
        return;
    auto& inventory = env->shared<StatusItemManager>();
    // Acknowledged only when the flag is set, so an ordinary hide leaves the inventory untouched.
    if (inventory.dividerCrossed())
        inventory.acknowledgeDividerCrossed();
}

} // namespace tovalin
