/*
 * Shows the tab buttons and moves a marker behind the selected one. A click does not select by
 * itself: it leaves a duration in m_pendingAnimation and calls m_select, and a setSelected made
 * during that call uses the duration for the slide. A selection from anywhere else finds zero
 * there and the marker jumps. refresh restyles the buttons after a change of selection or
 * language, and placeMarker and resizeEvent keep the marker on the selected button's geometry.
 */
#include "preferences/views/PreferenceTabBar.h"

#include "app/Environment.h"
#include "platform/qt/SymbolWidgets.h"
#include "preferences/views/PreferenceText.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QPushButton>

#include <cmath>
#include <utility>

namespace tovalin {

namespace {

/// A symbol set in the 13-pt system font stands about this tall.
constexpr int kSymbolPixels = 15;
/// The room between a tab's symbol and its label.
constexpr int kSymbolGap = 6;

} // namespace

PreferenceTabBar::PreferenceTabBar(Environment& env, std::function<void(PreferenceTab)> select, QWidget* parent)
    : QWidget(parent)
    , m_env(env)
    , m_select(std::move(select))
    , m_marker(new QWidget(this))
    , m_slide(new QPropertyAnimation(m_marker, "geometry", this))
{
    setObjectName(QStringLiteral("PreferenceTabBar"));
    m_marker->setObjectName(QStringLiteral("PreferenceTabBarMarker"));
    m_marker->setStyleSheet(
        QStringLiteral("QWidget#PreferenceTabBarMarker { background: white; border-radius: 8px; }"));
    m_marker->setAttribute(Qt::WA_StyledBackground);
    auto* shadow = new QGraphicsDropShadowEffect(m_marker);
    shadow->setBlurRadius(4);
    shadow->setOffset(0, 1);
    shadow->setColor(QColor(0, 0, 0, 31));
    m_marker->setGraphicsEffect(shadow);
    m_marker->hide();
    m_slide->setEasingCurve(QEasingCurve::InOutQuad);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 4, 4, 4);
    row->setSpacing(6);
    // The order on screen comes from this list, not from the map. A tab that is not listed gets no
    // button.
    for (auto tab : PreferenceTabs::visibleCases()) {
        auto* button = new QPushButton(this);
        button->setFlat(true);
        button->setCursor(Qt::PointingHandCursor);
        connect(button, &QPushButton::clicked, this, [this, tab] { clicked(tab); });
        m_buttons.emplace(tab, button);
        row->addWidget(button);
    }
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    refresh();
    m_language = PreferenceText::followLanguage(env, *this, [this] { refresh(); });
}

PreferenceTabBar::~PreferenceTabBar() = default;

void PreferenceTabBar::setSelected(std::optional<PreferenceTab> tab)
{
    // Taken before the early return, so a click on the tab already selected uses up its duration
    // too.
    const double seconds = std::exchange(m_pendingAnimation, 0.0);
    if (tab == m_selected)
        return;
    // Set first, because refresh and placeMarker both read it.
    m_selected = tab;
    refresh();
    placeMarker(seconds);
}

// Null for a tab without a button, which placeMarker treats like no selection.
QPushButton* PreferenceTabBar::button(PreferenceTab tab) const
{
    auto it = m_buttons.find(tab);
    return it == m_buttons.end() ? nullptr : it->second;
}

void PreferenceTabBar::clicked(PreferenceTab tab)
{
    // Reduce Motion is read at the moment of the click.
    m_pendingAnimation = PreferenceTabs::switchAnimationSeconds(m_env.system().reduceMotion());
    m_select(tab);
    // Clears a duration that no setSelected took during the call, so that a later selection from
    // elsewhere does not slide.
    m_pendingAnimation = 0.0;
}

void PreferenceTabBar::refresh()
{
    using namespace PreferenceText;
    for (auto& [tab, button] : m_buttons) {
        // With nothing selected this is false for every tab.
        const bool selected = m_selected == tab;
        const QString label = localized(PreferenceTabs::labelKey(tab));
        const QColor ink = selected ? QColor(0x1d, 0x1d, 0x1f) : secondaryColor();
        qt::SymbolWidgets::show(*button, PreferenceTabs::systemImage(tab), kSymbolPixels, ink, label, kSymbolGap);
        button->setAccessibleName(label);
        button->setFont(textFont(button->font(), Style::callout, selected ? QFont::Bold : QFont::Medium));
        button->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; padding: 7px 14px; "
                                             "color: %1; }")
                                  .arg(ink.name()));
    }
    // Label lengths change with the language and the bold weight, so the bar fits itself to its
    // contents again.
    adjustSize();
}

void PreferenceTabBar::placeMarker(double seconds)
{
    // Stopping leaves the marker wherever it had got to, and a new slide starts from there without
    // a jump.
    m_slide->stop();
    QPushButton* target = m_selected ? button(*m_selected) : nullptr;
    if (!target) {
        m_marker->hide();
        return;
    }
    const QRect to = target->geometry();
    // A marker that is not showing has no place to slide from, so the first selection puts it
    // straight on its tab, as does one made while the window is off screen.
    if (seconds <= 0.0 || !m_marker->isVisible()) {
        m_marker->setGeometry(to);
        m_marker->show();
        // Keeps the marker beneath the buttons, so it does not cover their labels.
        m_marker->lower();
        return;
    }
    // Seconds to whole milliseconds: 0.25 becomes 250.
    m_slide->setDuration(static_cast<int>(std::lround(seconds * 1000.0)));
    m_slide->setStartValue(m_marker->geometry());
    m_slide->setEndValue(to);
    m_slide->start();
}

void PreferenceTabBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath track;
    track.addRoundedRect(QRectF(rect()), 10, 10);
    QColor fill = PreferenceText::systemColor("quaternaryLabelColor");
    // Scales the alpha the system colour already has: 0.4 would become 0.1.
    fill.setAlphaF(fill.alphaF() * 0.25f);
    painter.fillPath(track, fill);
}

void PreferenceTabBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Laid out anew: a slide on its way ends on the tab's new place; a resting marker follows at
    // once.
    QPushButton* target = m_selected ? button(*m_selected) : nullptr;
    if (target && m_slide->state() == QAbstractAnimation::Running)
        m_slide->setEndValue(target->geometry());
    else
        placeMarker(0.0);
}

} // namespace tovalin
