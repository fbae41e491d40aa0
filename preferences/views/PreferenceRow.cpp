/*
 * Arranges a setting as one horizontal line: the optional icon, a column with the title over its
 * caption, and a gap. The constructor already ends the line with that gap, so setControl only has
 * to append and its widget lands at the trailing end. Title and caption can be set again at any
 * time.
 */
#include "preferences/views/PreferenceRow.h"

#include "app/views/ElidedLabel.h"
#include "preferences/views/PreferenceText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tovalin {

namespace {

constexpr int kSubtitleMaxLines = 2;
constexpr int kMinimumGap = 16;

} // namespace

PreferenceRow::PreferenceRow(std::optional<std::string_view> icon, std::optional<QColor> iconColor, QWidget* parent)
    : QWidget(parent)
    , m_title(new QLabel(this))
    , m_subtitle(new ElidedLabel(kSubtitleMaxLines, this))
    , m_row(new QHBoxLayout(this))
{
    setObjectName(QStringLiteral("PreferenceRow"));
    using namespace PreferenceText;
    m_row->setContentsMargins(0, 3, 0, 3);
    m_row->setSpacing(iconToText);
    // Without an icon m_icon stays null, and setTitle relies on that to skip it.
    if (icon) {
        m_icon = new QLabel(this);
        m_icon->setFixedSize(iconSlot, iconSlot);
        showSymbol(*m_icon, *icon, iconColor.value_or(systemColor("controlAccentColor")), 14, QFont::DemiBold);
        m_row->addWidget(m_icon, 0, Qt::AlignVCenter);
    }

    m_title->setFont(textFont(m_title->font(), Style::body, QFont::Medium));
    m_title->setWordWrap(true);
    styleSubtitle(*m_subtitle, Style::caption);
    m_subtitle->hide();

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(m_title);
    texts->addWidget(m_subtitle);
    // The only stretch in the row: the texts take all spare width, which pushes the control to the
    // trailing edge.
    m_row->addLayout(texts, 1);
    m_row->addSpacing(kMinimumGap);
}

void PreferenceRow::setTitle(const QString& title)
{
    PreferenceText::display(*m_title, title);
    // showSymbol left the icon without an accessible name, so the title serves as one.
    if (m_icon)
        m_icon->setAccessibleName(title);
}

void PreferenceRow::setSubtitle(std::optional<QString> subtitle)
{
    m_subtitle->setVisible(subtitle.has_value());
    if (subtitle)
        PreferenceText::display(*m_subtitle, *subtitle);
}

// The layout makes the control a child of this row. A second call adds another control after the
// first; it does not replace it.
void PreferenceRow::setControl(QWidget* control)
{
    m_row->addWidget(control, 0, Qt::AlignVCenter);
}

QLabel* PreferenceRow::subtitleLabel() const
{
    return m_subtitle->isVisibleTo(this) ? m_subtitle : nullptr;
}

} // namespace tovalin
